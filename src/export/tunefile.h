#pragma once

#include <QString>
#include <string>

#include "document/audiofile.h"
#include "tone/sound.h"
#include "tone/tuning.h"

// Sound files are written at this rate.
inline constexpr int tunefilerate = 48000;

// Writes `text` as Go! plays it in `tuning` into a sound file; the file is in place only when
// whole. On failure returns false with the reason in `error`.
bool writetunefile(const std::u16string& text, const Tuning& tuning, const Sound& sound, const QString& path,
                   AudioFormat format, QString& error, int tempopercent = 100);
