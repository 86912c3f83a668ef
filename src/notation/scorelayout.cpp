#include "scorelayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "perform/tune.h"

namespace {
// The diatonic number of the bottom line: E4, E3, G2, G1.
int bottomline(Clef clef) {
    switch (clef) {
        case Clef::Treble: return 4 * 7 + 2;
        case Clef::TrebleOctaveDown: return 3 * 7 + 2;
        case Clef::Bass: return 2 * 7 + 4;
        case Clef::BassOctaveDown: return 1 * 7 + 4;
    }
    return 30;
}

bool bassclef(Clef clef) { return clef == Clef::Bass || clef == Clef::BassOctaveDown; }

// A stem is three and a half spaces long: seven staff positions.
constexpr double stemlength = 7;

void engravebar(const std::vector<ScoreEvent>& bar, int fifths, Clef clef, std::vector<NoteMark>& marks) {
    marks.assign(bar.size(), NoteMark{});
    // What each line and space is altered to so far in the bar: the signature, then the
    // accidentals written.
    constexpr int unaltered = 99;  // a line or space no accidental has altered yet
    std::array<int, 140> altered;
    altered.fill(unaltered);
    for (std::size_t i = 0; i < bar.size(); ++i) {
        const ScoreEvent& event = bar[i];
        NoteMark& mark = marks[i];
        mark.beams = event.length == 2 ? 2 : 3;
        if (event.midinote < 0) continue;
        mark.rest = false;
        mark.position = staffposition(event.spelling, clef);
        const std::size_t key =
            std::size_t(std::clamp(diatonicnumber(event.spelling), 0, int(altered.size()) - 1));
        const int now =
            altered[key] != unaltered ? altered[key] : signaturealter(event.spelling.step, fifths);
        // A note tied over the bar line keeps the accidental it had before the line.
        if (event.spelling.alter != now && !event.tiedfrom) {
            using Accidental = NoteMark::Accidental;
            static constexpr Accidental byalter[] = {Accidental::DoubleFlat, Accidental::Flat,
                                                     Accidental::Natural, Accidental::Sharp,
                                                     Accidental::DoubleSharp};
            mark.accidental = byalter[std::clamp(event.spelling.alter, -2, 2) + 2];
        }
        altered[key] = event.spelling.alter;
    }
    // Stems: alone, down from the middle line up; in a beamed group, as the note farthest
    // from the middle line has it, to one beam level across the group.
    std::size_t first = 0;
    while (first < bar.size()) {
        if (bar[first].midinote < 0) {
            ++first;
            continue;
        }
        std::size_t end = first + 1;
        if (bar[first].beam == ScoreEvent::Beam::Begin)
            while (end < bar.size() && bar[end - 1].beam != ScoreEvent::Beam::End) ++end;
        int lowest = marks[first].position, highest = lowest, most = 2;
        for (std::size_t k = first; k < end; ++k) {
            lowest = std::min(lowest, marks[k].position);
            highest = std::max(highest, marks[k].position);
            most = std::max(most, marks[k].beams);
        }
        const bool up = (4 - lowest) > (highest - 4);
        // A third beam or flag needs a longer stem; every stem reaches the middle line.
        const double length = stemlength + (most > 2 ? 1 : 0);
        const double tip = up ? std::max(highest + length, 4.0) : std::min(lowest - length, 4.0);
        for (std::size_t k = first; k < end; ++k) {
            marks[k].stemup = up;
            marks[k].stemtip = tip;
            marks[k].flagged = end - first == 1;
            if (k + 1 < end) marks[k].joinnext = std::min(marks[k].beams, marks[k + 1].beams);
        }
        for (std::size_t k = first; k < end && end - first > 1; ++k) {
            const int before = k > first ? marks[k - 1].joinnext : 0;
            if (marks[k].beams > std::max(before, marks[k].joinnext)) {
                marks[k].stub = true;
                marks[k].stubright = k + 1 < end;
            }
        }
        first = end;
    }
}
}  // namespace

