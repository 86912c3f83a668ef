#include "musicxml.h"

#include <QXmlStreamWriter>
#include <map>

#include "notation/scorelayout.h"
#include "perform/tune.h"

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

void writeempty(QXmlStreamWriter& xml, const QString& name, const QString& attribute, const QString& value) {
    xml.writeEmptyElement(name);
    xml.writeAttribute(attribute, value);
}

// A tie's start or stop: `element` is "tie" (the sound) or "tied" (the drawing).
void writeties(QXmlStreamWriter& xml, const ScoreEvent& event, const QString& element) {
    if (event.tiedfrom) writeempty(xml, element, QStringLiteral("type"), QStringLiteral("stop"));
    if (event.tiedto) writeempty(xml, element, QStringLiteral("type"), QStringLiteral("start"));
}

void writeclef(QXmlStreamWriter& xml, Clef clef) {
    xml.writeStartElement(QStringLiteral("clef"));
    const bool treble = clef == Clef::Treble || clef == Clef::TrebleOctaveDown;
    xml.writeTextElement(QStringLiteral("sign"), treble ? QStringLiteral("G") : QStringLiteral("F"));
    xml.writeTextElement(QStringLiteral("line"), treble ? QStringLiteral("2") : QStringLiteral("4"));
    if (clef == Clef::TrebleOctaveDown || clef == Clef::BassOctaveDown)
        xml.writeTextElement(QStringLiteral("clef-octave-change"), QStringLiteral("-1"));
    xml.writeEndElement();
}

