#include "musicxmlbytes.h"

#include <cstdio>

#include "notation/scorelayout.h"
#include "perform/tune.h"
#include "xmlwriter.h"

namespace {
// Eight divisions a quarter: a thirty-second is one.
constexpr int divisions = scorebeatlength;

const char* notetype(int length) {
    switch (length) {
        case 1: return "32nd";
        case 2: return "16th";
        case 4: return "eighth";
        case 8: return "quarter";
        case 16: return "half";
        default: return "whole";
    }
}

const char* accidentalof(int alter) {
    switch (alter) {
        case -2: return "flat-flat";
        case -1: return "flat";
        case 1: return "sharp";
        case 2: return "double-sharp";
        default: return "natural";
    }
}

void writeempty(XmlWriter& xml, std::string_view name, std::string_view attribute, std::string_view value) {
    xml.empty(name);
    xml.attribute(attribute, value);
}

// A tie's start or stop: `element` is "tie" (the sound) or "tied" (the drawing).
void writeties(XmlWriter& xml, const ScoreEvent& event, std::string_view element) {
    if (event.tiedfrom) writeempty(xml, element, "type", "stop");
    if (event.tiedto) writeempty(xml, element, "type", "start");
}

void writeclef(XmlWriter& xml, Clef clef) {
    xml.start("clef");
    const bool treble = clef == Clef::Treble || clef == Clef::TrebleOctaveDown;
    xml.textelement("sign", treble ? "G" : "F");
    xml.textelement("line", treble ? "2" : "4");
    if (clef == Clef::TrebleOctaveDown || clef == Clef::BassOctaveDown)
        xml.textelement("clef-octave-change", "-1");
    xml.end();
}

// Each beam level of a note: begin, continue or end as the engraving joins it to its
// neighbours, or a hook for a thirty-second's stub.
void writebeams(XmlWriter& xml, const std::vector<NoteMark>& marks, std::size_t index) {
    const NoteMark& mark = marks[index];
    if (mark.flagged) return;
    const int before = index > 0 ? marks[index - 1].joinnext : 0;
    for (int level = 1; level <= mark.beams; ++level) {
        const bool back = before >= level, on = mark.joinnext >= level;
        const char* value = back && on ? "continue" : on ? "begin" : back ? "end" : nullptr;
        if (!value && mark.stub && level == mark.beams)
            value = mark.stubright ? "forward hook" : "backward hook";
        if (!value) continue;
        xml.start("beam");
        xml.attribute("number", std::to_string(level));
        xml.text(value);
        xml.end();
    }
}

void writenote(XmlWriter& xml, const ScoreEvent& event, const std::vector<NoteMark>& marks,
               std::size_t index) {
    const NoteMark& mark = marks[index];
    xml.start("note");
    const bool wholebar = event.midinote < 0 && event.length == scorebarlength;
    if (event.midinote < 0) {
        xml.empty("rest");
        if (wholebar) xml.attribute("measure", "yes");
    } else {
        xml.start("pitch");
        xml.textelement("step", std::string(1, static_cast<char>(event.spelling.step)));
        if (event.spelling.alter != 0) xml.textelement("alter", std::to_string(event.spelling.alter));
        xml.textelement("octave", std::to_string(event.spelling.octave));
        xml.end();
    }
    xml.textelement("duration", std::to_string(event.length));
    writeties(xml, event, "tie");
    xml.textelement("voice", "1");
    xml.textelement("type", notetype(event.length));
    if (event.midinote >= 0) {
        // The accidental the engraving writes: where the note differs from the signature or
        // from the same note before it in the bar, not on the second half of a tie.
        if (mark.accidental != NoteMark::Accidental::None)
            xml.textelement("accidental", accidentalof(event.spelling.alter));
        writebeams(xml, marks, index);
        if (event.tiedfrom || event.tiedto) {
            xml.start("notations");
            writeties(xml, event, "tied");
            xml.end();
        }
    }
    xml.end();
}
// A number in at most six significant digits, without trailing zeros.
std::string shortest(double value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6g", value);
    return digits;
}
}  // namespace

std::string musicxmlbytes(const std::u16string& text, const Tuning& tuning, Mode scale,
                          const std::string& title, int tempopercent, const ScorePart& part) {
    const Score score = scoreof(text, tuning, scale);
    const std::vector<std::vector<NoteMark>> marks = engrave(score);
    XmlWriter xml;
    xml.startdocument(
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">");
    xml.start("score-partwise");
    xml.attribute("version", "4.0");
    xml.start("work");
    xml.textelement("work-title", title);
    xml.end();
    xml.start("identification");
    xml.start("encoding");
    xml.textelement("software", "zirpeleditor");
    xml.end();
    xml.end();
    // The part is named after its instrument, which a notation program prints beside the staff.
    xml.start("part-list");
    xml.start("score-part");
    xml.attribute("id", "P1");
    xml.textelement("part-name", part.name);
    xml.start("score-instrument");
    xml.attribute("id", "P1-I1");
    xml.textelement("instrument-name", part.name);
    xml.end();
    xml.start("midi-instrument");
    xml.attribute("id", "P1-I1");
    xml.textelement("midi-channel", "1");
    if (part.bank > 0) xml.textelement("midi-bank", std::to_string(part.bank + 1));
    xml.textelement("midi-program",
                    std::to_string(part.program + 1));  // counted from 1
    xml.end();
    xml.end();
    xml.end();

    xml.start("part");
    xml.attribute("id", "P1");
    // A letter step is a sixteenth: 100 ms at the plain tempo, a quarter every 400 ms.
    const double perminute = 60'000.0 / (4 * 100.0) * clamptempo(tempopercent) / plaintempo;
    for (std::size_t number = 0; number < score.bars.size(); ++number) {
        xml.start("measure");
        xml.attribute("number", std::to_string(number + 1));
        if (number == 0) {
            xml.start("attributes");
            xml.textelement("divisions", std::to_string(divisions));
            xml.start("key");
            xml.textelement("fifths", std::to_string(score.key.fifths));
            // Chromatic and Whole Tone have no mode.
            xml.textelement("mode", !score.key.tonal ? "none" : score.key.minor ? "minor" : "major");
            xml.end();
            xml.start("time");
            xml.textelement("beats", "4");
            xml.textelement("beat-type", "4");
            xml.end();
            writeclef(xml, score.clef);
            xml.end();
            xml.start("direction");
            xml.attribute("placement", "above");
            xml.start("direction-type");
            xml.start("metronome");
            xml.textelement("beat-unit", "quarter");
            xml.textelement("per-minute", shortest(perminute));
            xml.end();
            xml.end();
            writeempty(xml, "sound", "tempo", shortest(perminute));
            xml.end();
        }
        for (std::size_t index = 0; index < score.bars[number].size(); ++index)
            writenote(xml, score.bars[number][index], marks[number], index);
        if (number + 1 == score.bars.size()) {
            // The end: a thin and a thick line.
            xml.start("barline");
            xml.attribute("location", "right");
            xml.textelement("bar-style", "light-heavy");
            xml.end();
        }
        xml.end();
    }
    xml.end();
    xml.end();
    xml.enddocument();
    return xml.bytes();
}
