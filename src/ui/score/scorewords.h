#pragma once

#include <QString>

#include "notation/notenames.h"
#include "notation/scorelayout.h"

// The score in words, for a screen reader: an event as "A sharp 2 sixteenth" or "quarter
// rest", a bar as "Bar 1: A 2 sixteenth, …", the first with the key and the time.
namespace scorewords {
QString event(const ScoreEvent& event, NoteNaming naming);
QString bar(const EngravedScore& score, std::size_t bar, NoteNaming naming);
QString key(const Score& score, NoteNaming naming);
}  // namespace scorewords
