#pragma once

#include <QString>
#include <vector>

// Reading and analysing what a tone generator produced: where each note starts and ends,
// and at what pitch. Used on captures of the sound server and on rendered buffers.

struct Capture {
    int samplerate = 0;
    std::vector<float> samples;  // mono, -1..1
};

// Reads a 16-bit PCM WAV file (mono, or the first channel); an empty capture on failure.
Capture readwav(const QString& path);

struct HeardNote {
    double startms = 0;
    double endms = 0;
    double freqhz = 0;  // 0 for silence between notes
};

// Splits a capture into sounding notes of steady pitch and the silences between them,
// from the first sound to the last. Pitch is measured from interpolated zero crossings.
std::vector<HeardNote> notesof(const Capture& capture);
// Whether one of the notes sounds at `freqhz`, within 3 Hz.
bool hasnote(const std::vector<HeardNote>& notes, double freqhz);

// Largest sample-to-sample jump in a capture relative to what a sine of the local
// pitch and amplitude could make: above 0 dB means a discontinuity (a click).
double worstclickdb(const Capture& capture);

QString describe(const std::vector<HeardNote>& notes);

// For sound of any timbre (an instrument, not only a sine):

// The fundamental frequency between two moments, by the YIN difference function: the
// period at which the sound repeats itself best, searched within five semitones of
// `nearhz` (so that neither an octave nor a strong overtone is taken for it).
double pitchnear(const Capture& capture, double fromms, double toms, double nearhz);

// The onset of the note that begins within `searchms` of `aroundms`: the foot of the rise
// to its loudest millisecond, where the sound was still under a tenth of that.
double onsetnear(const Capture& capture, double aroundms, double searchms);

// The magnitude spectrum, in dB of its strongest bin, of `size` samples (a power of two)
// from `fromms`, through a 4-term Blackman-Harris window (side lobes under -92 dB). Bin k is
// k * samplerate / size Hz.
std::vector<double> spectrumdb(const Capture& capture, double fromms, std::size_t size);

// The sound's envelope (the magnitude of its analytic signal), averaged over each
// millisecond. Unlike a level taken from a sample and its slope, it does not depend on a
// pitch: a crossfade between two pitches keeps its level, at whatever phase it comes.
std::vector<double> envelopems(const Capture& capture);

// The first moment the sound reaches `fraction` of its loudest sample.
double firstsoundms(const Capture& capture, double fraction = 0.02);