int staffposition(const Spelling& spelling, Clef clef) { return diatonicnumber(spelling) - bottomline(clef); }

std::vector<int> signaturepositions(int fifths, Clef clef) {
    // On the treble staff: F C G D A E B as sharps, B E A D G C F as flats; a line lower on the
    // bass staff.
    static constexpr std::array<int, 7> sharps{8, 5, 9, 6, 3, 7, 4};
    static constexpr std::array<int, 7> flats{4, 7, 3, 6, 2, 5, 1};
    const int shift = bassclef(clef) ? -2 : 0;
    std::vector<int> positions;
    for (int i = 0; i < std::min(std::abs(fifths), 7); ++i)
        positions.push_back((fifths > 0 ? sharps : flats)[std::size_t(i)] + shift);
    return positions;
}

std::vector<int> ledgerlines(int position) {
    std::vector<int> lines;
    for (int line = -2; line >= position; line -= 2) lines.push_back(line);
    for (int line = 10; line <= position; line += 2) lines.push_back(line);
    return lines;
}

std::vector<std::vector<NoteMark>> engrave(const Score& score) {
    std::vector<std::vector<NoteMark>> marks(score.bars.size());
    for (std::size_t bar = 0; bar < score.bars.size(); ++bar)
        engravebar(score.bars[bar], score.key.fifths, score.clef, marks[bar]);
    return marks;
}

EngravedScore engraved(const std::u16string& text, const Tuning& tuning, Mode scale, int tempopercent) {
    EngravedScore result;
    result.score = scoreof(text, tuning, scale);
    result.marks = engrave(result.score);
    result.characters = text.size();
    // A letter step is a sixteenth: 100 ms at the plain tempo, a quarter every 400 ms.
    result.perminute = 60'000.0 / (4 * 100.0) * clamptempo(tempopercent) / plaintempo;
    return result;
}

namespace engraving {
Glyph accidentalglyph(NoteMark::Accidental accidental) {
    switch (accidental) {
        case NoteMark::Accidental::DoubleFlat: return Glyph::DoubleFlat;
        case NoteMark::Accidental::Flat: return Glyph::Flat;
        case NoteMark::Accidental::Natural: return Glyph::Natural;
        case NoteMark::Accidental::Sharp: return Glyph::Sharp;
        case NoteMark::Accidental::DoubleSharp:
        case NoteMark::Accidental::None: break;
    }
    return Glyph::DoubleSharp;
}

Glyph restglyph(int length) {
    switch (length) {
        case 1: return Glyph::Rest32;
        case 2: return Glyph::Rest16;
        case 4: return Glyph::Rest8;
        case 8: return Glyph::RestQuarter;
        case 16: return Glyph::RestHalf;
        default: return Glyph::RestWhole;
    }
}

int restposition(int length) { return length == scorebarlength ? 6 : 4; }

double accidentalx(const NoteMark& mark) {
    const GlyphBox box = glyphbox(accidentalglyph(mark.accidental));
    const double clear = accidentalgap + (hasledger(mark.position) ? ledgerreach : 0);
    return -clear - box.right();
}

double stemx(const NoteMark& mark) { return mark.stemup ? headwidth - stemwidth / 2 : stemwidth / 2; }

Glyph flagglyph(const NoteMark& mark) {
    if (mark.beams == 2) return mark.stemup ? Glyph::FlagUp16 : Glyph::FlagDown16;
    return mark.stemup ? Glyph::FlagUp32 : Glyph::FlagDown32;
}

Reach reachof(const ScoreEvent& event, const NoteMark& mark) {
    if (mark.rest) {
        const GlyphBox box = glyphbox(restglyph(event.length));
        return {-box.left, box.right()};
    }
    Reach reach{0, headwidth};
    if (hasledger(mark.position)) reach = {ledgerreach, headwidth + ledgerreach};
    if (mark.accidental != NoteMark::Accidental::None)
        reach.left =
            std::max(reach.left, -(accidentalx(mark) + glyphbox(accidentalglyph(mark.accidental)).left));
    if (mark.flagged)
        reach.right = std::max(reach.right, stemx(mark) - stemwidth / 2 + glyphbox(flagglyph(mark)).right());
    return reach;
}
}  // namespace engraving

