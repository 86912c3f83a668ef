#pragma once

#include <vector>

#include "support/audioanalysis.h"
#include "support/silences.h"

// A recording of Go! measured against the program's own render of the same text in the same
// voice: the render holds every sample where the timeline puts it, so each note's onset is
// found in the recording by where its rendered samples match best, and a stretch of silence
// in the recording where the render sounds is audio that went missing. Unlike finding notes
// by the silence between them, this holds for voices whose notes ring on into the next.

struct RenderMatch {
    std::vector<double> foundms;  // per onset, where it is in the recording (fitonsets takes them)
    double worstcorrelation = 1;  // of the matches; near 1 when they are the same samples
};

// `onsetsms` are places on the render's timeline. Each onset is searched within searchms of
// where the one before it was found (so a timeline that slipped is followed, and counted);
// the search stops where the recording or the render ends.
RenderMatch matchonsets(const Capture& recorded, const std::vector<float>& rendered,
                        const std::vector<double>& onsetsms, double searchms = 5.0);

// Runs of zeros in the recording (at least shortestholems, with sound on both sides) where
// the render, lagged by the onset found last before them, is not silent.
std::vector<SilentRun> holesagainst(const Capture& recorded, const std::vector<float>& rendered,
                                    const std::vector<double>& onsetsms, const RenderMatch& match);
