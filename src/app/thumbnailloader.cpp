#include "thumbnailloader.h"

#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/workerpool.h"

#include <QMetaObject>
#include <QThread>

namespace Lodrex {

std::shared_ptr<LodrexDirectory> ThumbnailLoader::LoadThumbNail(std::shared_ptr<LodrexDirectory> Directory,
                                                                std::shared_ptr<LockObject> fileOperationLock,
                                                                QPointer<PictureList> control,
                                                                PictureItemPtr item) {
    makeCurrentThreadBackground();
    QImage thumbnail;
    {
        ObjectLock lock(fileOperationLock);
        thumbnail = item->file->Thumbnail();
        item->file->EXIFDateTime(); // read here, off the window thread
        lock.UnLock();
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
