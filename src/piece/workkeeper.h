#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "document/snapshot.h"
#include "document/snapshotstore.h"

// Keeps a snapshot of unsaved work on disk while the program runs, so that a crash, a kill
// or a power cut loses at most the last couple of seconds. A change only starts a timer; the
// text is taken on the UI thread when it fires, and encoded, written and synced on a thread
// of its own, so that typing, playing and recording never wait for the disk.
class WorkKeeper : public QObject {
    Q_OBJECT
public:
    // `unsaved` returns the work to keep, or nothing when the text is as it was last opened
    // or saved (then the snapshot is removed).
    using Unsaved = std::function<std::optional<Snapshot>()>;
    WorkKeeper(SnapshotStore& store, Unsaved unsaved, QObject* parent = nullptr);
    ~WorkKeeper() override;  // finishes what was handed to the writer

    // The longest a change waits to be kept, and the shortest time between two writes.
    static constexpr std::chrono::milliseconds interval{2000};

    // Every change of the text: cheap, it only makes sure a snapshot follows.
    void changed();
    // The work was saved, or given up by the user: its snapshot goes now.
    void settle();
    // Keeps the work as it is now and returns once it is on disk (a session or the program
    // is ending, or recovered work is taken over): false when it could not be written.
    bool keepnow();

signals:
    // A snapshot could not be written (said once per run; later failures are silent).
    void failed(const QString& why);

private:
    struct Job {
        std::optional<Snapshot> keep;  // nothing: remove
    };
    void take();
    void hand(Job job);
    void writeloop();

    SnapshotStore& store_;
    Unsaved unsaved_;
    QTimer timer_;
    bool reported_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool lastwritten_ = true;  // whether the last job done succeeded
    bool stopping_ = false;
    std::thread writer_;
};
