#include "thumbnailchain.h"

#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/filestamp.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/workerpool.h"
#include "lodrexapplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QListView>
#include <QTreeView>
#include <QtConcurrent>
#include <utility>

namespace Lodrex {

namespace {

constexpr int DecodeAttempts = 3;

} // namespace

ThumbnailChain::ThumbnailChain(PictureList& list, std::shared_ptr<LockObject> fileOperationLock,
                               std::function<std::shared_ptr<LodrexDirectory>()> currentFolder)
    : list(list)
    , fileOperationLock(std::move(fileOperationLock))
    , currentFolder(std::move(currentFolder)) {}

ThumbnailChain::~ThumbnailChain() {
    // A worker reading a file must be done before its folder may go (a test's file system, a
    // removable disk).
    for (QFuture<Result>& running : workers)
        running.waitForFinished();
}

ThumbnailChain::Result ThumbnailChain::LoadThumbNail(std::shared_ptr<LodrexDirectory> folder,
                                                     std::shared_ptr<LockObject> fileOperationLock,
                                                     PictureItemPtr item) {
    makeCurrentThreadBackground();
    // This thread runs at the lowest priority: it never holds fileOperationLock while it decodes, or a
    // rename would wait behind the decode. It takes the lock only for a moment before and after, which
    // waits for a file operation that is running, and sees whether one moved the picture during the
    // decode; then the decode is done again. The file set itself keeps a date only from a read that no
    // rename overlapped, and the date the list shows is the one read here, off the window thread.
    QImage thumbnail;
    QDateTime taken;
    auto seen = [&item] {
        const QString path = item->file->FullName();
        return std::pair(path, FileStamp::of(path));
    };
    for (int attempt = 1;; ++attempt) {
        std::pair<QString, FileStamp> before;
        {
            ObjectLock lock(fileOperationLock);
            before = seen();
        }
        thumbnail = item->file->Thumbnail();
        taken = item->file->EXIFDateTime();
        ObjectLock lock(fileOperationLock);
        if (seen() == before || attempt == DecodeAttempts)
            break;
    }
    return {std::move(folder), std::move(item), std::move(thumbnail), taken};
}

void ThumbnailChain::StartWorker(const PictureItemPtr& item) {
    ++thumbnailWorkers;
    workers.removeIf([](const QFuture<Result>& f) { return f.isFinished(); });
    const QFuture<Result> future = QtConcurrent::run(backgroundPool(), &ThumbnailChain::LoadThumbNail,
                                                     currentFolder(), fileOperationLock, item);
    workers.append(future);
    // The watcher belongs to this object: once it has gone, nothing is handed back.
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        LoadThumbCallback(watcher->future());
    });
    watcher->setFuture(future);
}

void ThumbnailChain::LoadThumbNails() {
    if (list.count() == 0)
        return;
    StartWorker(list.item(0));
}

void ThumbnailChain::UpdateControl(const Result& result) {
    result.item->thumbnail = result.image;
    if (!isEmptyDate(result.taken))
        result.item->dateText = FormatDateTime(result.taken);
    list.model()->itemChanged(list.model()->rowOf(result.item.get()));
}

void ThumbnailChain::LoadThumbCallback(QFuture<Result> finished) {
    --thumbnailWorkers;
    std::shared_ptr<LodrexDirectory> folder;
    try {
        const Result result = finished.result();
        UpdateControl(result);
        folder = result.folder;
    } catch (...) {
        // An error that escaped the worker comes out here, on the window thread, and is reported
        // like any error that escapes a handler.
        LodrexApplication::reportEscapedError(std::current_exception());
        return;
    }
    if (folder != currentFolder())
        return;
    const PictureItemPtr first = FindFirstItem();
    if (!first)
        return;
    PictureListModel* model = list.model();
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
        StartWorker(next);
}

PictureItemPtr ThumbnailChain::FindFirstItem() const {
    if (list.count() == 0)
        return nullptr;
    if (list.isDetails()) {
        const QModelIndex top = list.detailsView()->indexAt(QPoint(1, 1));
        if (top.isValid())
            return list.item(top.row());
    } else {
        const QListView* view = list.iconView();
        const int x = std::min(50, view->viewport()->width());
        for (int y = 40; y < view->viewport()->height(); y += 10) {
            const QModelIndex hit = view->indexAt(QPoint(x, y));
            if (hit.isValid())
                return list.item(hit.row());
        }
    }
    return list.item(0);
}

void ThumbnailChain::waitForThumbnails() {
    // Each worker's end is handed to this thread, so there is always an event to wake up for until
    // the last worker is done.
    while (thumbnailWorkers > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace Lodrex
