#include "ui/menus/recentfiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const QString recentkey = QStringLiteral("recentFiles");

// One spelling per file, so that "./a.txt" and "/home/me/a.txt" are listed once.
QString canonical(const QString& path) { return QFileInfo(path).absoluteFilePath(); }
}  // namespace

RecentFiles::RecentFiles(QSettings* settings) : settings_(settings) {
    if (!settings_) return;
    for (const QString& path : settings_->value(recentkey).toStringList()) {
        if (path.isEmpty() || files_.contains(canonical(path))) continue;
        files_ << canonical(path);
        if (files_.size() == capacity) break;
    }
}

void RecentFiles::add(const QString& path) {
    if (path.isEmpty()) return;
    const QString file = canonical(path);
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > capacity) files_.removeLast();
    store();
}

void RecentFiles::clear() {
    files_.clear();
    store();
}

void RecentFiles::store() {
    if (settings_) settings_->setValue(recentkey, files_);
}
