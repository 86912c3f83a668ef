#include <QAction>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <random>

#include "desktop/qtkeystate.h"
#include "support/fakedialogs.h"
#include "support/fakes.h"
#include "support/files.h"
#include "ui/look/translations.h"
#include "ui/window/zirpel.h"

// The window in the user's language: the program's translations and Qt's own, chosen by the
// locale, falling back to English; shortcuts the same in every language.
class TestTranslations : public QObject {
    Q_OBJECT
    FakeTones tones_;
    FakeDialogs dialogs_;

    static void uninstall() { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>()); }
    QStringList menucaptions(Zirpel& window) {
        QStringList captions;
        for (const QAction* top : window.menuBar()->actions()) captions << top->text();
        return captions;
    }
    static QString caption(Zirpel& window, const char* name) {
        return window.findChild<QAction*>(QString::fromLatin1(name))->text();
    }

private slots:
    void cleanup() { uninstall(); }

    void menusreadinthelanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QString>("go");
        QTest::addColumn<QString>("piano");
        QTest::addColumn<QString>("cancel");  // Qt's own
        QTest::addColumn<QString>("sine");    // the voice, as About names it
        QTest::newRow("German") << QStringLiteral("de_DE") << QStringList{"&Datei",   "&Modus",   "S&timme",
                                                                          "&Spielen", "&Ansicht", "&Hilfe"}
                                << QStringLiteral("Los!") << QStringLiteral("Klavier")
                                << QStringLiteral("Abbrechen") << QStringLiteral("Sinus");
        QTest::newRow("French") << QStringLiteral("fr_FR") << QStringList{"&Fichier", "&Mode",      "&Voix",
                                                                          "&Lecture", "&Affichage", "A&ide"}
                                << QStringLiteral("Jouer !") << QStringLiteral("Piano")
                                << QStringLiteral("Annuler") << QStringLiteral("Sinus");
        QTest::newRow("Spanish") << QStringLiteral("es_ES")
                                 << QStringList{"&Archivo", "&Modo", "&Voz", "&Tocar", "V&er", "Ay&uda"}
                                 << QStringLiteral("¡Adelante!") << QStringLiteral("Piano")
                                 << QStringLiteral("Cancelar") << QStringLiteral("Seno");
        QTest::newRow("Austrian German, by its language")
            << QStringLiteral("de_AT")
            << QStringList{"&Datei", "&Modus", "S&timme", "&Spielen", "&Ansicht", "&Hilfe"}
            << QStringLiteral("Los!") << QStringLiteral("Klavier") << QStringLiteral("Abbrechen")
            << QStringLiteral("Sinus");
    }
    void menusreadinthelanguage() {
        QFETCH(QString, locale);
        QFETCH(QStringList, menus);
        QFETCH(QString, go);
        QFETCH(QString, piano);
        QFETCH(QString, cancel);
        QFETCH(QString, sine);
        QVERIFY(installtranslations(*QCoreApplication::instance(), {QStringLiteral(ZIRPEL_TRANSLATIONS)},
                                    QLocale(locale)));
        QtKeyState keys;
        Zirpel window(tones_, keys, dialogs_);
        QCOMPARE(menucaptions(window), menus);
        QCOMPARE(caption(window, "mnugo"), go);
        QCOMPARE(caption(window, "mnuinstrument_piano").remove(u'&'), piano);
        // The shortcuts stay.
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("mnugo"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+G")));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("mnuzoomin"))->shortcut(),
                 QKeySequence(QKeySequence::ZoomIn));
        // The keyboard reaches every menu and item by its own letter.
        QList<const QMenu*> open;
        for (const QAction* top : window.menuBar()->actions()) open << top->menu();
        QStringList topletters;
        for (const QString& menu : menucaptions(window))
            topletters << menu.mid(menu.indexOf(u'&') + 1, 1).toLower();
        QCOMPARE(QSet<QString>(topletters.begin(), topletters.end()).size(), topletters.size());
        for (qsizetype i = 0; i < open.size(); ++i) {
            QStringList letters;
            for (const QAction* item : open[i]->actions()) {
                if (item->menu()) open << item->menu();
                const qsizetype at = item->text().indexOf(u'&');
                if (at >= 0) letters << item->text().mid(at + 1, 1).toLower();
            }
            QVERIFY2(QSet<QString>(letters.begin(), letters.end()).size() == letters.size(),
                     qPrintable(open[i]->title() + QStringLiteral(": ") + letters.join(u' ')));
        }
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
        QVERIFY2(window.help().abouttext().contains(sine), qPrintable(window.help().abouttext()));
    }

    // A damaged translation file (its header intact, bytes changed anywhere after it) is
    // refused or read safely: the window is made in English or in what is left, never a
    // crash. Whole files, the program's and Qt's, are taken.
    void adamagedtranslationisrefused() {
        const QString folder = QStringLiteral(ZIRPEL_TRANSLATIONS);
        QByteArray whole;
        for (const QString& language : {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es")}) {
            QFile file(folder + QStringLiteral("/zirpeleditor_") + language + QStringLiteral(".qm"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(wellformedtranslation(bytes), qPrintable(language));
            if (language == QStringLiteral("de")) whole = bytes;
        }
        QFile qt(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"));
        if (qt.open(QIODevice::ReadOnly)) QVERIFY(wellformedtranslation(qt.readAll()));
        QVERIFY(!wellformedtranslation(whole.left(whole.size() / 2)));
        QTemporaryDir damaged;
        std::mt19937 random(42);
        int refused = 0;
        for (int round = 0; round < 60; ++round) {
            QByteArray bytes = whole;
            // Two hundred bytes changed, or three runs of twenty.
            if (round % 2 == 0) {
                for (int i = 0; i < 200; ++i)
                    bytes[std::uniform_int_distribution<int>(16, int(bytes.size()) - 1)(random)] =
                        char(random());
            } else {
                for (int run = 0; run < 3; ++run) {
                    const int at = std::uniform_int_distribution<int>(16, int(bytes.size()) - 21)(random);
                    for (int i = 0; i < 20; ++i) bytes[at + i] = char(random());
                }
            }
            writefile(damaged.filePath(QStringLiteral("zirpeleditor_de.qm")), bytes);
            refused += !wellformedtranslation(bytes);
            uninstall();
            installtranslations(*QCoreApplication::instance(), {damaged.path()},
                                QLocale(QStringLiteral("de_DE")));
            QtKeyState keys;
            Zirpel window(tones_, keys, dialogs_);
            QCOMPARE(menucaptions(window).size(), 6);
            (void)window.help().abouttext();
        }
        QVERIFY(refused > 0);
    }

    // No translation for the language, or one that cannot be read: English.
    void otherwiseenglish() {
        const QStringList english{"&File", "&Mode", "&Voice", "&Play!", "Vie&w", "&Help"};
        QVERIFY(!installtranslations(*QCoreApplication::instance(), {QStringLiteral(ZIRPEL_TRANSLATIONS)},
                                     QLocale(QStringLiteral("ja_JP"))));
        QtKeyState keys;
        {
            Zirpel window(tones_, keys, dialogs_);
            QCOMPARE(menucaptions(window), english);
        }
        uninstall();
        QTemporaryDir broken;
        QFile file(broken.filePath(QStringLiteral("zirpeleditor_de.qm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a translation at all");
        file.close();
        QVERIFY(!installtranslations(*QCoreApplication::instance(), {broken.path()},
                                     QLocale(QStringLiteral("de_DE"))));
        Zirpel window(tones_, keys, dialogs_);
        QCOMPARE(menucaptions(window), english);
    }

    // Every text of every translation is translated: a text added to the program and not to
    // a translation shows here.
    void everytextistranslated() {
        for (const char* language : {"de", "fr", "es"}) {
            QFile file(QStringLiteral(ZIRPEL_TS_SOURCES "/zirpeleditor_%1.ts").arg(QLatin1String(language)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QDomDocument ts;
            QVERIFY(ts.setContent(&file));
            const QDomNodeList messages = ts.elementsByTagName(QStringLiteral("message"));
            QVERIFY(messages.size() > 100);
            for (int i = 0; i < messages.size(); ++i) {
                const QDomElement message = messages.at(i).toElement();
                const QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
                QVERIFY2(
                    !translation.text().isEmpty() && translation.attribute(QStringLiteral("type")).isEmpty(),
                    qPrintable(QStringLiteral("%1: %2").arg(
                        QLatin1String(language),
                        message.firstChildElement(QStringLiteral("source")).text())));
            }
        }
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
