#include "scorelayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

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
        const std::size_t key = std::size_t(std::clamp(diatonicnumber(event.spelling), 0, int(altered.size()) - 1));
        const int now = altered[key] != unaltered ? altered[key] : signaturealter(event.spelling.step, fifths);
        // A note tied over the bar line keeps the accidental it had before the line.
        if (event.spelling.alter != now && !event.tiedfrom) {
            mark.accidental = event.spelling.alter < 0   ? NoteMark::Accidental::Flat
                              : event.spelling.alter > 0 ? NoteMark::Accidental::Sharp
                                                         : NoteMark::Accidental::Natural;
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

std::vector<EventAt> eventsbycharacter(const Score& score, std::size_t characters) {
    std::vector<EventAt> found(characters);
    std::vector<bool> seen(characters, false);
    for (std::size_t bar = 0; bar < score.bars.size(); ++bar) {
        for (std::size_t index = 0; index < score.bars[bar].size(); ++index) {
            const std::size_t character = score.bars[bar][index].character;
            if (character < characters && !seen[character]) {
                seen[character] = true;
                found[character] = {bar, index};
            }
        }
    }
    return found;
}

ScoreFlow::ScoreFlow(std::size_t bars, int fifths, double width) : bars_(std::max<std::size_t>(bars, 1)), fifths_(std::abs(fifths)) {
    const double room = width - 2 * margin - header();
    perSystem_ = std::size_t(std::max(1.0, std::floor(room / barwidth)));
    barwidth_ = std::max(barwidth, room / double(perSystem_));
    step_ = (barwidth_ - barlead - bartail) / scorebarlength;
}

double ScoreFlow::barx(std::size_t bar) const {
    return margin + header() + double(bar % perSystem_) * barwidth_;
}

double ScoreFlow::systemend(std::size_t system) const {
    const std::size_t last = std::min(bars_, (system + 1) * perSystem_) - 1;
    return barx(last) + barwidth_;
}

std::pair<std::size_t, std::size_t> ScoreFlow::barsbetween(double top, double bottom) const {
    const double first = std::clamp(std::floor(top / systemheight), 0.0, double(systems()));
    const double last = std::clamp(std::ceil(bottom / systemheight), first, double(systems()));
    return {std::min(bars_, std::size_t(first) * perSystem_), std::min(bars_, std::size_t(last) * perSystem_)};
}

bool ScoreFlow::hit(const Score& score, double x, double y, EventAt& found) const {
    if (y < 0 || y >= height()) return false;
    const std::size_t system = std::size_t(y / systemheight);
    const double left = margin + header();
    if (x < left - barlead) return false;
    const std::size_t inSystem = std::min(perSystem_ - 1, std::size_t(std::max(0.0, (x - left) / barwidth_)));
    const std::size_t bar = system * perSystem_ + inSystem;
    if (bar >= score.bars.size() || x > systemend(system)) return false;
    const std::vector<ScoreEvent>& events = score.bars[bar];
    if (events.empty()) return false;
    // The head whose thirty-seconds the point lies in (a head sits at the start of its time,
    // so half a thirty-second to its left still counts as it).
    const double at = (x - barx(bar) - barlead) / step_ + 0.5;
    std::size_t best = 0;
    for (std::size_t index = 0; index < events.size(); ++index)
        if (events[index].start <= at) best = index;
    found = {bar, best};
    return true;
}