namespace {
using namespace engraving;

// The room an event of a length would have for its time alone, before its signs ask for
// more: longer values more, but less than in proportion, as engravers space them.
double idealroom(int length) {
    switch (length) {
        case 1: return 1.8;
        case 2: return 2.5;
        case 4: return 3.2;
        case 8: return 4.0;
        default: return 5.2;
    }
}
constexpr double barlead = 1.2;     // at least from a bar line to the first head
constexpr double wholebar = 8;      // a bar of one whole rest
constexpr double leastscale = 1.0;  // bars are never squeezed
constexpr double mostscale = 1.6;   // the last system is stretched no more than this

// How far above the top line and below the bottom line a bar's signs reach, in spaces.
std::pair<double, double> barreach(const std::vector<ScoreEvent>& events,
                                   const std::vector<NoteMark>& marks) {
    double high = 8, low = 0;  // staff positions
    for (std::size_t i = 0; i < events.size(); ++i) {
        const NoteMark& mark = marks[i];
        if (mark.rest) continue;
        double top = mark.position + 1.2, bottom = mark.position - 1.2;
        if (mark.accidental != NoteMark::Accidental::None) {
            const GlyphBox box = glyphbox(accidentalglyph(mark.accidental));
            top = std::max(top, mark.position - 2 * box.top);
            bottom = std::min(bottom, mark.position - 2 * box.bottom());
        }
        top = std::max(top, mark.stemtip + 0.5);
        bottom = std::min(bottom, mark.stemtip - 0.5);
        high = std::max(high, top), low = std::min(low, bottom);
    }
    return {(high - 8) / 2, -low / 2};
}
}  // namespace

ScoreFlow::ScoreFlow(const EngravedScore& engraved, double width)
    : fifths_(std::abs(engraved.score.key.fifths)) {
    const Score& score = engraved.score;
    const std::size_t bars = std::max<std::size_t>(score.bars.size(), 1);
    // Each bar as narrow as its signs allow: a head after another by the room its time asks
    // for, or more where the signs of the two would come closer than signgap.
    std::vector<double> natural(bars, wholebar);
    offsets_.assign(bars, {});
    for (std::size_t bar = 0; bar < score.bars.size(); ++bar) {
        const std::vector<ScoreEvent>& events = score.bars[bar];
        const std::vector<NoteMark>& marks = engraved.marks[bar];
        std::vector<double>& offsets = offsets_[bar];
        offsets.resize(events.size());
        if (events.size() == 1 && events[0].length == scorebarlength) {
            offsets[0] = (wholebar - glyphbox(Glyph::RestWhole).width) / 2;
            continue;
        }
        double x = 0;
        Reach before{};
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Reach reach = reachof(events[i], marks[i]);
            x = i == 0 ? std::max(barlead, reach.left + 2 * signgap)
                       : x + std::max(idealroom(events[i - 1].length), before.right + signgap + reach.left);
            offsets[i] = x;
            before = reach;
        }
        natural[bar] = events.empty()
                           ? wholebar
                           : x + std::max(idealroom(events.back().length), before.right + 2 * signgap);
    }
    // The last bar holds the final bar line too.
    natural[bars - 1] += finalgap + finalthick;
    // Whole bars to each system, as many as fit; then stretched to the width.
    barx_.assign(bars, 0);
    barwidth_.assign(bars, 0);
    barsystem_.assign(bars, 0);
    double scale = mostscale;
    for (std::size_t bar = 0; bar < bars;) {
        System system;
        system.firstbar = bar;
        const std::size_t index = systems_.size();
        systems_.push_back(system);
        const double start = margin + header(index);
        const double room = width - margin - start;
        double used = 0;
        std::size_t end = bar;
        while (end < bars && (end == bar || used + natural[end] <= room)) used += natural[end++];
        const double fill = room / used;
        scale = std::max(leastscale, end < bars ? fill : std::min(fill, scale));
        double x = start;
        for (std::size_t each = bar; each < end; ++each) {
            barx_[each] = x;
            barwidth_[each] = natural[each] * scale;
            barsystem_[each] = index;
            const bool wholerest = each < score.bars.size() && score.bars[each].size() == 1 &&
                                   score.bars[each][0].length == scorebarlength;
            if (wholerest)
                offsets_[each][0] = (barwidth_[each] - glyphbox(Glyph::RestWhole).width) / 2;
            else
                for (double& offset : offsets_[each]) offset *= scale;
            x += barwidth_[each];
        }
        width_ = std::max(width_, x + margin);
        bar = end;
    }
    // Each system as high as its signs reach, at least the staff's room above and below.
    double top = 0;
    for (std::size_t index = 0; index < systems_.size(); ++index) {
        System& system = systems_[index];
        double above = 0, below = 0;
        const auto [first, last] = barsof(index);
        for (std::size_t bar = first; bar < last && bar < score.bars.size(); ++bar) {
            const auto [up, down] = barreach(score.bars[bar], engraved.marks[bar]);
            above = std::max(above, up), below = std::max(below, down);
        }
        // The first system holds the metronome mark above its staff too.
        system.above = std::max(staffroom, above + 1.5 + (index == 0 ? 3 : 0));
        system.height = system.above + 4 + std::max(staffroom, below + 1.5);
        system.top = top;
        top += system.height;
    }
}

