#pragma once

#include <QByteArray>
#include <QLocale>
#include <QStringList>

class QCoreApplication;

// Puts the program's texts and Qt's own (its dialogs' buttons, for instance) into the
// language of `locale` (the system's: LANGUAGE, LC_ALL, LANG), looking for the program's
// translations in `folders`, first found first. A language without a translation, or one
// whose file cannot be read, leaves the English texts. True when the program's texts are
// translated.
bool installtranslations(QCoreApplication& app, const QStringList& folders,
                         const QLocale& locale = QLocale());

// Whether the bytes are a whole translation file (.qm): every block, context and message
// within the file. A damaged one would be read past its end.
bool wellformedtranslation(const QByteArray& bytes);

// Where the program's translations are: beside the program in its build folder, and where
// it is installed.
QStringList translationfolders();
