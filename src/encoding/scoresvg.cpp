#include "scoresvg.h"

#include <algorithm>
#include <cstdio>

#include "utf8.h"
#include "xmlwriter.h"

namespace {
// A coordinate in staff spaces, to a thousandth.
std::string number(double value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.3f", value);
    std::string text(digits);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string escaped(std::string_view text) {
    std::string out;
    xmlescape(out, text, false);
    return out;
}

std::string glyphtext(Glyph glyph) {
    std::string out;
    appendutf8(out, glyphcode(glyph));
    return out;
}

void write(std::string& out, const ScoreSign& sign) {
    std::string owner;
    if (sign.event >= 0)
        owner = " data-bar=\"" + std::to_string(sign.bar) + "\" data-event=\"" + std::to_string(sign.event) +
                "\"";
    switch (sign.kind) {
        case ScoreSign::Kind::Glyph:
            // Four staff spaces to the em: the height of the staff.
            out += "<text class=\"m\" x=\"" + number(sign.x) + "\" y=\"" + number(sign.y) +
                   "\" font-size=\"" + number(4 * sign.scale) + "\"" + owner + ">" +
                   escaped(glyphtext(sign.glyph)) + "</text>";
            return;
        case ScoreSign::Kind::Line:
            out += "<line x1=\"" + number(sign.x) + "\" y1=\"" + number(sign.y) + "\" x2=\"" +
                   number(sign.x2) + "\" y2=\"" + number(sign.y2) + "\" stroke-width=\"" +
                   number(sign.thickness) + "\"" + owner + "/>";
            return;
        case ScoreSign::Kind::Fill: {
            const SignBox box = sign.box();
            out += "<rect x=\"" + number(box.left) + "\" y=\"" + number(box.top) + "\" width=\"" +
                   number(box.right - box.left) + "\" height=\"" + number(box.bottom - box.top) + "\"" +
                   owner + "/>";
            return;
        }
        case ScoreSign::Kind::Tie: {
            // As the desktop draws it: a crescent of two curves with the same ends.
            const double reach = (sign.x2 - sign.x) * 0.25, bend = sign.thickness;
            out += "<path d=\"M" + number(sign.x) + " " + number(sign.y) + "C" + number(sign.x + reach) +
                   " " + number(sign.y + bend) + " " + number(sign.x2 - reach) + " " +
                   number(sign.y2 + bend) + " " + number(sign.x2) + " " + number(sign.y2) + "C" +
                   number(sign.x2 - reach) + " " + number(sign.y2 + bend * 0.67) + " " +
                   number(sign.x + reach) + " " + number(sign.y + bend * 0.67) + " " + number(sign.x) + " " +
                   number(sign.y) + "Z\"" + owner + "/>";
            return;
        }
        case ScoreSign::Kind::Text: {
            const SignBox box = sign.box();
            out += "<text class=\"t\" x=\"" + number(box.left) + "\" y=\"" + number(box.bottom) +
                   "\" font-size=\"" + number((box.bottom - box.top) * 0.8) + "\"" + owner + ">" +
                   escaped(sign.text) + "</text>";
            return;
        }
    }
}
}  // namespace

std::string scoresvg(const EngravedScore& score, double widthspaces, const std::string& musicfamily) {
    const ScoreFlow flow(score, std::max(widthspaces, 20.0));
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(flow.width()) +
                      " " + number(flow.height()) + "\" fill=\"currentColor\" stroke=\"currentColor\">";
    out += "<style>.m{font-family:\"" + escaped(musicfamily) +
           "\";stroke:none}.t{font-family:\"DejaVu Sans\",sans-serif;stroke:none}"
           "path,rect{stroke:none}</style>";
    for (std::size_t system = 0; system < flow.systems(); ++system) {
        for (const ScoreSign& sign : systemsigns(score, flow, system)) write(out, sign);
    }
    out += "</svg>";
    return out;
}
