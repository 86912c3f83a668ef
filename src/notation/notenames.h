#pragma once

#include <string>
#include <string_view>

#include "score.h"

// A note's name as a player of each language reads and says it: English letters (C D E F G A
// B), German letters (H for B, B for B flat), or the solfège of French, Spanish and Italian
// (do ré mi fa sol la si). Octaves are numbered as MIDI and English number them everywhere
// (middle C is 4). Accidentals are drawn as signs and said as words.
enum class NoteNaming { English, German, French, Spanish, Italian };

// The naming of a language ("de", "fr_FR", "es-419", ...); English for any other.
NoteNaming namingfor(std::string_view language);

// As written on a key or a label, UTF-8: "C♯3", "B♭2"; German "Cis3", "B2", "H2"; "do♯3".
std::string writtenname(const Spelling& spelling, NoteNaming naming);
// As said: "C sharp 3", "B flat 2"; German "Cis 3", "H 2"; "do dièse 3", "si bemol 2".
std::string spokenname(const Spelling& spelling, NoteNaming naming);

// A MIDI note spelled as the keyboard map shows it: white keys natural, black keys sharp.
Spelling keyspelling(int midinote);
