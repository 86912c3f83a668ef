#pragma once

#include <QString>

#include "notation/notenames.h"

// View ▸ Note Names: the language notes are named in wherever the program names one (the
// keyboard map, Where Am I), the user's own unless chosen. One for the whole program.
enum class NamingChoice { Language, English, German, French, Spanish, Italian };

NamingChoice namingchoice();
void setnamingchoice(NamingChoice choice);
// The naming in use: the chosen one, or that of the user's language.
NoteNaming usernaming();

QString nameof(NamingChoice choice);
NamingChoice namingchoicenamed(const QString& name);