double ScoreFlow::header(std::size_t system) const {
    return clefwidth + signaturestep * fifths_ + 0.5 + (system == 0 ? timewidth : 0);
}

std::pair<std::size_t, std::size_t> ScoreFlow::barsof(std::size_t system) const {
    return {systems_[system].firstbar,
            system + 1 < systems_.size() ? systems_[system + 1].firstbar : barx_.size()};
}

double ScoreFlow::systemend(std::size_t system) const {
    const std::size_t last = barsof(system).second - 1;
    return barx_[last] + barwidth_[last];
}

std::pair<std::size_t, std::size_t> ScoreFlow::barsbetween(double top, double bottom) const {
    // The first system whose bottom is below `top`, to the last whose top is above `bottom`.
    auto below = [](const System& system, double at) { return system.top + system.height <= at; };
    const auto first = std::lower_bound(systems_.begin(), systems_.end(), top, below);
    auto last = first;
    while (last != systems_.end() && last->top < bottom) ++last;
    if (first == systems_.end() || first == last) return {barx_.size(), barx_.size()};
    const std::size_t from = std::size_t(first - systems_.begin()), to = std::size_t(last - systems_.begin());
    return {barsof(from).first, barsof(to - 1).second};
}

bool ScoreFlow::hit(const Score& score, double x, double y, EventAt& found) const {
    if (y < 0 || y >= height()) return false;
    auto below = [](const System& system, double at) { return system.top + system.height <= at; };
    const std::size_t system =
        std::size_t(std::lower_bound(systems_.begin(), systems_.end(), y, below) - systems_.begin());
    if (system >= systems_.size()) return false;
    const auto [first, last] = barsof(system);
    if (x < barx_[first] - 1 || x > systemend(system)) return false;
    std::size_t bar = first;
    while (bar + 1 < last && barx_[bar + 1] <= x) ++bar;
    if (bar >= score.bars.size() || score.bars[bar].empty()) return false;
    // The last event whose head begins left of the point, or a little right of it.
    const std::vector<double>& offsets = offsets_[bar];
    std::size_t best = 0;
    for (std::size_t index = 0; index < offsets.size(); ++index)
        if (barx_[bar] + offsets[index] - 0.8 <= x) best = index;
    found = {bar, best};
    return true;
}
