#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scorelayout.h"

// Every sign of a system of the score as it is drawn: glyphs at their origins, lines, filled
// boxes, ties and texts, in staff spaces from the flow's (0, 0), y down. The view, the printout
// and the PDF draw these and nothing else, so that what a test finds here is what is drawn.

struct SignBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const SignBox& other, double by = 1e-6) const {
        return left + by < other.right && other.left + by < right && top + by < other.bottom &&
               other.top + by < bottom;
    }
};

struct ScoreSign {
    enum class Kind { Glyph, Line, Fill, Tie, Text } kind = Kind::Glyph;
    // What it is, for the tests of its place and for what a highlighted column redraws.
    enum class Role {
        Staff,
        BarLine,
        Clef,
        Signature,
        Time,
        Tempo,
        Head,
        Accidental,
        Ledger,
        Stem,
        Flag,
        Beam,
        Rest,
        Tie
    } role = Role::Staff;
    Glyph glyph = Glyph::Head;
    double scale = 1;
    double x = 0, y = 0;    // a glyph's origin; a line's or a tie's start; a fill's or a text's top left
    double x2 = 0, y2 = 0;  // a line's or a tie's end; a fill's or a text's bottom right
    double thickness = 0;   // a line's; a tie's bend at its middle (negative: up)
    std::string text;       // a text's, UTF-8
    std::size_t bar = 0;
    int event = -1;  // the event of its bar it belongs to; -1 for the staff's own

    SignBox box() const;
};

// The signs of one system: its staff, clef, signature (and on the first system the time
// signature and the metronome mark), its bar lines (a final bar line after the last bar),
// and every event of its bars.
std::vector<ScoreSign> systemsigns(const EngravedScore& score, const ScoreFlow& flow, std::size_t system);

// The metronome mark's text after its note: "= 150".
std::string metronometext(double perminute);
