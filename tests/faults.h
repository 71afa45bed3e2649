#pragma once

#include <QString>
#include <QStringList>

// Real file-system failures for tests that run as root, where permissions do not fail.

// A size-limited tmpfs mounted on a fresh folder: a second file system, and a real "disk full".
class TmpfsMount {
public:
    explicit TmpfsMount(const QString& size = QStringLiteral("1m"));
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool ok() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    QString path() const { return path_; }
    // Fills the file system up to the last byte.
    void fill();
    bool remountReadOnly();

private:
    QString path_;
    bool mounted_ = false;
    QString whyNot_;
};

// An exFAT file system through FUSE (exfat-fuse on a loop device): it ignores case and gives each
// spelling of a name an inode of its own.
class FuseExfatMount {
public:
    FuseExfatMount();
    ~FuseExfatMount();
    FuseExfatMount(const FuseExfatMount&) = delete;
    FuseExfatMount& operator=(const FuseExfatMount&) = delete;

    bool ok() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    QString path() const { return path_; }

private:
    QString folder_;
    QString path_;
    QString device_;
    QString losetup_;
    bool mounted_ = false;
    QString whyNot_;
};

struct ToolRun {
    int exitCode = -1;
    QString output; // standard output and error
    bool started = false;
};

// Runs the test program lodrex-fileop with the arguments, under strace when inject is given
// (strace's -e inject= value, for example "renameat2:error=EIO:when=2"; several separated by ';').
// With paths, only the calls on those paths (or on descriptors open on them) are failed and counted.
ToolRun runFileOp(const QStringList& arguments, const QString& inject = {}, const QStringList& paths = {});
bool straceWorks();
