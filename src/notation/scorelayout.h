#pragma once

#include <cstddef>
#include <vector>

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
    enum class Accidental { None, Flat, Natural, Sharp } accidental = Accidental::None;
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

// Which event plays a character: its bar and its place there.
struct EventAt {
    std::size_t bar = 0, index = 0;
    bool operator==(const EventAt&) const = default;
};
// For each of the score's `characters`, the first event it made.
std::vector<EventAt> eventsbycharacter(const Score& score, std::size_t characters);

// The score flowing in systems across a width: as many whole bars in each as fit, at least
// one, stretched to fill it. The text's line breaks are thirty-seconds of time like any other character, so the
// music flows on across them, as it is heard.
class ScoreFlow {
public:
    // The spacing, in staff spaces.
    static constexpr double margin = 1.5;          // left and right of every system
    static constexpr double clefwidth = 3.5;
    static constexpr double signaturestep = 1.1;   // per sharp or flat
    static constexpr double barlead = 2.2;         // from a bar line to the bar's first head
    static constexpr double thirtysecond = 1.2;    // from one head to the next, per thirty-second
    static constexpr double bartail = 0.4;
    static constexpr double barwidth = barlead + scorebarlength * thirtysecond + bartail;
    static constexpr double systemheight = 16;     // a staff with room for ledger lines and stems
    static constexpr double stafftop = 6;          // the top line, from the system's top

    ScoreFlow(std::size_t bars, int fifths, double width);

    std::size_t barspersystem() const { return perSystem_; }
    std::size_t systems() const { return (bars_ + perSystem_ - 1) / perSystem_; }
    double height() const { return double(systems()) * systemheight; }
    // The width the clef and the signature take at the start of each system.
    double header() const { return clefwidth + signaturestep * fifths_ + 1.0; }

    std::size_t systemof(std::size_t bar) const { return bar / perSystem_; }
    double systemtop(std::size_t system) const { return double(system) * systemheight; }
    // The y of a staff position on a system.
    double y(std::size_t system, double position) const { return systemtop(system) + stafftop + (8 - position) / 2; }
    // Where a bar begins (its left bar line, or the header's end).
    double barx(std::size_t bar) const;
    // A bar's width: the bars share out a system's whole width.
    double width() const { return barwidth_; }
    // The x of an event's head, by its start in the bar (thirty-seconds).
    double headx(std::size_t bar, int start) const { return barx(bar) + barlead + start * step_; }
    // Where the last bar of a system ends.
    double systemend(std::size_t system) const;

    // The bars a band of height [top, bottom) shows, as [first, last).
    std::pair<std::size_t, std::size_t> barsbetween(double top, double bottom) const;
    // The event nearest to a point, or none when the point lies beside every bar.
    bool hit(const Score& score, double x, double y, EventAt& found) const;

private:
    std::size_t bars_;
    int fifths_;
    std::size_t perSystem_ = 1;
    double barwidth_ = barwidth;
    double step_ = thirtysecond;  // per thirty-second, stretched with the bars
};
