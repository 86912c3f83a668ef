// Random texts, key states and commands through the live key test, playback and recording:
// nothing crashes, every tone is a note of the tuning or the rest, the base is restored after
// every pass, and the text changes only as recording writes it.
#include <cstdint>
#include <cstdlib>

#include "perform/performer.h"
#include "support/fakes.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tuning tuning;
    FakeTones tones;
    FakeKeys keys;
    FakeTextBox text;
    FakeTimer play, record;
    Performer performer(tuning, tones, keys, text, play, record);
    text.onchange = [&] { performer.keytest(); };

    std::size_t at = 0;
    bool firststep = false;  // Record! was asked for and has taken no step yet
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        tones.calls.clear();
        const std::uint8_t op = next();
        switch (op % 10) {
            case 0: {  // the user types or pastes some characters
                std::u16string typed = text.content;
                const int count = next() % 8;
                for (int i = 0; i < count; ++i)
                    typed += static_cast<char16_t>(next() | (next() % 4 == 0 ? next() << 8 : 0));
                text.setText(typed);
                break;
            }
            case 1: keys.held.insert(vkofletter(static_cast<char>('a' + next() % 26))); break;
            case 2: keys.held.clear(); break;
            case 3: keys.held.insert(next() % 2 ? vkshift : vkspace); break;
            case 4: tuning.applymode(static_cast<Mode>(next() % 6)); break;
            case 5: performer.go(); break;
            case 6: performer.stop(); break;
            case 7:
                performer.record();
                firststep = true;
                break;
            case 8:
                if (play.on) performer.playtick();
                check(tones.calls.size() <= 1);
                break;
            case 9:
                if (record.on) {
                    // The first step adds to the text as it is then (what was typed since
                    // Record! stays); every later one to the recording so far.
                    const std::u16string before = firststep ? text.content : performer.song();
                    const std::int32_t pos =
                        firststep ? std::int32_t(text.content.size()) + 1 : performer.pos();
                    firststep = false;
                    performer.recordtick();
                    // The recording is the tune cut or padded to pos characters, the last one
                    // possibly replaced by a held letter.
                    check(text.content.size() == static_cast<std::size_t>(pos));
                    check(text.content == performer.song());
                    for (std::size_t i = 0; i + 1 < text.content.size(); ++i) {
                        check(text.content[i] == (i < before.size() ? before[i] : u' '));
                    }
                    check(!tones.calls.empty() && tones.calls[0] == std::make_pair(20, 100));
                }
                break;
        }
        check(tuning.basefreq == basefreqhz);
        for (const auto& [freq, ms] : tones.calls) {
            check(ms == 100);
            check(freq == restfreqhz || (freq >= 110 && freq <= 2101));
        }
    }
    return 0;
}
