#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tone/instruments.h"

// Renders single notes of a SoundFont's instruments through FluidSynth, which is loaded when
// first wanted (libfluidsynth.so.3), like the sound system's library: a program that never
// plays an instrument never loads it.
//
// Each note sounds exactly its frequency (the key it is played on is tuned to it, in cents),
// dry (no reverb or chorus, so that its end is its own release), at a level that makes the
// instrument about as loud as the program's sine.
class SoundFontSynth {
public:
    static constexpr int holdms = 100;             // a letter's key is down this long
    static constexpr double maxtailseconds = 2.0;  // the release is cut (with a fade) after this

    // Loads FluidSynth and the SoundFont at `path`; nothing, with `error` said in the
    // program's words, when either cannot be had.
    static std::unique_ptr<SoundFontSynth> open(const std::string& path, int samplerate, std::string& error);
    ~SoundFontSynth();
    SoundFontSynth(const SoundFontSynth&) = delete;
    SoundFontSynth& operator=(const SoundFontSynth&) = delete;

    const std::vector<Preset>& presets() const { return presets_; }
    // Chooses the instrument the next notes are played on; false when the font has none there,
    // or one that sounds nothing.
    bool select(int bank, int program);
    // One note of `freqhz`: the key down for holdms, then the instrument's release until it
    // falls silent (below -80 dB of full scale) or maxtailseconds have passed.
    std::vector<float> note(std::int32_t freqhz);

    int samplerate() const { return samplerate_; }

private:
    class Library;
    SoundFontSynth(Library& library, int samplerate);
    std::vector<float> play(double freqhz, double correctioncents);
    // A measured difference larger than this is not a tuning of the font's but a misreading.
    static constexpr double maxcorrectioncents = 60.0;

    Library& fluid_;
    int samplerate_;
    void* settings_ = nullptr;
    void* synth_ = nullptr;
    int font_ = -1;
    std::vector<Preset> presets_;
    float level_ = 1.0f;  // brings the chosen instrument to the sine's loudness
};

// Where Debian keeps General MIDI SoundFonts, the fuller first: the first that exists, or
// empty.
std::string findsoundfont();
