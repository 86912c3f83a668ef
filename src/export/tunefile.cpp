#include "tunefile.h"

#include "perform/offlineplayback.h"

bool writetunefile(const std::u16string& text, const Tuning& tuning, const Sound& sound, const QString& path,
                   AudioFormat format, QString& error, int tempopercent) {
    // An instrument's notes are rendered first, at the file's rate; the file is not begun
    // when they cannot be.
    std::shared_ptr<const NoteBank> bank;
    if (sound.voice == Voice::Instrument) {
        std::string why = "No instrument is chosen.";
        if (sound.notes) bank = sound.notes(tunefilerate, tunefrequencies(text, tuning), why);
        if (!bank) {
            error = QString::fromStdString(why);
            return false;
        }
    }
    AudioWriter writer(path, format, tunefilerate);
    const bool written =
        writer.isopen() &&
        renderoffline(
            text, tuning, sound.voice, tunefilerate,
            [&](const float* samples, std::size_t count) { return writer.write(samples, count); }, bank.get(),
            tempopercent) &&
        writer.commit();
    if (!written) error = writer.error();
    return written;
}
