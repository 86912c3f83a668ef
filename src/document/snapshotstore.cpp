#include "snapshotstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
const QString snapshotsuffix = QStringLiteral(".snapshot");
const QString locksuffix = QStringLiteral(".lock");

std::unique_ptr<QLockFile> lockfor(const QString& snapshot) {
    auto lock =
        std::make_unique<QLockFile>(snapshot.left(snapshot.size() - snapshotsuffix.size()) + locksuffix);
    // Held for as long as its instance runs, however long that is; a lock whose process is
    // gone is taken over at once.
    lock->setStaleLockTime(0);
    return lock;
}

#ifdef Q_OS_UNIX
QString systemerror() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool writeall(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Written beside, synced, then renamed over: the old copy is whole until the new one is.
bool replacefile(const QString& path, const QByteArray& bytes, QString& error) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = systemerror();
        return false;
    }
    const bool written = writeall(fd, bytes) && ::fdatasync(fd) == 0;
    if (!written) error = systemerror();
    if (::close(fd) != 0 && written) error = systemerror();
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        if (error.isEmpty()) error = systemerror();
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself is made durable by syncing the folder.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
#else
bool replacefile(const QString& path, const QByteArray& bytes, QString& error) {
    return writetextfile(path, bytes, &error);
}
#endif
}  // namespace

QString SnapshotStore::defaultfolder() {
    // Only an absolute XDG_STATE_HOME counts; otherwise the default applies.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/zirpeleditor");
}

SnapshotStore::SnapshotStore(QString folder) : folder_(std::move(folder)) {}

SnapshotStore::~SnapshotStore() = default;

QString SnapshotStore::path() const { return folder_ + u'/' + id_ + snapshotsuffix; }

bool SnapshotStore::claim(QString& error) {
    if (lock_) return true;
    if (!QDir().mkpath(folder_)) {
        error = QCoreApplication::translate("SnapshotStore", "the folder %1 cannot be made").arg(folder_);
        return false;
    }
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A name no other instance has: the time it started, its process and a random number,
    // drawn again while a copy of that name is there (left by an instance that had the same
    // process number in the same second: taking it over would write over that work).
    do {
        id_ = QStringLiteral("%1-%2-%3")
                  .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss")))
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->generate() % 100000, 5, 10, QLatin1Char('0'));
    } while (QFileInfo::exists(path()) || QFileInfo::exists(folder_ + u'/' + id_ + locksuffix));
    auto lock = lockfor(path());
    if (!lock->tryLock(0)) {
        error = QCoreApplication::translate("SnapshotStore", "the folder %1 cannot be written").arg(folder_);
        return false;
    }
    lock_ = std::move(lock);
    return true;
}

bool SnapshotStore::write(const QByteArray& bytes, QString& error) {
    return claim(error) && replacefile(path(), bytes, error);
}

void SnapshotStore::remove() {
    if (lock_) QFile::remove(path());
}

std::vector<SnapshotStore::Orphan> SnapshotStore::orphans() const {
    std::vector<Orphan> found;
    const QFileInfoList files = QDir(folder_).entryInfoList({QLatin1Char('*') + snapshotsuffix},
                                                            QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& file : files) {
        if (lock_ && file.absoluteFilePath() == QFileInfo(path()).absoluteFilePath()) continue;
        Orphan orphan;
        orphan.path = file.absoluteFilePath();
        std::shared_ptr<QLockFile> lock = lockfor(orphan.path);
        // Held by an instance that still runs: its work is its own. A lock that cannot even be
        // made (a full disk) is no sign of an owner: that work is offered all the same.
        if (lock->tryLock(0))
            orphan.lock = std::move(lock);
        else if (lock->error() == QLockFile::LockFailedError)
            continue;
        QFile in(orphan.path);
        if (!in.open(QIODevice::ReadOnly)) {
            orphan.readerror = in.errorString();
        } else {
            const QByteArray bytes = in.readAll();
            if (in.error() != QFileDevice::NoError)
                orphan.readerror = in.errorString();
            else
                orphan.problem = decodesnapshot(bytes, orphan.snapshot);
        }
        found.push_back(std::move(orphan));
    }
    return found;
}

void SnapshotStore::discard(Orphan& orphan) {
    QFile::remove(orphan.path);
    QFile::remove(orphan.path + QStringLiteral(".new"));  // a write its instance never finished
    orphan.lock.reset();
}

void SnapshotStore::setaside(Orphan& orphan) {
    const QString aside = orphan.path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    QFile::rename(orphan.path, aside);
    orphan.lock.reset();
}
