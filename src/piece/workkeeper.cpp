#include "workkeeper.h"

WorkKeeper::WorkKeeper(SnapshotStore& store, Unsaved unsaved, QObject* parent)
    : QObject(parent), store_(store), unsaved_(std::move(unsaved)) {
    timer_.setSingleShot(true);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &WorkKeeper::take);
    writer_ = std::thread([this] { writeloop(); });
}

WorkKeeper::~WorkKeeper() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void WorkKeeper::changed() {
    // Not restarted by later changes: during a burst of typing or a recording the work is
    // kept every interval, not only once the burst ends.
    if (!timer_.isActive()) timer_.start();
}

void WorkKeeper::settle() {
    timer_.stop();
    hand(Job{});
}

bool WorkKeeper::keepnow() {
    timer_.stop();
    hand(Job{unsaved_()});
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !pending_ && !busy_; });
    return lastwritten_;
}

void WorkKeeper::take() { hand(Job{unsaved_()}); }

void WorkKeeper::hand(Job job) {
    {
        std::lock_guard lock(mutex_);
        // Only the newest state matters: one not yet written is replaced.
        pending_ = std::move(job);
    }
    wake_.notify_one();
}

void WorkKeeper::writeloop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_; });
        if (!pending_) return;  // stopping, with everything handed over written
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        QString error;
        bool written = true;
        if (job.keep)
            written = store_.write(encodesnapshot(*job.keep), error);
        else
            store_.remove();
        lock.lock();
        busy_ = false;
        lastwritten_ = written;
        done_.notify_all();
        if (!written)
            QMetaObject::invokeMethod(
                this,
                [this, error] {
                    if (std::exchange(reported_, true)) return;
                    emit failed(error);
                },
                Qt::QueuedConnection);
    }
}
