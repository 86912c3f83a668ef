#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "encoding/musicxmlbytes.h"
#include "tone/sound.h"

// The part of a sound: its instrument, or a piano for the program's own voices.
ScorePart musicxmlpart(const Sound& sound);

// musicxmlbytes() as Qt's bytes.
QByteArray encodemusicxml(const std::u16string& text, const Tuning& tuning, Mode scale, const QString& title,
                          int tempopercent = 100, const ScorePart& part = {});
