#pragma once

#include <cstddef>
#include <vector>

#include "audioanalysis.h"

// Where a capture is exactly silent. The generator's silence is digital zero, and a sine at
// the program's pitches never stays at zero for more than a sample or two, so a run of zero
// samples inside sound is audio that went missing: a hole.

struct SilentRun {
    double startms = 0;  // first zero sample
    double endms = 0;    // first sample after the run
};

// Runs of zero samples at least minms long that have sound on both sides.
std::vector<SilentRun> silentruns(const Capture& capture, double minms);

// Onsets after silence, each at its first non-zero sample: the first sound of the capture
// and every sound after a silence at least minsilencems long.
std::vector<double> onsetsaftersilence(const Capture& capture, double minsilencems);

// Silent runs shorter than any silence the tune holds (a rest or a silent character lasts
// 50 ms or more; with the note's release that leaves over 40 ms of zeros).
inline constexpr double shortestrealsilencems = 40.0;
inline constexpr double shortestholems = 0.5;
std::vector<SilentRun> holesof(const Capture& capture);

// How far measured onsets lie from their ideal places once the whole run is shifted by the
// median offset. Both lists in ms, matched in order; sizes must agree.
struct OnsetFit {
    double offsetms = 0;
    double medianms = 0, p95Ms = 0, maxms = 0;  // of the absolute deviations
    std::vector<double> deviationsms;
};
OnsetFit fitonsets(const std::vector<double>& measuredms, const std::vector<double>& idealms);
