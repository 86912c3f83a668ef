#include "musicxml.h"

MusicXmlPart musicxmlpart(const Sound& sound) {
    // Sine and Square are written for a piano, the instrument a score of them is read on.
    if (sound.voice != Voice::Instrument || !sound.preset) return {QStringLiteral("Piano"), 0, 0};
    return {QString::fromStdString(sound.preset->name), sound.preset->bank, sound.preset->program};
}

QByteArray encodemusicxml(const std::u16string& text, const Tuning& tuning, Mode scale, const QString& title,
                          int tempopercent, const MusicXmlPart& part) {
    return QByteArray::fromStdString(musicxmlbytes(text, tuning, scale, title.toStdString(), tempopercent,
                                                   {part.name.toStdString(), part.bank, part.program}));
}
