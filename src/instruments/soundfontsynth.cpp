#include "soundfontsynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "system/runtimelibrary.h"
#include "tone/midinote.h"
#include "tone/periodicity.h"
#include "tone/tonesynth.h"

// The functions of libfluidsynth in use, looked up when first wanted.
class SoundFontSynth::Library {
public:
#define ZIRPEL_FLUID_FUNCTIONS(X)      \
    X(new_fluid_settings)              \
    X(delete_fluid_settings)           \
    X(fluid_settings_setnum)           \
    X(fluid_settings_setint)           \
    X(new_fluid_synth)                 \
    X(delete_fluid_synth)              \
    X(fluid_synth_sfload)              \
    X(fluid_synth_get_sfont_by_id)     \
    X(fluid_sfont_iteration_start)     \
    X(fluid_sfont_iteration_next)      \
    X(fluid_preset_get_name)           \
    X(fluid_preset_get_banknum)        \
    X(fluid_preset_get_num)            \
    X(fluid_synth_program_select)      \
    X(fluid_synth_activate_key_tuning) \
    X(fluid_synth_activate_tuning)     \
    X(fluid_synth_noteon)              \
    X(fluid_synth_noteoff)             \
    X(fluid_synth_all_sounds_off)      \
    X(fluid_synth_write_float)         \
    X(fluid_set_log_function)          \
    X(fluid_is_soundfont)
#define ZIRPEL_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    ZIRPEL_FLUID_FUNCTIONS(ZIRPEL_FLUID_MEMBER)
#undef ZIRPEL_FLUID_MEMBER

    static Library* get() {
        static Library library;
        static std::once_flag once;
        std::call_once(once, [] { library.load(); });
        return library.loaded_ ? &library : nullptr;
    }

    // FluidSynth says what went wrong through its log; the last error is kept here for the
    // message, and nothing goes to the terminal.
    static std::string& lasterror() {
        static thread_local std::string error;
        return error;
    }

private:
    void load() {
        RuntimeLibrary library("libfluidsynth.so.3");
#define ZIRPEL_FLUID_RESOLVE(name) library.resolve(name, "", #name);
        ZIRPEL_FLUID_FUNCTIONS(ZIRPEL_FLUID_RESOLVE)
#undef ZIRPEL_FLUID_RESOLVE
        loaded_ = library.complete();
        if (!loaded_) return;
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
            const bool error = level == FLUID_PANIC || level == FLUID_ERR;
            fluid_set_log_function(level, error ? &Library::keep : nullptr, nullptr);
        }
    }
    static void keep(int, const char* message, void*) { lasterror() = message ? message : ""; }

    bool loaded_ = false;
};

namespace {
fluid_synth_t* synthof(void* synth) { return static_cast<fluid_synth_t*>(synth); }
}  // namespace

SoundFontSynth::SoundFontSynth(Library& library, int samplerate) : fluid_(library), samplerate_(samplerate) {}

SoundFontSynth::~SoundFontSynth() {
    if (synth_) fluid_.delete_fluid_synth(synthof(synth_));
    if (settings_) fluid_.delete_fluid_settings(static_cast<fluid_settings_t*>(settings_));
}

