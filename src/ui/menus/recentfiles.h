#pragma once

#include <QStringList>

class QSettings;

// The files last opened or saved, newest first, remembered between runs when given settings.
class RecentFiles {
public:
    static constexpr int capacity = 8;

    explicit RecentFiles(QSettings* settings = nullptr);

    // Puts a file first: a name already listed moves up instead of appearing twice.
    void add(const QString& path);
    void clear();
    const QStringList& files() const { return files_; }

private:
    void store();

    QSettings* settings_;
    QStringList files_;
};
