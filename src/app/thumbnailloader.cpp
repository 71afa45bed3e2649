#include "thumbnailloader.h"

#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/workerpool.h"

#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <sys/stat.h>

namespace Lodrex {

namespace {

// What the decode reads: the picture's path, and the identity and change time of the file there,
// which any rename or move changes, even one that is undone again.
struct FileIdentity {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changedSeconds = 0, changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identify(const LodrexFileset& file) {
    FileIdentity identity{file.FullName()};
    struct stat status {};
    if (::stat(QFile::encodeName(identity.path).constData(), &status) == 0) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        identity.changedSeconds = status.st_ctim.tv_sec;
        identity.changedNanoseconds = status.st_ctim.tv_nsec;
    }
    return identity;
}

constexpr int DecodeAttempts = 3;

} // namespace

std::shared_ptr<LodrexDirectory> ThumbnailLoader::LoadThumbNail(std::shared_ptr<LodrexDirectory> Directory,
                                                                std::shared_ptr<LockObject> fileOperationLock,
                                                                QPointer<PictureList> control,
                                                                PictureItemPtr item) {
    makeCurrentThreadBackground();
    // This thread runs at the lowest priority: it never holds fileOperationLock while it decodes, or a
    // rename would wait behind the decode. It takes the lock only for a moment before and after, which
    // waits for a file operation that is running, and sees whether one moved the picture during the
    // decode; then the decode is done again.
    QImage thumbnail;
    for (int attempt = 1;; ++attempt) {
        FileIdentity before;
        {
            ObjectLock lock(fileOperationLock);
            before = identify(*item->file);
        }
        thumbnail = item->file->Thumbnail();
        item->file->EXIFDateTime(); // read here, off the window thread
        ObjectLock lock(fileOperationLock);
        if (identify(*item->file) == before || attempt == DecodeAttempts)
            break;
    }
    // Never holding the lock while waiting for the window thread, which may want it.
    if (control) {
        if (QThread::currentThread() == control->thread())
            UpdateControl(thumbnail, control, item);
        else
            QMetaObject::invokeMethod(
                control.data(), [&] { UpdateControl(thumbnail, control, item); },
                Qt::BlockingQueuedConnection);
    }
    return Directory;
}

void ThumbnailLoader::UpdateControl(const QImage& image, PictureList* control, const PictureItemPtr& item) {
    if (!control)
        return;
    item->thumbnail = image;
    const QDateTime taken = item->file->EXIFDateTime();
    if (!isEmptyDate(taken))
        item->dateText = FormatDateTime(taken);
    control->model()->itemChanged(control->model()->rowOf(item.get()));
}

} // namespace Lodrex
