#pragma once

#include <cstddef>

// The pitch of a sound between two moments as the period at which it best resembles itself
// (the peak of its normalised autocorrelation, between samples by a parabola), searched
// within five semitones of `nearhz` so that neither an octave nor an overtone is taken for
// it. 0 when there is too little sound to tell.
double periodicpitch(const float* samples, std::size_t count, int samplerate, double nearhz, double fromms,
                     double toms);
