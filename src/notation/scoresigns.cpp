#include "scoresigns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using namespace engraving;
using Role = ScoreSign::Role;

constexpr double cleflead = 0.6;      // from the system's start to the clef
constexpr double stemfromhead = 0.4;  // staff positions from the head's middle to the stem's foot

// The metronome mark's size: a quarter note and a text beside it, in spaces.
constexpr double tempohead = 0.75;  // the head's scale
constexpr double tempostem = 2.6;
constexpr double temponote = 1.5;   // from the note to the text
constexpr double tempotext = 1.8;   // the text's height
constexpr double tempochar = 0.95;  // the room a character of the text is given

class Builder {
public:
    Builder(const EngravedScore& score, const ScoreFlow& flow, std::size_t system)
        : score_(score), flow_(flow), system_(system) {}

    std::vector<ScoreSign> build() {
        staff();
        const auto [first, last] = flow_.barsof(system_);
        for (std::size_t bar = first; bar < last && bar < score_.score.bars.size(); ++bar) {
            barline(bar);
            for (std::size_t index = 0; index < score_.score.bars[bar].size(); ++index) event({bar, index});
        }
        if (system_ == 0) tempo();
        return std::move(signs_);
    }

private:
    double y(double position) const { return flow_.y(system_, position); }

    ScoreSign& add(ScoreSign::Kind kind, Role role, std::size_t bar = 0, int event = -1) {
        ScoreSign& sign = signs_.emplace_back();
        sign.kind = kind;
        sign.role = role;
        sign.bar = bar;
        sign.event = event;
        return sign;
    }
    void glyph(Role role, Glyph glyph, double x, double y, std::size_t bar = 0, int event = -1,
               double scale = 1) {
        ScoreSign& sign = add(ScoreSign::Kind::Glyph, role, bar, event);
        sign.glyph = glyph;
        sign.x = x, sign.y = y, sign.scale = scale;
    }
    void line(Role role, double x, double y, double x2, double y2, double thickness, std::size_t bar = 0,
              int event = -1) {
        ScoreSign& sign = add(ScoreSign::Kind::Line, role, bar, event);
        sign.x = x, sign.y = y, sign.x2 = x2, sign.y2 = y2, sign.thickness = thickness;
    }
    void fill(Role role, double left, double top, double right, double bottom, std::size_t bar = 0,
              int event = -1) {
        ScoreSign& sign = add(ScoreSign::Kind::Fill, role, bar, event);
        sign.x = left, sign.y = top, sign.x2 = right, sign.y2 = bottom;
    }

    void staff() {
        const Score& score = score_.score;
        const double left = ScoreFlow::margin, right = flow_.systemend(system_);
        for (int position = 0; position <= 8; position += 2)
            line(Role::Staff, left, y(position), right, y(position), staffline);
        line(Role::BarLine, left, y(0), left, y(8), staffline);
        const bool bass = score.clef == Clef::Bass || score.clef == Clef::BassOctaveDown;
        const double clefx = left + cleflead;
        glyph(Role::Clef, bass ? Glyph::FClef : Glyph::GClef, clefx, y(bass ? 6 : 2));
        if (score.clef == Clef::TrebleOctaveDown || score.clef == Clef::BassOctaveDown)
            glyph(Role::Clef, Glyph::Eight, clefx + (bass ? 0.8 : 0.9), y(bass ? -1.5 : -4.5), 0, -1, 0.45);
        const std::vector<int> signature = signaturepositions(score.key.fifths, score.clef);
        for (std::size_t i = 0; i < signature.size(); ++i)
            glyph(Role::Signature, score.key.fifths > 0 ? Glyph::Sharp : Glyph::Flat,
                  left + ScoreFlow::clefwidth + ScoreFlow::signaturestep * double(i), y(signature[i]));
        if (system_ == 0) {
            // 4/4: one four between the top line and the middle, one below it.
            const double timex =
                left + ScoreFlow::clefwidth + ScoreFlow::signaturestep * double(signature.size()) + 0.3;
            glyph(Role::Time, Glyph::Four, timex, y(4));
            glyph(Role::Time, Glyph::Four, timex, y(0));
        }
    }

    void barline(std::size_t bar) {
        const double x = flow_.barx(bar) + flow_.barwidth(bar);
        // The score ends with a thin and a thick line, the thick one where the staff ends.
        if (bar + 1 == score_.score.bars.size()) {
            line(Role::BarLine, x - finalthick - finalgap, y(0), x - finalthick - finalgap, y(8), staffline,
                 bar);
            fill(Role::BarLine, x - finalthick, y(8), x, y(0), bar);
            return;
        }
        line(Role::BarLine, x, y(0), x, y(8), staffline, bar);
    }

