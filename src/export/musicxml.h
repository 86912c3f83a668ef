#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "encoding/musicxmlbytes.h"
#include "tone/sound.h"

// The instrument a score is written for: its name (the part's too) and General MIDI place.
struct MusicXmlPart {
    QString name = QStringLiteral("Piano");
    int bank = 0, program = 0;  // counted from 0, as the MIDI file has them
};
// The part of a sound: its instrument, or a piano for the program's own voices.
MusicXmlPart musicxmlpart(const Sound& sound);

// musicxmlbytes() as Qt's bytes.
QByteArray encodemusicxml(const std::u16string& text, const Tuning& tuning, Mode scale, const QString& title,
                          int tempopercent = 100, const MusicXmlPart& part = {});
