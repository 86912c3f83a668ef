/*
 * Builds the reverse of the tuning, from MIDI note to letter, in two passes over the degree
 * letters; the first letter to reach a note keeps it.
 */
#include "midiletters.h"

#include "tone/midinote.h"

// Taken by value: the base moves on a copy.
std::array<LetterKey, 128> letterkeys(Tuning tuning) {
    std::array<LetterKey, 128> keys{};
    tuning.resetbase();
    // A letter's own note comes before another letter's note with Shift.
    for (char letter : degreeorder) {
        LetterKey& key = keys[std::size_t(midinoteof(tuning.notefreq(letter)))];
        if (key.letter == 0) key = {letter, false};
    }
    tuning.raisebase();
    for (char letter : degreeorder) {
        LetterKey& key = keys[std::size_t(midinoteof(tuning.notefreq(letter)))];
        if (key.letter == 0) key = {letter, true};
    }
    return keys;
}
