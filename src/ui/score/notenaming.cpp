#include "ui/score/notenaming.h"

#include <QLocale>
#include <array>

namespace {
NamingChoice chosen = NamingChoice::Language;
constexpr std::array<const char*, 6> names{"language", "english", "german", "french", "spanish", "italian"};
}  // namespace

NamingChoice namingchoice() { return chosen; }
void setnamingchoice(NamingChoice choice) { chosen = choice; }

NoteNaming usernaming() {
    switch (chosen) {
        case NamingChoice::English: return NoteNaming::English;
        case NamingChoice::German: return NoteNaming::German;
        case NamingChoice::French: return NoteNaming::French;
        case NamingChoice::Spanish: return NoteNaming::Spanish;
        case NamingChoice::Italian: return NoteNaming::Italian;
        case NamingChoice::Language: break;
    }
    // The first of the user's languages (LANGUAGE, LC_ALL, LANG), not only those translated.
    const QStringList languages = QLocale().uiLanguages();
    return namingfor(languages.isEmpty() ? std::string() : languages.first().toStdString());
}

QString nameof(NamingChoice choice) { return QString::fromLatin1(names[std::size_t(choice)]); }

NamingChoice namingchoicenamed(const QString& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i])) return NamingChoice(i);
    return NamingChoice::Language;
}
