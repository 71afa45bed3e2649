// The thumbnail chain: one worker at a time makes the thumbnail of the first visible item that lacks
// one, following the user's scrolling, until every item has its thumbnail or another folder opens.
#include "form1.h"

#include "files/lodrexdirectory.h"
#include "files/workerpool.h"
#include "lodrexapplication.h"
#include "thumbnailloader.h"

#include <QCoreApplication>
#include <QListView>
#include <QTreeView>
#include <QtConcurrent>

namespace Lodrex {

namespace {
void StartWorker(Form1* window, std::shared_ptr<LodrexDirectory> folder, std::shared_ptr<LockObject> lock,
                 PictureList* list, PictureItemPtr item, int& workers) {
    ++workers;
    QtConcurrent::run(backgroundPool(), &ThumbnailLoader::LoadThumbNail, std::move(folder), std::move(lock),
                      QPointer<PictureList>(list), std::move(item))
        .then(window, [window](QFuture<std::shared_ptr<LodrexDirectory>> finished) {
            window->LoadThumbCallback(std::move(finished));
        });
}
} // namespace

void Form1::LoadThumbNails() {
    if (lbxPictures->count() == 0 || closing)
        return;
    StartWorker(this, currentdirectory, fileOperationLock, lbxPictures, lbxPictures->item(0),
                thumbnailWorkers);
}

void Form1::LoadThumbCallback(QFuture<std::shared_ptr<LodrexDirectory>> finished) {
    --thumbnailWorkers;
    std::shared_ptr<LodrexDirectory> folder;
    try {
        folder = finished.result();
    } catch (...) {
        // An error that escaped the worker comes out here, on the window thread, and is reported
        // like any error that escapes a handler: the continuation would otherwise keep it.
        LodrexApplication::reportEscapedError(std::current_exception());
        return;
    }
    if (closing || folder != currentdirectory)
        return;
    const PictureItemPtr first = FindFirstItem();
    if (!first)
        return;
    PictureListModel* model = lbxPictures->model();
    const int count = model->rowCount();
    PictureItemPtr next;
    if (first->thumbnail.isNull()) {
        next = first;
    } else {
        const int firstRow = model->rowOf(first.get());
        int start;
        if (previousTopItem.lock() == first) {
            start = previousIxItem + 1;
        } else {
            previousTopItem = first;
            start = firstRow + 1;
        }
        if (start >= count)
            start = 0;
        int row = start;
        while (row != firstRow && !model->item(row)->thumbnail.isNull())
            row = row + 1 >= count ? 0 : row + 1;
        previousIxItem = row;
        if (model->item(row)->thumbnail.isNull())
            next = model->item(row);
    }
    if (next)
        StartWorker(this, currentdirectory, fileOperationLock, lbxPictures, next, thumbnailWorkers);
}

PictureItemPtr Form1::FindFirstItem() const {
    if (lbxPictures->count() == 0)
        return nullptr;
    if (lbxPictures->isDetails()) {
        const QModelIndex top = lbxPictures->detailsView()->indexAt(QPoint(1, 1));
        if (top.isValid())
            return lbxPictures->item(top.row());
    } else {
        const QListView* view = lbxPictures->iconView();
        const int x = std::min(50, view->viewport()->width());
        for (int y = 40; y < view->viewport()->height(); y += 10) {
            const QModelIndex hit = view->indexAt(QPoint(x, y));
            if (hit.isValid())
                return lbxPictures->item(hit.row());
        }
    }
    return lbxPictures->item(0);
}

bool Form1::thumbnailsRunning() const {
    return thumbnailWorkers > 0;
}

void Form1::waitForThumbnails() {
    // Each worker hands its thumbnail and then its end to this thread, so there is always an event
    // to wake up for until the last worker is done.
    // While the window is going, the user's input waits.
    const QEventLoop::ProcessEventsFlags flags =
        closing ? QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents
                : QEventLoop::WaitForMoreEvents;
    while (thumbnailWorkers > 0)
        QCoreApplication::processEvents(flags);
}

} // namespace Lodrex