    void event(EventAt at) {
        const ScoreEvent& played = score_.score.bars[at.bar][at.index];
        const NoteMark& mark = score_.marks[at.bar][at.index];
        const double x = flow_.headx(at);
        const int event = int(at.index);
        if (mark.rest) {
            glyph(Role::Rest, restglyph(played.length), x, y(restposition(played.length)), at.bar, event);
            return;
        }
        for (const int ledger : ledgerlines(mark.position))
            line(Role::Ledger, x - ledgerreach, y(ledger), x + headwidth + ledgerreach, y(ledger), staffline,
                 at.bar, event);
        glyph(Role::Head, Glyph::Head, x, y(mark.position), at.bar, event);
        if (mark.accidental != NoteMark::Accidental::None)
            glyph(Role::Accidental, accidentalglyph(mark.accidental), x + accidentalx(mark), y(mark.position),
                  at.bar, event);
        const double stem = x + stemx(mark);
        line(Role::Stem, stem, y(mark.position + (mark.stemup ? stemfromhead : -stemfromhead)), stem,
             y(mark.stemtip), stemwidth, at.bar, event);
        if (mark.flagged) {
            glyph(Role::Flag, flagglyph(mark), stem - stemwidth / 2, y(mark.stemtip), at.bar, event);
        } else {
            // Beams, the outermost at the tip, each half a space thick.
            const double towardhead = mark.stemup ? -1 : 1;  // staff positions from the tip to the head
            auto beam = [&](int level, double from, double to) {
                const double outer = mark.stemtip + towardhead * 2 * beamgap * level;
                const double inner = outer + towardhead * 2 * beamthickness;
                fill(Role::Beam, from, y(std::max(outer, inner)), to, y(std::min(outer, inner)), at.bar,
                     event);
            };
            if (mark.joinnext > 0) {
                const EventAt next{at.bar, at.index + 1};
                const double nextstem = flow_.headx(next) + stemx(score_.marks[next.bar][next.index]);
                for (int level = 0; level < mark.joinnext; ++level)
                    beam(level, stem - stemwidth / 2, nextstem + stemwidth / 2);
            }
            if (mark.stub) {
                const double length = 1.0;
                beam(mark.beams - 1, mark.stubright ? stem - stemwidth / 2 : stem - length,
                     mark.stubright ? stem + length : stem + stemwidth / 2);
            }
        }
        if (played.tiedto) tie(at, false);
        if (played.tiedfrom && (at.index > 0 || flow_.barsof(system_).first != at.bar)) return;
        if (played.tiedfrom) tie(at, true);
    }

    // A tie from a note to the next, curved away from the stem; one begun on the system
    // before is drawn from the header.
    void tie(EventAt at, bool endonly) {
        const NoteMark& mark = score_.marks[at.bar][at.index];
        const double x = flow_.headx(at);
        // From beside the middle of one head to beside the middle of the next.
        double from = x + headwidth * 0.6, to = 0;
        if (endonly) {
            from = ScoreFlow::margin + flow_.header(system_) - 0.5;
            to = x + headwidth * 0.4;
        } else if (at.index + 1 < score_.score.bars[at.bar].size()) {
            to = flow_.headx({at.bar, at.index + 1}) + headwidth * 0.4;
        } else if (at.bar + 1 < score_.score.bars.size() && flow_.systemof(at.bar + 1) == system_) {
            to = flow_.headx({at.bar + 1, 0}) + headwidth * 0.4;
        } else {
            to = flow_.systemend(system_) + 0.3;
        }
        const double side = mark.stemup ? -1 : 1;  // in staff positions
        ScoreSign& sign = add(ScoreSign::Kind::Tie, Role::Tie, at.bar, int(at.index));
        sign.x = from, sign.x2 = to;
        sign.y = sign.y2 = y(mark.position + side * 1.4);
        sign.thickness = -side * std::clamp((to - from) * 0.2, 0.35, 0.8);
    }

    // Above the start of the first system: a quarter note = the tempo, above every sign
    // beneath it.
    void tempo() {
        const std::string text = metronometext(score_.perminute);
        const double left = ScoreFlow::margin + cleflead;
        const double textleft = left + tempohead * headwidth + temponote;
        const double right = textleft + tempochar * double(text.size());
        double base = y(8) - 1.0;
        for (const ScoreSign& sign : signs_) {
            const SignBox box = sign.box();
            if (sign.role != Role::Staff && box.right > left && box.left < right)
                base = std::min(base, box.top - 0.6);
        }
        base = std::max(base, flow_.systemtop(0) + tempostem + 0.6);
        glyph(Role::Tempo, Glyph::Head, left, base - 0.5, 0, -1, tempohead);
        const double stem = left + tempohead * (headwidth - stemwidth / 2);
        line(Role::Tempo, stem, base - 0.6, stem, base - tempostem, stemwidth * tempohead);
        ScoreSign& sign = add(ScoreSign::Kind::Text, Role::Tempo);
        sign.text = text;
        sign.x = textleft, sign.y = base - tempotext, sign.x2 = right, sign.y2 = base;
    }

    const EngravedScore& score_;
    const ScoreFlow& flow_;
    std::size_t system_;
    std::vector<ScoreSign> signs_;
};
}  // namespace

SignBox ScoreSign::box() const {
    switch (kind) {
        case Kind::Glyph: {
            const GlyphBox outline = glyphbox(glyph);
            return {x + outline.left * scale, y + outline.top * scale, x + outline.right() * scale,
                    y + outline.bottom() * scale};
        }
        case Kind::Line: {
            const double half = thickness / 2;
            return {std::min(x, x2) - half, std::min(y, y2) - half, std::max(x, x2) + half,
                    std::max(y, y2) + half};
        }
        case Kind::Tie: return {x, std::min(y, y + thickness), x2, std::max(y, y + thickness)};
        case Kind::Fill:
        case Kind::Text: break;
    }
    return {std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)};
}

std::vector<ScoreSign> systemsigns(const EngravedScore& score, const ScoreFlow& flow, std::size_t system) {
    return Builder(score, flow, system).build();
}

std::string metronometext(double perminute) {
    const double rounded = std::round(perminute * 10) / 10;
    char text[32];
    if (rounded == std::floor(rounded))
        std::snprintf(text, sizeof text, "= %d", int(rounded));
    else
        std::snprintf(text, sizeof text, "= %.1f", rounded);
    return text;
}
