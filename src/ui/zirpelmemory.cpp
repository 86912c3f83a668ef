#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>

#include "document/snapshotstore.h"
#include "menudescriptions.h"
#include "onscreen.h"
#include "workkeeper.h"
#include "zirpel.h"

// What the window keeps beyond the moment: the recent files and the window's place in the
// settings, snapshots of unsaved work while it runs, the work left by a run that ended
// without saving it, and what happens when the session ends.

void Zirpel::fillrecentmenu() {
    recentmenu_->clear();
    int number = 0;
    for (const QString& path : recent_.files()) {
        ++number;
        QAction* item = recentmenu_->addAction(QStringLiteral("&%1 %2").arg(number).arg(
            QDir::toNativeSeparators(path).replace(u'&', QStringLiteral("&&"))));
        item->setObjectName(QStringLiteral("mnurecent%1").arg(number));
        describe(*item);
        item->setEnabled(QFileInfo(path).isFile());
        connect(item, &QAction::triggered, this, [this, path] { openfile(path); });
    }
    recentmenu_->addSeparator();
    QAction* clear = recentmenu_->addAction(tr("Clear"));
    clear->setObjectName(QStringLiteral("mnurecentclear"));
    describe(*clear);
    clear->setEnabled(number > 0);
    connect(clear, &QAction::triggered, this, [this] {
        recent_.clear();
        fillrecentmenu();
    });
}

void Zirpel::remember(QSettings& settings) {
    settings_ = &settings;
    recent_ = RecentFiles(&settings);
    fillrecentmenu();
    restoreGeometry(settings.value(geometrykey).toByteArray());
    keeponscreen(*this);
    practice_->remember(settings);
    view_->remember(settings);
    // The voice is remembered (an instrument once the instruments are known); the Mode starts
    // as Chromatic every time.
    voices_.remember(settings);
}

void Zirpel::keepwork(SnapshotStore& store) {
    store_ = &store;
    keeper_ = std::make_unique<WorkKeeper>(store, [this] { return unsavedwork(); });
    connect(keeper_.get(), &WorkKeeper::failed, this, [this](const QString& why) {
        dialogs_.showmessage(tr("Unsaved work cannot be kept for recovery in %1: %2.")
                                 .arg(QDir::toNativeSeparators(store_->folder()), why));
    });
}

std::optional<Snapshot> Zirpel::unsavedwork() const {
    // The text is taken once: at the largest size that is most of the UI thread's share.
    const std::u16string text = textbox_.text();
    if (!files_.differs(text)) return std::nullopt;
    Snapshot work;
    work.filename = CommonDialog1.FileName;
    work.text = QString::fromStdU16String(text);
    work.linebreaks = files_.linebreaks();
    work.mode = static_cast<int>(mode_);
    if (mode_ == Mode::WordBased) work.scale = static_cast<int>(scale_);
    work.taken = QDateTime::currentDateTimeUtc();
    return work;
}

void Zirpel::settled() {
    recent_.add(CommonDialog1.FileName);
    if (keeper_) keeper_->settle();
}

void Zirpel::offerrecovery() {
    if (!store_) return;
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
    for (std::size_t i = 0; i < readable.size(); ++i) {
        SnapshotStore::Orphan& orphan = readable[i];
        if (choice.answer == Dialogs::RecoverAnswer::Discard) {
            SnapshotStore::discard(orphan);
        } else if (choice.answer == Dialogs::RecoverAnswer::Recover && i == choice.index) {
            recover(orphan);
        } else {
            // Offered again at the next start.
            SnapshotStore::release(orphan);
        }
    }
    if (problems.isEmpty()) return;
    // A message that fits the screen, however many there are.
    constexpr int shown = 5;
    const qsizetype more = problems.size() - shown;
    if (more > 0) {
        problems.erase(problems.begin() + shown, problems.end());
        problems << tr("And %1 more in %2.").arg(more).arg(QDir::toNativeSeparators(store_->folder()));
    }
    dialogs_.showmessage(problems.join(u'\n'));
}

void Zirpel::recover(SnapshotStore::Orphan& orphan) {
    performer_.endrecording();
    files_.recover(orphan.snapshot);
    // Word Based over the scale it kept, as it played.
    const std::size_t item = std::size_t(orphan.snapshot.mode);
    const std::size_t scale = std::size_t(orphan.snapshot.scale);
    if (static_cast<Mode>(item) == Mode::WordBased && scale < item)
        choosemode(modeitems_[scale], static_cast<Mode>(scale));
    if (item < modeitems_.size()) choosemode(modeitems_[item], static_cast<Mode>(item));
    Text1->moveCursor(QTextCursor::Start);
    // Kept as this instance's own before the old copy goes, so that there is always one on
    // disk; if it cannot be, the old copy stays.
    if (keeper_ && keeper_->keepnow())
        SnapshotStore::discard(orphan);
    else
        SnapshotStore::release(orphan);
}

void Zirpel::endsession() {
    sessionending_ = true;
    performer_.endrecording();
    if (keeper_) keeper_->keepnow();
    if (settings_) {
        settings_->setValue(geometrykey, saveGeometry());
        savescoreplace();
        settings_->sync();
    }
}