std::unique_ptr<SoundFontSynth> SoundFontSynth::open(const std::string& path, int samplerate,
                                                     std::string& error) {
    Library* library = Library::get();
    if (!library) {
        error = "FluidSynth (libfluidsynth3) is not installed: instruments cannot be played.";
        return nullptr;
    }
    std::error_code status;
    if (path.empty() || !std::filesystem::is_regular_file(path, status)) {
        error = path.empty() ? "No SoundFont was found." : "The SoundFont " + path + " does not exist.";
        return nullptr;
    }
    Library& fluid = *library;
    // Only a file that says it is a SoundFont is handed to the loader: FluidSynth would try
    // any other as a DLS file, with warnings of its own on the terminal.
    if (!fluid.fluid_is_soundfont(path.c_str())) {
        error = "The file " + path + " is not a SoundFont (.sf2 or .sf3).";
        return nullptr;
    }
    std::unique_ptr<SoundFontSynth> synth(new SoundFontSynth(*library, samplerate));
    auto* settings = fluid.new_fluid_settings();
    synth->settings_ = settings;
    if (!settings) {
        error = "FluidSynth could not be started.";
        return nullptr;
    }
    fluid.fluid_settings_setnum(settings, "synth.sample-rate", samplerate);
    fluid.fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid.fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid.fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    // Only the samples of the instrument chosen are read: a 145 MB font is not held whole.
    fluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    synth->synth_ = fluid.new_fluid_synth(settings);
    if (!synth->synth_) {
        error = "FluidSynth could not be started.";
        return nullptr;
    }
    Library::lasterror().clear();
    synth->font_ = fluid.fluid_synth_sfload(synthof(synth->synth_), path.c_str(), 0);
    fluid_sfont_t* font = synth->font_ == FLUID_FAILED
                              ? nullptr
                              : fluid.fluid_synth_get_sfont_by_id(synthof(synth->synth_), synth->font_);
    if (font) {
        fluid.fluid_sfont_iteration_start(font);
        while (fluid_preset_t* preset = fluid.fluid_sfont_iteration_next(font)) {
            const char* name = fluid.fluid_preset_get_name(preset);
            synth->presets_.push_back({fluid.fluid_preset_get_banknum(preset),
                                       fluid.fluid_preset_get_num(preset), name ? name : ""});
        }
    }
    if (!font || synth->presets_.empty()) {
        const std::string why = Library::lasterror();
        error =
            "The file " + path + " is not a SoundFont that can be played" + (why.empty() ? "." : ": " + why);
        return nullptr;
    }
    std::sort(synth->presets_.begin(), synth->presets_.end(), [](const Preset& a, const Preset& b) {
        return a.bank != b.bank ? a.bank < b.bank : a.program < b.program;
    });
    // A font whose headers point past its samples loads, then sounds nothing (or noise): its
    // first instruments are played once, and a font that can sound none of them is refused.
    const std::size_t probed = std::min<std::size_t>(synth->presets_.size(), 4);
    if (std::none_of(synth->presets_.begin(), synth->presets_.begin() + std::ptrdiff_t(probed),
                     [&](const Preset& p) { return synth->select(p.bank, p.program); })) {
        error = "The file " + path + " is not a SoundFont that can be played: its notes sound nothing.";
        return nullptr;
    }
    return synth;
}

bool SoundFontSynth::select(int bank, int program) {
    const bool present = std::any_of(presets_.begin(), presets_.end(),
                                     [&](const Preset& p) { return p.bank == bank && p.program == program; });
    if (!present || fluid_.fluid_synth_program_select(synthof(synth_), 0, font_, bank, program) != FLUID_OK)
        return false;
    // The loudest moment of the instrument's A4 sets its level: the same for every note of
    // it, so that its own balance from low to high is kept. An instrument without an A4 is
    // measured an octave or two away; one that sounds none of them, or gives values that
    // are no sound at all (a damaged sample), is refused: chosen, it would play silence.
    for (const double reference : {440.0, 220.0, 880.0, 110.0}) {
        level_ = 1.0f;
        float peak = 0.0f;
        for (const float v : play(reference, 0.0)) {
            if (!std::isfinite(v)) return false;
            peak = std::max(peak, std::abs(v));
        }
        if (peak > 1e-4f) {
            level_ = ToneSynth::amplitude / peak;
            return true;
        }
    }
    return false;
}

std::vector<float> SoundFontSynth::note(std::int32_t freqhz) {
    // A font's samples may be tuned off their keys by a few cents (a piano stretched, a
    // sample's own correction): the note is played, measured while the key is down, and
    // played again corrected by what it was off.
    std::vector<float> first = play(freqhz, 0.0);
    const double heard = periodicpitch(first.data(), first.size(), samplerate_, freqhz, 20, holdms);
    if (heard <= 0) return first;
    const double off = 1200.0 * std::log2(heard / freqhz);
    if (std::fabs(off) < 0.5 || std::fabs(off) > maxcorrectioncents) return first;
    return play(freqhz, -off);
}

