#include "score.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "perform/tune.h"

namespace {
constexpr std::array<char, 7> steps{'C', 'D', 'E', 'F', 'G', 'A', 'B'};
constexpr std::array<int, 7> stepclass{0, 2, 4, 5, 7, 9, 11};

int stepindex(char step) { return int(std::find(steps.begin(), steps.end(), step) - steps.begin()); }
int mod(int value, int by) { return ((value % by) + by) % by; }

}  // namespace

int diatonicnumber(const Spelling& spelling) { return spelling.octave * 7 + stepindex(spelling.step); }

ScoreKey keyof(Mode scale, int transpose) {
    ScoreKey key;
    key.minor = scale == Mode::Minor || scale == Mode::HarmonicMinor;
    key.tonic = mod(9 + transpose, 12);
    // Chromatic and Whole Tone have no key: written without a signature.
    if (scale == Mode::Chromatic || scale == Mode::WholeTone || scale == Mode::WordBased) {
        key.tonal = false;
        return key;
    }
    // The major key on this tonic (or, for minor, on its relative major), by its fifths; of
    // the two spellings of F♯/G♭ major the sharp one.
    static constexpr std::array<int, 12> majorfifths{0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
    key.fifths = majorfifths[std::size_t(mod(key.tonic + (key.minor ? 3 : 0), 12))];
    return key;
}

int signaturealter(char step, int fifths) {
    // Sharps come in the order F C G D A E B, flats in the reverse.
    static constexpr std::array<char, 7> order{'F', 'C', 'G', 'D', 'A', 'E', 'B'};
    const int at = int(std::find(order.begin(), order.end(), step) - order.begin());
    if (fifths > 0) return at < fifths ? 1 : 0;
    if (fifths < 0) return 6 - at < -fifths ? -1 : 0;
    return 0;
}

Spelling spell(int midinote, const ScoreKey& key) {
    const int pitchclass = mod(midinote, 12);
    const int octave = midinote / 12 - 1;
    auto spelled = [&](char step, int alter) {
        // B♯ and C♭ belong to the octave of the C beside them.
        const int natural = stepclass[std::size_t(stepindex(step))];
        const int shift = natural + alter < 0 ? 1 : natural + alter > 11 ? -1 : 0;
        return Spelling{step, alter, octave + shift};
    };
    // The key's own notes: each step as the signature alters it.
    for (char step : steps) {
        const int alter = signaturealter(step, key.fifths);
        if (mod(stepclass[std::size_t(stepindex(step))] + alter, 12) == pitchclass)
            return spelled(step, alter);
    }
    // The raised seventh of a minor key: its seventh step, raised.
    if (key.minor && pitchclass == mod(key.tonic - 1, 12)) {
        const int tonicstep = [&] {
            for (char step : steps)
                if (mod(stepclass[std::size_t(stepindex(step))] + signaturealter(step, key.fifths), 12) ==
                    key.tonic)
                    return stepindex(step);
            return 5;
        }();
        const char seventh = steps[std::size_t(mod(tonicstep - 1, 7))];
        return spelled(seventh, signaturealter(seventh, key.fifths) + 1);
    }
    // White keys as naturals; black keys as sharps, or flats in a flat key (a black key lies
    // between two white ones).
    auto white = [](int pc) {
        return *std::find_if(steps.begin(), steps.end(),
                             [pc](char s) { return stepclass[std::size_t(stepindex(s))] == pc; });
    };
    if (std::find(stepclass.begin(), stepclass.end(), pitchclass) != stepclass.end())
        return spelled(white(pitchclass), 0);
    if (key.fifths < 0) return spelled(white(mod(pitchclass + 1, 12)), -1);
    return spelled(white(mod(pitchclass - 1, 12)), 1);
}

int scorenoteof(char16_t character, const Tuning& tuning) {
    const char16_t lower = lowercase(character);
    if (degreeof(lower) < 0) return -1;
    return tuning.midinote(lower) + (iscapital(character) ? 1 : 0);
}

Score scoreof(const std::u16string& text, const Tuning& tuning, Mode scale) {
    Score score;
    score.key = keyof(scale, tuning.transpose);
    // Each character's note (-1: none), found once.
    std::vector<int> noteof(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) noteof[i] = scorenoteof(text[i], tuning);
    // The clef that keeps the notes nearest its five lines.
    struct Range {
        Clef clef;
        int low, high;  // the bottom and top lines' notes
    };
    static constexpr std::array<Range, 4> clefs{{{Clef::Treble, 64, 77},
                                                 {Clef::TrebleOctaveDown, 52, 65},
                                                 {Clef::Bass, 43, 57},
                                                 {Clef::BassOctaveDown, 31, 45}}};
    long best = -1;
    for (const Range& range : clefs) {
        long off = 0;
        for (int note : noteof)
            if (note >= 0) off += std::max({0, range.low - note, note - range.high});
        if (best < 0 || off < best) best = off, score.clef = range.clef;
    }

    // A long text has few pitches: each spelled once.
    std::array<std::optional<Spelling>, 128> spelled;
    auto spellingof = [&](int note) {
        if (note < 0 || note >= int(spelled.size())) return spell(note, score.key);
        std::optional<Spelling>& known = spelled[std::size_t(note)];
        if (!known) known = spell(note, score.key);
        return *known;
    };
    score.bars.reserve(text.size() / 16 + 2);
    auto add = [&score](ScoreEvent event, int absolute) {
        const std::size_t bar = std::size_t(absolute / scorebarlength);
        if (score.bars.size() <= bar) score.bars.resize(bar + 1);
        event.start = absolute % scorebarlength;
        score.bars[bar].push_back(event);
    };
    std::vector<int> startof(text.size());  // each character's start, for its event
    int at = 0;                             // thirty-seconds from the start
    // A silence from `from` to `to` (thirty-seconds from the start), made by the characters
    // [first, last), as rests: within each bar the longest value that begins on a multiple of
    // its length and fits, a whole bar as one. Each rest stands for the character sounding at
    // its start, the text's end after it.
    auto silence = [&](int from, int to, std::size_t first, std::size_t last) {
        std::size_t character = first;
        while (from < to) {
            const int barend = (from / scorebarlength + 1) * scorebarlength;
            int length = scorebarlength;
            while (from % length != 0 || from + length > std::min(to, barend)) length /= 2;
            while (character + 1 < last && startof[character + 1] <= from) ++character;
            ScoreEvent rest;
            rest.character = character < last && from < at ? character : text.size();
            rest.length = length;
            add(rest, from);
            from += length;
        }
    };
    int silentfrom = -1;  // where the silence being gathered began
    std::size_t silentcharacter = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        startof[i] = at;
        const int length = iswholestep(ch) ? 2 : 1;
        if (noteof[i] < 0) {
            if (silentfrom < 0) silentfrom = at, silentcharacter = i;
            at += length;
            continue;
        }
        if (silentfrom >= 0) silence(silentfrom, at, silentcharacter, i);
        silentfrom = -1;
        ScoreEvent event;
        event.character = i;
        event.midinote = noteof[i];
        event.spelling = spellingof(event.midinote);
        event.length = length;
        // A sixteenth that would cross a beat (or the bar line) is two tied thirty-seconds.
        if (length == 2 && at % scorebeatlength == scorebeatlength - 1) {
            ScoreEvent first = event, second = event;
            first.length = second.length = 1;
            first.tiedto = second.tiedfrom = true;
            add(first, at);
            add(second, at + 1);
        } else {
            add(event, at);
        }
        at += length;
    }
    // The last bar filled with rests, merged with the silence the text ends in.
    const int end = std::max(scorebarlength, (at + scorebarlength - 1) / scorebarlength * scorebarlength);
    if (silentfrom < 0) silentfrom = at, silentcharacter = text.size();
    silence(silentfrom, end, silentcharacter, text.size());
    if (score.bars.empty()) score.bars.resize(1);
    // Each character's event: the one sounding at its start.
    score.events.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t bar = std::size_t(startof[i] / scorebarlength);
        const int within = startof[i] % scorebarlength;
        const std::vector<ScoreEvent>& events = score.bars[bar];
        std::size_t index = i > 0 && score.events[i - 1].bar == bar ? score.events[i - 1].index : 0;
        while (index + 1 < events.size() && events[index + 1].start <= within) ++index;
        score.events[i] = {bar, index};
    }
    // Beams join the notes that follow one another within a beat.
    for (std::vector<ScoreEvent>& bar : score.bars) {
        std::size_t first = 0;
        while (first < bar.size()) {
            std::size_t end = first;
            while (end < bar.size() && bar[end].midinote >= 0 &&
                   bar[end].start / scorebeatlength == bar[first].start / scorebeatlength)
                ++end;
            if (end - first >= 2) {
                for (std::size_t k = first; k < end; ++k)
                    bar[k].beam = k == first     ? ScoreEvent::Beam::Begin
                                  : k + 1 == end ? ScoreEvent::Beam::End
                                                 : ScoreEvent::Beam::Continue;
            }
            first = std::max(end, first + 1);
        }
    }
    return score;
}
