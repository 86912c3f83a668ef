#include "piece.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include "workkeeper.h"

Piece::Piece(CommonDialog& dialog, TextBox& text, ToneService& tones, KeyStateService& keys,
             TickTimer& playtimer, TickTimer& recordtimer, Dialogs& dialogs)
    : dialog_(dialog),
      text_(text),
      dialogs_(dialogs),
      voices_(tones, tuning_, dialogs),
      performer_(tuning_, tones, keys, text, playtimer, recordtimer),
      files_(dialog, text, dialogs) {
    tuning_.basefreq = basefreqhz;
    tuning_.stepsize = 1;
    files_.onsettled([this] {
        if (keeper_) keeper_->settle();
        if (settled_) settled_();
    });
}

Piece::~Piece() = default;

void Piece::choosemode(Mode mode) {
    tuning_.applymode(mode);
    mode_ = mode;
    if (mode != Mode::WordBased) scale_ = mode;
    retuned();
}

void Piece::retuned() {
    performer_.retune();
    voices_.retuned();
    if (retuned_) retuned_();
}

Rendition Piece::rendition() const {
    return {text_.text(), tuning_, scale_, performer_.tempo(), voices_.sound()};
}

bool Piece::open(const QString& path) {
    // The recording would otherwise be written over the opened text by the next tick.
    performer_.endrecording();
    return files_.open(path);
}

void Piece::keepwork(SnapshotStore& store) {
    store_ = &store;
    keeper_ = std::make_unique<WorkKeeper>(store, [this] { return unsavedwork(); });
    QObject::connect(keeper_.get(), &WorkKeeper::failed, [this](const QString& why) {
        dialogs_.showmessage(tr("Unsaved work cannot be kept for recovery in %1: %2.")
                                 .arg(QDir::toNativeSeparators(store_->folder()), why));
    });
}

void Piece::changed() {
    // A typed letter sounds the keys held now.
    performer_.keytest();
    if (keeper_) keeper_->changed();
}

std::optional<Snapshot> Piece::unsavedwork() const {
    // The text is taken once: at the largest size that is most of the UI thread's share.
    const std::u16string text = text_.text();
    if (!files_.differs(text)) return std::nullopt;
    Snapshot work;
    work.filename = dialog_.FileName;
    work.text = QString::fromStdU16String(text);
    work.linebreaks = files_.linebreaks();
    work.mode = static_cast<int>(mode_);
    if (mode_ == Mode::WordBased) work.scale = static_cast<int>(scale_);
    work.taken = QDateTime::currentDateTimeUtc();
    return work;
}

bool Piece::offerrecovery() {
    if (!store_) return false;
    QStringList problems;
    std::vector<SnapshotStore::Orphan> readable;
    for (SnapshotStore::Orphan& orphan : store_->orphans()) {
        const QString where = QDir::toNativeSeparators(orphan.path);
        if (!orphan.readerror.isEmpty()) {
            problems << tr("Unsaved work kept in %1 cannot be read: %2.").arg(where, orphan.readerror);
            SnapshotStore::release(orphan);
        } else if (orphan.problem == SnapshotProblem::Newer) {
            // Left where it is for the version that kept it.
            problems << tr("Unsaved work kept in %1 cannot be recovered: %2.")
                            .arg(where, describe(orphan.problem));
            SnapshotStore::release(orphan);
        } else if (orphan.problem != SnapshotProblem::None) {
            SnapshotStore::setaside(orphan);
            problems << tr("Unsaved work kept in %1 cannot be recovered: %2. It was moved to %1.unreadable.")
                            .arg(where, describe(orphan.problem));
        } else {
            readable.push_back(std::move(orphan));
        }
    }
    // One question, whatever the number: a single text is asked about alone, several in one list.
    Dialogs::RecoverChoice choice;
    if (readable.size() == 1) {
        choice.answer =
            dialogs_.askrecover(readable.front().snapshot.filename, readable.front().snapshot.taken);
    } else if (readable.size() > 1) {
        std::vector<Dialogs::KeptWork> kept;
        for (const SnapshotStore::Orphan& orphan : readable)
            kept.push_back({orphan.snapshot.filename, orphan.snapshot.taken});
        choice = dialogs_.askrecoverone(kept);
        if (choice.index >= readable.size()) choice.answer = Dialogs::RecoverAnswer::Later;
    }
    bool recovered = false;
    for (std::size_t i = 0; i < readable.size(); ++i) {
        SnapshotStore::Orphan& orphan = readable[i];
        if (choice.answer == Dialogs::RecoverAnswer::Discard) {
            SnapshotStore::discard(orphan);
        } else if (choice.answer == Dialogs::RecoverAnswer::Recover && i == choice.index) {
            recover(orphan);
            recovered = true;
        } else {
            // Offered again at the next start.
            SnapshotStore::release(orphan);
        }
    }
    if (!problems.isEmpty()) {
        // A message that fits the screen, however many there are.
        constexpr int shown = 5;
        const qsizetype more = problems.size() - shown;
        if (more > 0) {
            problems.erase(problems.begin() + shown, problems.end());
            problems << tr("And %1 more in %2.").arg(more).arg(QDir::toNativeSeparators(store_->folder()));
        }
        dialogs_.showmessage(problems.join(u'\n'));
    }
    return recovered;
}

void Piece::recover(SnapshotStore::Orphan& orphan) {
    performer_.endrecording();
    files_.recover(orphan.snapshot);
    // Word Based over the scale it kept, as it played.
    const int item = orphan.snapshot.mode;
    const int scale = orphan.snapshot.scale;
    constexpr int modes = static_cast<int>(Mode::WordBased) + 1;
    if (item == static_cast<int>(Mode::WordBased) && scale >= 0 && scale < item)
        choosemode(static_cast<Mode>(scale));
    if (item >= 0 && item < modes) choosemode(static_cast<Mode>(item));
    // Kept as this instance's own before the old copy goes, so that there is always one on
    // disk; if it cannot be, the old copy stays.
    if (keeper_ && keeper_->keepnow())
        SnapshotStore::discard(orphan);
    else
        SnapshotStore::release(orphan);
}

bool Piece::mayclose() {
    // A recording still running would keep changing the text while the user is asked about it.
    performer_.endrecording();
    if (!files_.maydiscard()) return false;
    if (keeper_) keeper_->settle();
    return true;
}

void Piece::endsession() {
    performer_.endrecording();
    if (keeper_) keeper_->keepnow();
}
