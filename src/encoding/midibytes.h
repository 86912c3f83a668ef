#pragma once

#include <optional>
#include <string>

#include "tone/instruments.h"
#include "tone/tuning.h"

// A tune as a Standard MIDI File (format 0, one track), on the same timeline as Go!: 480 ticks
// a quarter at 150 beats a minute, so a 50 ms step is 60 ticks and a 100 ms note 120. At
// another tempo the ticks stay and the tempo event says how long a quarter lasts. Each
// letter is a note at the MIDI number nearest its frequency (q, 110 Hz, is A2, note 45),
// velocity 100, on channel 1; rests and silent steps are time.
inline constexpr int mididivision = 480;              // ticks a quarter note
inline constexpr int miditempomicroseconds = 400000;  // a quarter note: 150 beats a minute
inline constexpr int midivelocity = 100;

// The file's bytes; the track is named `trackname` (UTF-8). An instrument is chosen at its
// start (bank select where its bank is not 0, then program change); without one, none is named.
std::string midibytes(const std::u16string& text, const Tuning& tuning, const std::string& trackname,
                      const std::optional<Preset>& instrument = std::nullopt, int tempopercent = 100);
// Microseconds a quarter note lasts at a tempo in percent (400000 at 100 %).
int miditempo(int tempopercent);
