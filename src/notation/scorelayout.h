#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "glyphs.h"
#include "perform/rendition.h"
#include "score.h"

// How a score is drawn on staves, in staff spaces (the distance between two staff lines), so
// that any size and scale only multiplies it. No drawing here: what a note looks like and
// where it goes, for the view, the printout and their tests.

// A note or rest as engraved.
struct NoteMark {
    bool rest = true;
    // The staff position of its head: 0 the bottom line, 1 the space above it, 8 the top line.
    int position = 4;
    // The accidental written before it: none, or the one its spelling needs against the
    // signature and the notes before it in the bar.
    enum class Accidental {
        None,
        DoubleFlat,
        Flat,
        Natural,
        Sharp,
        DoubleSharp
    } accidental = Accidental::None;
    bool stemup = true;
    // The staff position at which the stem ends; the notes of a beamed group share it.
    double stemtip = 0;
    int beams = 2;         // 2 for a sixteenth, 3 for a thirty-second: beams or flags
    int joinnext = 0;      // beams drawn on to the next note of its group
    bool flagged = false;  // a note alone in its beat: flags instead of beams
    // A thirty-second among sixteenths: its third beam is a stub, to the right when the
    // group goes on after it, else to the left.
    bool stub = false;
    bool stubright = true;
};

// Every event of the score as engraved, bar by bar (the same shape as Score::bars).
std::vector<std::vector<NoteMark>> engrave(const Score& score);

// The staff position of a spelled pitch under `clef`.
int staffposition(const Spelling& spelling, Clef clef);
// The staff positions of the signature's sharps (fifths > 0) or flats, in the order written.
std::vector<int> signaturepositions(int fifths, Clef clef);
// The ledger lines a head at `position` needs: the positions of the lines, nearest first.
std::vector<int> ledgerlines(int position);
inline bool hasledger(int position) { return position <= -2 || position >= 10; }

// A score with its engraving and tempo: what the view, the printout and the PDF draw.
struct EngravedScore {
    Score score;
    std::vector<std::vector<NoteMark>> marks;
    std::size_t characters = 0;  // the text's length
    double perminute = 150;      // quarter notes a minute, for the metronome mark
    const std::vector<EventAt>& events() const { return score.events; }
};
// The text's score, as Go! plays it in `tuning` at `tempopercent`, spelled in the key of
// `scale`, engraved.
EngravedScore engraved(const std::u16string& text, const Tuning& tuning, Mode scale, int tempopercent = 100);
inline EngravedScore engraved(const Rendition& rendition) {
    return engraved(rendition.text, rendition.tuning, rendition.scale, rendition.tempopercent);
}

// The glyphs and offsets of one event's signs, from its head's left edge (x) and in staff
// positions (y), shared by the spacing and the drawing.
namespace engraving {
inline constexpr double headwidth = 1.304;
inline constexpr double stemwidth = 0.13;
inline constexpr double staffline = 0.11;
inline constexpr double ledgerreach = 0.4;    // a ledger line's length beyond the head, each side
inline constexpr double accidentalgap = 0.2;  // between an accidental and its head (or ledger line)
inline constexpr double signgap = 0.35;       // at least between the signs of two events
inline constexpr double beamthickness = 0.48;
inline constexpr double beamgap = 0.75;  // from one beam to the next
inline constexpr double finalgap = 0.3;  // between the thin and the thick line that end the score
inline constexpr double finalthick = 0.5;
Glyph accidentalglyph(NoteMark::Accidental accidental);
Glyph restglyph(int length);
// The rest's origin: the middle line, the fourth for a whole rest that hangs from it.
int restposition(int length);
// Where an accidental's origin goes, from the head's left edge.
double accidentalx(const NoteMark& mark);
// The stem's x from the head's left edge.
double stemx(const NoteMark& mark);
Glyph flagglyph(const NoteMark& mark);
// How far an event's signs reach left and right of its head's left edge.
struct Reach {
    double left = 0, right = 0;
};
Reach reachof(const ScoreEvent& event, const NoteMark& mark);
}  // namespace engraving

// The score flowing in systems across a width: as many whole bars in each as fit, each bar
// as wide as its notes and signs need (no two touch), the systems stretched to the width.
// A bar wider than the width is drawn whole: the flow is then wider than asked for. The text's
// line breaks are thirty-seconds of time like any other character, so the music flows on
// across them, as it is heard.
class ScoreFlow {
public:
    // The spacing, in staff spaces.
    static constexpr double margin = 1.5;  // left and right of every system
    static constexpr double clefwidth = 3.5;
    static constexpr double signaturestep = 1.25;  // per sharp or flat
    static constexpr double timewidth = 2.6;       // the time signature and the room after it
    static constexpr double staffroom = 6;         // at least above and below the staff

    ScoreFlow(const EngravedScore& score, double width);

    std::size_t systems() const { return systems_.size(); }
    std::size_t firstbar(std::size_t system) const { return systems_[system].firstbar; }
    // The bars of a system, [first, last).
    std::pair<std::size_t, std::size_t> barsof(std::size_t system) const;
    std::size_t systemof(std::size_t bar) const { return barsystem_[bar]; }
    double systemtop(std::size_t system) const { return systems_[system].top; }
    double systemheight(std::size_t system) const { return systems_[system].height; }
    double height() const { return systems_.back().top + systems_.back().height; }
    // The widest system's end with the margin after it: the width the score needs.
    double width() const { return width_; }
    // The width the clef, the signature and (on the first system) the time take.
    double header(std::size_t system) const;
    // The y of a staff position on a system.
    double y(std::size_t system, double position) const {
        return systems_[system].top + systems_[system].above + (8 - position) / 2;
    }
    // Where a bar begins (its left bar line, or the header's end), and its width.
    double barx(std::size_t bar) const { return barx_[bar]; }
    double barwidth(std::size_t bar) const { return barwidth_[bar]; }
    // The x of an event's head (its left edge; a rest's origin).
    double headx(EventAt event) const { return barx_[event.bar] + offsets_[event.bar][event.index]; }
    // Where the last bar of a system ends.
    double systemend(std::size_t system) const;

    // The bars a band of height [top, bottom) shows, as [first, last).
    std::pair<std::size_t, std::size_t> barsbetween(double top, double bottom) const;
    // The event nearest to a point, or none when the point lies beside every bar.
    bool hit(const Score& score, double x, double y, EventAt& found) const;

private:
    struct System {
        std::size_t firstbar = 0;
        double top = 0, above = staffroom, height = 2 * staffroom + 4;
    };
    int fifths_;
    std::vector<System> systems_;
    std::vector<std::size_t> barsystem_;
    std::vector<double> barx_, barwidth_;
    std::vector<std::vector<double>> offsets_;  // each event's head from its bar's start
    double width_ = 0;
};
