#include "sdloutput.h"

#include <SDL.h>

#include <string>

#ifdef ZIRPEL_SDL_RUNTIME_LOAD
#include "system/runtimelibrary.h"
#endif

namespace {
constexpr int requestedrate = AudioOutput::requestedrate;

#ifdef ZIRPEL_SDL_RUNTIME_LOAD
// ALSA reports every failed probe on stderr; the program logs nothing, least of all each
// time it looks for a sound server that is not there.
void silentalsaerror(const char*, int, const char*, int, const char*, ...) {}

void silencealsa() {
    const RuntimeLibrary alsa("libasound.so.2");
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto sethandler = alsa.optional<int(Handler)>("snd_lib_error_set_handler"))
        sethandler(&silentalsaerror);
}
#endif
}  // namespace

// The few functions of the audio library in use. Linked on platforms that need it; on Linux
// loaded when the first tone is wanted, so that its 30 dependencies cost nothing at start-up
// and are loaded off the UI thread.
class SdlAudio::Library {
public:
#define ZIRPEL_SDL_FUNCTIONS(X) \
    X(SetHint)                  \
    X(InitSubSystem)            \
    X(QuitSubSystem)            \
    X(OpenAudioDevice)          \
    X(CloseAudioDevice) X(PauseAudioDevice) X(GetAudioDeviceStatus) X(GetCurrentAudioDriver)
#define ZIRPEL_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
    ZIRPEL_SDL_FUNCTIONS(ZIRPEL_SDL_MEMBER)
#undef ZIRPEL_SDL_MEMBER

    ~Library() {
        if (initialised_) QuitSubSystem(SDL_INIT_AUDIO);
        // The library stays loaded: its threads and atexit handlers may still refer to it.
    }

    bool load() {
        if (loaded_) return true;
#ifdef ZIRPEL_SDL_RUNTIME_LOAD
        RuntimeLibrary library("libSDL2-2.0.so.0");
        if (!library.opened()) return false;
        silencealsa();
#define ZIRPEL_SDL_RESOLVE(name) library.resolve(name, "SDL_", #name);
        ZIRPEL_SDL_FUNCTIONS(ZIRPEL_SDL_RESOLVE)
#undef ZIRPEL_SDL_RESOLVE
        loaded_ = library.complete();
#else
#define ZIRPEL_SDL_LINK(name) name = &SDL_##name;
        ZIRPEL_SDL_FUNCTIONS(ZIRPEL_SDL_LINK)
#undef ZIRPEL_SDL_LINK
        loaded_ = true;
#endif
        return loaded_;
    }

    // Starts the audio part of the library (no video, no event loop, no signal handlers).
    bool initialise() {
        if (initialised_) return true;
        if (!load()) return false;
        SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "zirpeleditor");
        // After a failure, only the drivers that worked before or reach a sound server that
        // can come back are tried again: probing ALSA without a device prints to stderr.
        if (failedbefore_)
            SetHint(SDL_HINT_AUDIODRIVER,
                    workingdriver_.empty() ? "pulseaudio,pipewire" : workingdriver_.c_str());
        initialised_ = InitSubSystem(SDL_INIT_AUDIO) == 0;
        return initialised_;
    }

    void opened() {
        if (const char* driver = GetCurrentAudioDriver()) workingdriver_ = driver;
    }

    void restart() {
        if (initialised_) QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
        failedbefore_ = true;
    }

private:
    bool loaded_ = false;
    bool initialised_ = false;
    bool failedbefore_ = false;
    std::string workingdriver_;
};

namespace {
// One SDL audio device in callback mode. SDL keeps one buffer queued past the one it asks
// for, so a callback's first sample is heard about one buffer later.
class SdlOutput final : public AudioOutput {
public:
    SdlOutput(SdlAudio::Library& library, int buffersamples)
        : library_(library), buffersamples_(buffersamples) {}
    ~SdlOutput() override { close(); }

    std::optional<Format> open(const Callbacks& callbacks) override {
        render_ = callbacks.render;
        user_ = callbacks.user;
        SDL_AudioSpec want{};
        want.freq = requestedrate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(buffersamples_);
        want.callback = &SdlOutput::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        id_ = library_.OpenAudioDevice(nullptr, 0, &want, &have,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (id_ == 0) return std::nullopt;
        library_.opened();
        ahead_ = have.samples;  // one buffer waits to be heard before the one asked for
        return Format{have.freq, false, 0, 0, have.samples};
    }
    bool start() override {
        library_.PauseAudioDevice(id_, 0);
        return true;
    }
    void close() override {
        if (id_ != 0) library_.CloseAudioDevice(id_);  // returns once no callback runs
        id_ = 0;
    }
    bool broken() const override { return library_.GetAudioDeviceStatus(id_) != SDL_AUDIO_PLAYING; }
    const char* name() const override { return "SDL"; }

private:
    static void SDLCALL callback(void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlOutput*>(userdata);
        self->render_(self->user_, reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)),
                      self->ahead_);
    }

    SdlAudio::Library& library_;
    const int buffersamples_;
    SDL_AudioDeviceID id_ = 0;
    Render render_ = nullptr;
    void* user_ = nullptr;
    std::int64_t ahead_ = 0;
};
}  // namespace

SdlAudio::SdlAudio() : library_(std::make_unique<Library>()) {}
SdlAudio::~SdlAudio() = default;

std::unique_ptr<AudioOutput> SdlAudio::output(int buffersamples) {
    if (!library_->initialise()) return nullptr;
    return std::make_unique<SdlOutput>(*library_, buffersamples);
}

void SdlAudio::restart() { library_->restart(); }
