#include "thumbnailchain.h"

#include "browsecontext.h"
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
#include <algorithm>
#include <utility>

namespace Lodrex {

namespace {

constexpr int DecodeAttempts = 3;

} // namespace

ThumbnailChain::ThumbnailChain(BrowseContext& context, std::shared_ptr<LockObject> fileOperationLock)
    : context(context)
    , list(context.list())
    , fileOperationLock(std::move(fileOperationLock))
    , limit(backgroundPool()->maxThreadCount()) {}

ThumbnailChain::~ThumbnailChain() {
    // A worker reading a file must be done before its folder may go (a test's file system, a
    // removable disk).
    for (Worker& running : workers)
        running.future.waitForFinished();
}

ThumbnailChain::Result ThumbnailChain::LoadThumbNail(std::shared_ptr<LodrexDirectory> folder,
                                                     std::shared_ptr<LockObject> fileOperationLock,
                                                     PictureItemPtr item, int side) {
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
        {
            // The picture on screen and the one decoded ahead have a core of their own: a thumbnail
            // decode starts only on a core they leave free.
            const BackgroundWork core;
            thumbnail = item->file->Thumbnail(side);
            taken = item->file->EXIFDateTime();
        }
        ObjectLock lock(fileOperationLock);
        if (seen() == before || attempt == DecodeAttempts)
            break;
    }
    PictureList::drawAtIconSize(thumbnail);
    return {std::move(folder), std::move(item), std::move(thumbnail), taken};
}

void ThumbnailChain::StartWorker(const PictureItemPtr& item) {
    const QString path = item->file->FullName();
    const QFuture<Result> future =
        QtConcurrent::run(backgroundPool(), &ThumbnailChain::LoadThumbNail, context.folder(),
                          fileOperationLock, item, list.thumbnailSide());
    const quint64 id = ++workerSerial;
    workers.push_back({id, item.get(), path, future});
    busyFiles.insert(path);
    // The watcher belongs to this object: once it has gone, nothing is handed back.
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id] {
        watcher->deleteLater();
        LoadThumbCallback(id, watcher->future());
    });
    watcher->setFuture(future);
    Q_EMIT thumbnailStarted(item);
}

void ThumbnailChain::LoadThumbNails() {
    if (list.count() == 0)
        return;
    chainFolder = context.folder();
    if (int(workers.size()) < limit && !handled(*list.item(0)))
        StartWorker(list.item(0));
    FillWorkers();
}

void ThumbnailChain::UpdateControl(const Result& result) {
    result.item->thumbnail = result.image;
    if (!isEmptyDate(result.taken))
        result.item->dateText = FormatDateTime(result.taken);
    list.model()->itemChanged(list.model()->rowOf(result.item.get()));
}

bool ThumbnailChain::handled(const PictureItem& item) const {
    return !item.thumbnail.isNull() || busyFiles.contains(item.file->FullName()) ||
           std::any_of(workers.begin(), workers.end(), [&item](const Worker& w) { return w.item == &item; });
}

void ThumbnailChain::LoadThumbCallback(quint64 id, QFuture<Result> finished) {
    const auto done =
        std::find_if(workers.begin(), workers.end(), [id](const Worker& w) { return w.id == id; });
    if (done != workers.end()) {
        busyFiles.remove(done->path);
        workers.erase(done);
    }
    try {
        const Result result = finished.result();
        if (result.folder == context.folder() && list.model()->rowOf(result.item.get()) >= 0) {
            UpdateControl(result);
        } else {
            // Made for another folder, or for an item of the list before a Refresh: it goes nowhere.
            // Its file may be one the scan passed over while this worker had it (the same folder
            // opened again), so the next scan starts afresh from the top item.
            previousTopItem.reset();
        }
    } catch (...) {
        // An error that escaped the worker comes out here, on the window thread, and is reported
        // like any error that escapes a handler.
        LodrexApplication::reportEscapedError(std::current_exception());
        return;
    }
    FillWorkers();
}

void ThumbnailChain::FillWorkers() {
    if (!chainFolder)
        return;
    if (chainFolder != context.folder()) {
        chainFolder.reset();
        return;
    }
    while (int(workers.size()) < limit) {
        const PictureItemPtr next = NextItem();
        if (!next) {
            // Every item has its thumbnail or a worker making it: the chain ends with the last.
            if (workers.empty())
                chainFolder.reset();
            return;
        }
        StartWorker(next);
    }
}

PictureItemPtr ThumbnailChain::NextItem() {
    const PictureItemPtr first = FindFirstItem();
    if (!first)
        return nullptr;
    if (!handled(*first))
        return first;
    PictureListModel* model = list.model();
    const int count = model->rowCount();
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
    while (row != firstRow && handled(*model->item(row)))
        row = row + 1 >= count ? 0 : row + 1;
    previousIxItem = row;
    return handled(*model->item(row)) ? nullptr : model->item(row);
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
    while (!workers.empty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace Lodrex
