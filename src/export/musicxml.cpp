#include "musicxml.h"

ScorePart musicxmlpart(const Sound& sound) {
    // Sine and Square are written for a piano, the instrument a score of them is read on.
    if (sound.voice != Voice::Instrument || !sound.preset) return {};
    return {sound.preset->name, sound.preset->bank, sound.preset->program};
}

QByteArray encodemusicxml(const std::u16string& text, const Tuning& tuning, Mode scale, const QString& title,
                          int tempopercent, const ScorePart& part) {
    return QByteArray::fromStdString(
        musicxmlbytes(text, tuning, scale, title.toStdString(), tempopercent, part));
}
