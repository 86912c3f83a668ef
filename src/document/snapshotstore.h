#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <memory>
#include <vector>

#include "snapshot.h"

// The folder of snapshots of unsaved work: each running instance keeps one of its own there,
// under a name nobody else uses, and holds a lock on it for as long as it runs. A snapshot
// whose lock nobody holds was left by an instance that ended without removing it (a crash,
// a kill, a power cut, a session that ended): that one is offered back.
class SnapshotStore {
public:
    // $XDG_STATE_HOME/zirpeleditor, or ~/.local/state/zirpeleditor.
    static QString defaultfolder();

    explicit SnapshotStore(QString folder = defaultfolder());
    ~SnapshotStore();
    SnapshotStore(const SnapshotStore&) = delete;
    SnapshotStore& operator=(const SnapshotStore&) = delete;

    const QString& folder() const { return folder_; }
    QString path() const;  // this instance's snapshot

    // Replaces this instance's snapshot atomically, synced to disk: on any failure (a full
    // disk, a folder that cannot be written) the previous one stays as it was. Safe to call
    // from any one thread at a time. On failure, says why.
    bool write(const QByteArray& bytes, QString& error);
    // Removes this instance's snapshot, if there is one.
    void remove();

    // A snapshot left by an instance that is gone, locked by this one while it is offered.
    struct Orphan {
        QString path;
        Snapshot snapshot;
        SnapshotProblem problem = SnapshotProblem::None;
        QString readerror;  // the file could not be read at all
        std::shared_ptr<QLockFile> lock;
    };
    // The orphans, newest first. Another running instance's snapshot is never among them.
    std::vector<Orphan> orphans() const;
    // Removes an orphan for good.
    static void discard(Orphan& orphan);
    // Moves an orphan that cannot be read out of the way (kept, under a name ending in
    // ".unreadable"), so that it is reported once and still there for a person to look at.
    static void setaside(Orphan& orphan);
    // Lets another instance offer it later.
    static void release(Orphan& orphan) { orphan.lock.reset(); }

private:
    bool claim(QString& error);

    QString folder_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
};
