#include "musicxml.h"

#include <QXmlStreamWriter>
#include <map>

#include "notation/score.h"
#include "perform/tune.h"

namespace {
// Eight divisions a quarter: a thirty-second is one.
constexpr int divisions = scorebeatlength;

const char* notetype(int length) { return length == 2 ? "16th" : "32nd"; }

const char* accidentalof(int alter) { return alter > 0 ? "sharp" : alter < 0 ? "flat" : "natural"; }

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

void writenote(QXmlStreamWriter& xml, const ScoreEvent& event, std::map<std::pair<char, int>, int>& shown, int fifths) {
    xml.writeStartElement(QStringLiteral("note"));
    if (event.midinote < 0) {
        xml.writeEmptyElement(QStringLiteral("rest"));
    } else {
        xml.writeStartElement(QStringLiteral("pitch"));
        xml.writeTextElement(QStringLiteral("step"), QString(QChar(event.spelling.step)));
        if (event.spelling.alter != 0) xml.writeTextElement(QStringLiteral("alter"), QString::number(event.spelling.alter));
        xml.writeTextElement(QStringLiteral("octave"), QString::number(event.spelling.octave));
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("duration"), QString::number(event.length));
    writeties(xml, event, QStringLiteral("tie"));
    xml.writeTextElement(QStringLiteral("voice"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("type"), QString::fromLatin1(notetype(event.length)));
    if (event.midinote >= 0) {
        // An accidental where the note differs from the signature or from the same note
        // before it in the bar; a tied note keeps its own.
        const auto place = std::make_pair(event.spelling.step, event.spelling.octave);
        const auto was = shown.find(place);
        const int before = was != shown.end() ? was->second : signaturealter(event.spelling.step, fifths);
        if (before != event.spelling.alter && !event.tiedfrom)
            xml.writeTextElement(QStringLiteral("accidental"), QString::fromLatin1(accidentalof(event.spelling.alter)));
        shown[place] = event.spelling.alter;
        static constexpr const char* beams[] = {nullptr, "begin", "continue", "end"};
        if (const char* beam = beams[int(event.beam)]) {
            xml.writeStartElement(QStringLiteral("beam"));
            xml.writeAttribute(QStringLiteral("number"), QStringLiteral("1"));
            xml.writeCharacters(QString::fromLatin1(beam));
            xml.writeEndElement();
        }
        if (event.tiedfrom || event.tiedto) {
            xml.writeStartElement(QStringLiteral("notations"));
            writeties(xml, event, QStringLiteral("tied"));
            xml.writeEndElement();
        }
    }
    xml.writeEndElement();
}
}  // namespace

QByteArray encodemusicxml(const std::u16string& text, const Tuning& tuning, Mode scale, const QString& title,
                          int tempoPercent) {
    const Score score = scoreof(text, tuning, scale);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument(QStringLiteral("1.0"), false);
    xml.writeDTD(QStringLiteral("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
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
    xml.writeStartElement(QStringLiteral("part-list"));
    xml.writeStartElement(QStringLiteral("score-part"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1"));
    xml.writeTextElement(QStringLiteral("part-name"), title);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("part"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("P1"));
    // A letter step is a sixteenth: 100 ms at the plain tempo, a quarter every 400 ms.
    const double perminute = 60'000.0 / (4 * 100.0) * clamptempo(tempoPercent) / plaintempo;
    for (std::size_t number = 0; number < score.bars.size(); ++number) {
        xml.writeStartElement(QStringLiteral("measure"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(number + 1));
        if (number == 0) {
            xml.writeStartElement(QStringLiteral("attributes"));
            xml.writeTextElement(QStringLiteral("divisions"), QString::number(divisions));
            xml.writeStartElement(QStringLiteral("key"));
            xml.writeTextElement(QStringLiteral("fifths"), QString::number(score.key.fifths));
            xml.writeTextElement(QStringLiteral("mode"), score.key.minor ? QStringLiteral("minor") : QStringLiteral("major"));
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
            writeempty(xml, QStringLiteral("sound"), QStringLiteral("tempo"), QString::number(perminute, 'g', 6));
            xml.writeEndElement();
        }
        std::map<std::pair<char, int>, int> shown;
        for (const ScoreEvent& event : score.bars[number]) writenote(xml, event, shown, score.key.fifths);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
