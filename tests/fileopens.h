#pragma once

// Counts the openings of the files in one folder, as the kernel reports them (inotify): every decode
// of a picture opens its file, so a test can tell that a picture was not decoded again.
#include <QFile>
#include <QHash>
#include <QString>
#include <sys/inotify.h>
#include <unistd.h>

class FileOpens {
public:
    explicit FileOpens(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0)
            watching_ = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
    }
    ~FileOpens() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool ok() const { return watching_; }
    // The openings of the named file since the last take or reset.
    int take(const QString& name) {
        drain();
        return counts_.take(name);
    }
    void reset() {
        drain();
        counts_.clear();
    }

private:
    void drain() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    ++counts_[QFile::decodeName(event->name)];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int fd_;
    bool watching_ = false;
    QHash<QString, int> counts_;
};