// Each beam level of a note: begin, continue or end as the engraving joins it to its
// neighbours, or a hook for a thirty-second's stub.
void writebeams(QXmlStreamWriter& xml, const std::vector<NoteMark>& marks, std::size_t index) {
    const NoteMark& mark = marks[index];
    if (mark.flagged) return;
    const int before = index > 0 ? marks[index - 1].joinnext : 0;
    for (int level = 1; level <= mark.beams; ++level) {
        const bool back = before >= level, on = mark.joinnext >= level;
        const char* value = back && on ? "continue" : on ? "begin" : back ? "end" : nullptr;
        if (!value && mark.stub && level == mark.beams)
            value = mark.stubright ? "forward hook" : "backward hook";
        if (!value) continue;
        xml.writeStartElement(QStringLiteral("beam"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(level));
        xml.writeCharacters(QString::fromLatin1(value));
        xml.writeEndElement();
    }
}

void writenote(QXmlStreamWriter& xml, const ScoreEvent& event, const std::vector<NoteMark>& marks,
               std::size_t index) {
    const NoteMark& mark = marks[index];
    xml.writeStartElement(QStringLiteral("note"));
    const bool wholebar = event.midinote < 0 && event.length == scorebarlength;
    if (event.midinote < 0) {
        xml.writeEmptyElement(QStringLiteral("rest"));
        if (wholebar) xml.writeAttribute(QStringLiteral("measure"), QStringLiteral("yes"));
    } else {
        xml.writeStartElement(QStringLiteral("pitch"));
        xml.writeTextElement(QStringLiteral("step"), QString(QChar(event.spelling.step)));
        if (event.spelling.alter != 0)
            xml.writeTextElement(QStringLiteral("alter"), QString::number(event.spelling.alter));
        xml.writeTextElement(QStringLiteral("octave"), QString::number(event.spelling.octave));
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("duration"), QString::number(event.length));
    writeties(xml, event, QStringLiteral("tie"));
    xml.writeTextElement(QStringLiteral("voice"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("type"), QString::fromLatin1(notetype(event.length)));
    if (event.midinote >= 0) {
        // The accidental the engraving writes: where the note differs from the signature or
        // from the same note before it in the bar, not on the second half of a tie.
        if (mark.accidental != NoteMark::Accidental::None)
            xml.writeTextElement(QStringLiteral("accidental"),
                                 QString::fromLatin1(accidentalof(event.spelling.alter)));
        writebeams(xml, marks, index);
        if (event.tiedfrom || event.tiedto) {
            xml.writeStartElement(QStringLiteral("notations"));
            writeties(xml, event, QStringLiteral("tied"));
            xml.writeEndElement();
        }
    }
    xml.writeEndElement();
}
}  // namespace

MusicXmlPart musicxmlpart(const Sound& sound) {
    // Sine and Square are written for a piano, the instrument a score of them is read on.
    if (sound.voice != Voice::Instrument || !sound.preset) return {QStringLiteral("Piano"), 0, 0};
    return {QString::fromStdString(sound.preset->name), sound.preset->bank, sound.preset->program};
}

QByteArray encodemusicxml(const std::u16string& text, const Tuning& tuning, Mode scale, const QString& title,
                          int tempopercent, const MusicXmlPart& part) {
    const Score score = scoreof(text, tuning, scale);
    const std::vector<std::vector<NoteMark>> marks = engrave(score);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument(QStringLiteral("1.0"), false);
    xml.writeDTD(
        QStringLiteral("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                       "\"http://www.musicxml.org/dtds/partwise.dtd\">"));
    xml.writeStartElement(QStringLiteral("score-partwise"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
    xml.writeStartElement(QStringLiteral("work"));
    xml.writeTextElement(QStringLiteral("work-title"), title);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identification"));
    xml.writeStartElement(QStringLiteral("encoding"));
    xml.writeTextElement(QStringLiteral("software"), QStringLiteral("zirpeleditor"));
    xml.writeEndElement();
    xml.writeEndElement();
    // The part is named after its instrument, which a notation program prints beside the staff.
    xml.writeStartElement(QStringLiteral("part-list"));
    xml.writeStartElement(QStringLiteral("score-part"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1"));
    xml.writeTextElement(QStringLiteral("part-name"), part.name);
    xml.writeStartElement(QStringLiteral("score-instrument"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1-I1"));
    xml.writeTextElement(QStringLiteral("instrument-name"), part.name);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("midi-instrument"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1-I1"));
    xml.writeTextElement(QStringLiteral("midi-channel"), QStringLiteral("1"));
    if (part.bank > 0) xml.writeTextElement(QStringLiteral("midi-bank"), QString::number(part.bank + 1));
    xml.writeTextElement(QStringLiteral("midi-program"),
                         QString::number(part.program + 1));  // counted from 1
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("part"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1"));
    // A letter step is a sixteenth: 100 ms at the plain tempo, a quarter every 400 ms.
    const double perminute = 60'000.0 / (4 * 100.0) * clamptempo(tempopercent) / plaintempo;
    for (std::size_t number = 0; number < score.bars.size(); ++number) {
        xml.writeStartElement(QStringLiteral("measure"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(number + 1));
        if (number == 0) {
            xml.writeStartElement(QStringLiteral("attributes"));
            xml.writeTextElement(QStringLiteral("divisions"), QString::number(divisions));
            xml.writeStartElement(QStringLiteral("key"));
            xml.writeTextElement(QStringLiteral("fifths"), QString::number(score.key.fifths));
            // Chromatic and Whole Tone have no mode.
            xml.writeTextElement(QStringLiteral("mode"), !score.key.tonal  ? QStringLiteral("none")
                                                         : score.key.minor ? QStringLiteral("minor")
                                                                           : QStringLiteral("major"));
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("time"));
            xml.writeTextElement(QStringLiteral("beats"), QStringLiteral("4"));
            xml.writeTextElement(QStringLiteral("beat-type"), QStringLiteral("4"));
            xml.writeEndElement();
            writeclef(xml, score.clef);
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("direction"));
            xml.writeAttribute(QStringLiteral("placement"), QStringLiteral("above"));
            xml.writeStartElement(QStringLiteral("direction-type"));
            xml.writeStartElement(QStringLiteral("metronome"));
            xml.writeTextElement(QStringLiteral("beat-unit"), QStringLiteral("quarter"));
            xml.writeTextElement(QStringLiteral("per-minute"), QString::number(perminute, 'g', 6));
            xml.writeEndElement();
            xml.writeEndElement();
            writeempty(xml, QStringLiteral("sound"), QStringLiteral("tempo"),
                       QString::number(perminute, 'g', 6));
            xml.writeEndElement();
        }
        for (std::size_t index = 0; index < score.bars[number].size(); ++index)
            writenote(xml, score.bars[number][index], marks[number], index);
        if (number + 1 == score.bars.size()) {
            // The end: a thin and a thick line.
            xml.writeStartElement(QStringLiteral("barline"));
            xml.writeAttribute(QStringLiteral("location"), QStringLiteral("right"));
            xml.writeTextElement(QStringLiteral("bar-style"), QStringLiteral("light-heavy"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
