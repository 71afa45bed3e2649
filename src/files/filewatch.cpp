#include "filewatch.h"

#include <QFileInfo>

namespace Lodrex {

FileWatch::FileWatch(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(QFileInfo(path).absoluteFilePath()) {
    const QFileInfo info(path_);
    lastWrite_ = info.lastModified();
    lastSize_ = info.size();
    watcher_.addPath(info.absolutePath());
    watcher_.addPath(path_);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::check);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::check);
}

void FileWatch::stop() {
    stopped_ = true;
    watcher_.disconnect(this);
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
}

void FileWatch::check() {
    if (stopped_)
        return;
    QFileInfo info(path_);
    info.setCaching(false);
    if (!info.exists())
        return; // in the middle of a save: the rename over it is still to come
    if (!watcher_.files().contains(path_))
        watcher_.addPath(path_);
    const QDateTime written = info.lastModified();
    // The size too: a rewrite within the file system's time resolution keeps the time.
    if (written == lastWrite_ && info.size() == lastSize_)
        return;
    lastWrite_ = written;
    lastSize_ = info.size();
    Q_EMIT changed(path_);
}

} // namespace Lodrex