std::vector<float> SoundFontSynth::play(double freqhz, double correctioncents) {
    fluid_synth_t* synth = synthof(synth_);
    // The key nearest the note is tuned to it exactly; the others keep equal temperament.
    const int key = std::clamp(midinoteof(static_cast<std::int32_t>(std::lround(freqhz))), 0, 127);
    double pitch[128];
    for (int k = 0; k < 128; ++k) pitch[k] = 100.0 * k;
    pitch[key] = 6900.0 + 1200.0 * std::log2(freqhz / 440.0) + correctioncents;
    fluid_.fluid_synth_activate_key_tuning(synth, 0, 0, "zirpeleditor", pitch, 0);
    fluid_.fluid_synth_activate_tuning(synth, 0, 0, 0, 0);

    const int hold = holdms * samplerate_ / 1000;
    const int most = static_cast<int>(maxtailseconds * samplerate_);
    constexpr int block = 256;
    std::vector<float> left(std::size_t(hold + most)), right(left.size());
    fluid_.fluid_synth_noteon(synth, 0, key, 100);
    fluid_.fluid_synth_write_float(synth, hold, left.data(), 0, 1, right.data(), 0, 1);
    fluid_.fluid_synth_noteoff(synth, 0, key);
    int length = hold;
    // The release, until a whole block is silent.
    constexpr float silentbelow = 1e-4f;
    while (length + block <= hold + most) {
        fluid_.fluid_synth_write_float(synth, block, left.data() + length, 0, 1, right.data() + length, 0, 1);
        float peak = 0.0f;
        for (int i = length; i < length + block; ++i)
            peak = std::max(peak, std::abs(left[std::size_t(i)] + right[std::size_t(i)]));
        length += block;
        if (peak * 0.5f * level_ < silentbelow) break;
    }
    fluid_.fluid_synth_all_sounds_off(synth, 0);
    const bool cutshort = length + block > hold + most;
    // Some samples begin with a few milliseconds of silence: the note starts where its sound
    // does (above -60 dB of its loudest), so that it is heard on its place in the timeline.
    float loudest = 0.0f;
    for (int i = 0; i < length; ++i)
        loudest = std::max(loudest, std::abs(left[std::size_t(i)] + right[std::size_t(i)]));
    int begin = 0;
    while (begin < hold && std::abs(left[std::size_t(begin)] + right[std::size_t(begin)]) <= 1e-3f * loudest)
        ++begin;
    std::vector<float> out(static_cast<std::size_t>(length - begin));
    for (int i = begin; i < length; ++i)
        out[std::size_t(i - begin)] = 0.5f * (left[std::size_t(i)] + right[std::size_t(i)]) * level_;
    length -= begin;
    // A release cut short ends with a short fade rather than a step.
    if (cutshort) {
        const int fade = std::min(length, samplerate_ / 100);
        for (int i = 0; i < fade; ++i) out[std::size_t(length - 1 - i)] *= float(i) / float(fade);
    }
    return out;
}

std::string findsoundfont() {
    // FluidR3 (fluid-soundfont-gm) is the fuller General MIDI font; the others are what
    // Debian's FluidSynth package brings or points to.
    static const char* const places[] = {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf3/default-GM.sf3",        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf3/MuseScore_General.sf3",
    };
    std::error_code status;
    for (const char* place : places)
        if (std::filesystem::is_regular_file(place, status)) return place;
    for (const char* folder : {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, status)) {
            const std::string extension = entry.path().extension().string();
            if ((extension == ".sf2" || extension == ".sf3") && entry.is_regular_file(status))
                return entry.path().string();
        }
    }
    return {};
}
