#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace Lodrex {

// Reports changes of one file's last-write time, whether a program rewrites it in place or saves it
// the way editors do: a new file written beside it and renamed over it. A watch on the file alone
// loses the file at the first such save, so the folder is watched too and the file watched again
// whenever it reappears. One save may be reported more than once.
class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(const QString& path, QObject* parent = nullptr);

    const QString& path() const { return path_; }
    // Stops reporting for good.
    void stop();
    bool isActive() const { return !stopped_; }

Q_SIGNALS:
    void changed(const QString& path);

private:
    void check();

    QFileSystemWatcher watcher_;
    QString path_;
    QDateTime lastWrite_;
    qint64 lastSize_ = -1;
    bool stopped_ = false;
};

} // namespace Lodrex
