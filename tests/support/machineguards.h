#pragma once

#include <sys/mount.h>
#include <sys/resource.h>

#include <QByteArray>
#include <csignal>

// Changes a test makes to the process or the machine, undone when the guard goes out of
// scope, also when a check failed and returned early.

// A lower limit on the size of files this process writes; writing past it fails as on a
// full disk (SIGXFSZ is ignored meanwhile, so the write returns an error instead).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit small = old_;
        small.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (ok_) ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

// A small tmpfs mounted for the test (needs root), unmounted again.
class TmpfsMount {
public:
    TmpfsMount(const QByteArray& mountpoint, const char* options) : mountpoint_(mountpoint) {
        mounted_ = ::mount("tmpfs", mountpoint_.constData(), "tmpfs", 0, options) == 0;
    }
    ~TmpfsMount() {
        if (mounted_) ::umount(mountpoint_.constData());
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray mountpoint_;
    bool mounted_ = false;
};
