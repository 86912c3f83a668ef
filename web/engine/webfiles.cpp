// What the page makes of the piece without playing it: the files it is exported as and its
// render, by the same code as the desktop's Export and renderer.

#include <vector>

#include "encoding/midibytes.h"
#include "encoding/musicxmlbytes.h"
#include "encoding/scoresvg.h"
#include "encoding/utf8.h"
#include "encoding/wavbytes.h"
#include "notation/scorelayout.h"
#include "perform/offlineplayback.h"
#include "perform/tune.h"
#include "webabi.h"
#include "websession.h"

namespace {
// Sound files are written at the desktop's rate.
constexpr int filerate = 48000;

std::vector<float> rendered(const Rendition& rendition, int samplerate) {
    std::vector<float> samples;
    renderoffline(
        rendition.text, rendition.tuning, rendition.sound.voice, samplerate,
        [&](const float* block, std::size_t count) {
            samples.insert(samples.end(), block, block + count);
            return true;
        },
        nullptr, rendition.tempopercent);
    return samples;
}
}  // namespace

// The bytes of an export of the piece: 0 WAV, 1 MIDI, 2 MusicXML; `title` (UTF-16) names the
// MIDI track and the score. Returns the size of the result.
ZIRPEL_EXPORT std::size_t zp_export(int kind, const char16_t* title, std::size_t titlelength) {
    const Rendition rendition = session().rendition();
    const std::string name = utf8of(textat(title, titlelength));
    switch (kind) {
        case 0: setresult(wavbytes(rendered(rendition, filerate), filerate)); break;
        case 1:
            setresult(
                midibytes(rendition.text, rendition.tuning, name, std::nullopt, rendition.tempopercent));
            break;
        default:
            setresult(musicxmlbytes(rendition.text, rendition.tuning, rendition.scale, name,
                                    rendition.tempopercent));
    }
    return zp_resultsize();
}

// The piece as Go! sounds it, 32-bit float samples at `samplerate`.
ZIRPEL_EXPORT std::size_t zp_render(int samplerate) {
    const std::vector<float> samples = rendered(session().rendition(), samplerate);
    setresult(std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float)));
    return zp_resultsize();
}

// The steps of the piece's tune as the render plays them, three numbers a step (frequency,
// duration and click in microseconds) in the result; returns how many steps.
ZIRPEL_EXPORT std::size_t zp_gosteps() {
    const Rendition rendition = session().rendition();
    std::string bytes;
    for (const ToneStep& step : tunesteps(rendition.text, rendition.tuning, rendition.tempopercent)) {
        for (const std::int32_t value : {step.freqhz, static_cast<std::int32_t>(step.duration.count()),
                                         static_cast<std::int32_t>(step.beat.count())})
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    setresult(std::move(bytes));
    return zp_resultsize() / 12;
}

namespace {
// The score last drawn, kept for the events of the characters Go! plays.
EngravedScore drawn;
}  // namespace

// The piece's score as SVG, flowing in systems `widthspaces` staff spaces wide, the glyphs in
// the page's music font. Returns the size of the result.
ZIRPEL_EXPORT std::size_t zp_scoresvg(double widthspaces) {
    drawn = engraved(session().rendition());
    setresult(scoresvg(drawn, widthspaces, "Emmentaler-20"));
    return zp_resultsize();
}

// The event of the score last drawn that sounds at a character's start (in the text box's CR LF
// count), as bar * 65536 + index; -1 past the text.
ZIRPEL_EXPORT int zp_eventof(std::size_t character) {
    if (character >= drawn.events().size()) return -1;
    const EventAt at = drawn.events()[character];
    return static_cast<int>(at.bar * 65536 + at.index);
}
