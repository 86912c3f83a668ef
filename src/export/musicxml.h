#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "tone/tuning.h"

// A text as a MusicXML score (uncompressed, partwise 4.0): the score's notes, rests, key,
// spelling and bars, at the tempo of the MIDI file (a sixteenth a letter step), titled.
// `scale` is the mode whose scale `tuning` holds.
QByteArray encodemusicxml(const std::u16string& text, const Tuning& tuning, Mode scale, const QString& title,
                          int tempoPercent = 100);
