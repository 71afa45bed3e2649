#pragma once

#include "picturelist.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

namespace Lodrex {

class BrowseContext;
class LockObject;
class LodrexDirectory;

// The thumbnail chain: a few workers at a time (one per core, at most four) make the thumbnails of
// the items that lack one, the first visible item and those after it first, following the user's
// scrolling, until every item has its thumbnail or another folder opens. Each worker hands its
// thumbnail back to a continuation on the list's thread, which puts it in and starts the next worker;
// no worker ever waits for that thread. A result for a folder no longer shown is dropped.
class ThumbnailChain : public QObject {
    Q_OBJECT
public:
    // Chains run over the context's list; a chain of a folder no longer the context's ends.
    ThumbnailChain(BrowseContext& context, std::shared_ptr<LockObject> fileOperationLock);
    // Waits for the running workers (they never wait for this thread); their results are dropped.
    ~ThumbnailChain() override;

    // Starts a chain at the list's first item.
    void LoadThumbNails();
    // The item at the top of the list's visible part.
    PictureItemPtr FindFirstItem() const;
    bool running() const { return !workers.empty(); }
    // Waits (processing events) until every chain has ended; for tests and benchmarks.
    void waitForThumbnails();
    // How many workers run at once; the cores of the machine, at most four, unless set.
    int workerLimit() const { return limit; }
    void setWorkerLimit(int workers) { limit = std::max(1, workers); }

    // What a worker hands back: the folder it was started for, the item, its thumbnail and its date
    // taken (the empty date when it has none or it could not be read).
    struct Result {
        std::shared_ptr<LodrexDirectory> folder;
        PictureItemPtr item;
        QImage image;
        QDateTime taken;
    };
    // The worker's body: makes the item's thumbnail, side x side device pixels drawn at the list's
    // icon size, and reads its date taken, taking fileOperationLock only for a moment before and after
    // the decode (waiting as long as it takes, so renames and file operations pause the chain, while
    // never waiting behind a decode).
    static Result LoadThumbNail(std::shared_ptr<LodrexDirectory> folder,
                                std::shared_ptr<LockObject> fileOperationLock, PictureItemPtr item,
                                int side = PictureList::IconSize);

Q_SIGNALS:
    // A worker was started for the item; the items come in the order the chain picks them.
    void thumbnailStarted(const Lodrex::PictureItemPtr& item);

private:
    struct Worker {
        quint64 id;
        PictureItem* item;
        QString path;
        QFuture<Result> future;
    };
    void StartWorker(const PictureItemPtr& item);
    void LoadThumbCallback(quint64 id, QFuture<Result> finished);
    // Starts workers for the current folder's chain until the limit is reached or nothing is left.
    void FillWorkers();
    // The next item of the chain's order that lacks a thumbnail and has no worker, or none.
    PictureItemPtr NextItem();
    // The item has its thumbnail, or a worker is making it or another of its file's.
    bool handled(const PictureItem& item) const;
    // Gives the item its thumbnail and, when the picture has one, its date taken.
    void UpdateControl(const Result& result);

    BrowseContext& context;
    PictureList& list;
    std::shared_ptr<LockObject> fileOperationLock;
    int limit;
    // The folder whose chain is running; none once it has ended.
    std::shared_ptr<LodrexDirectory> chainFolder;
    // The chain's memory of the last step: the top visible item then, and where the scan stopped.
    // An item of an earlier list never matches, since it has gone.
    std::weak_ptr<PictureItem> previousTopItem;
    int previousIxItem = 0;
    // Workers not yet handed back, and the files they read: never two workers on one file (after a
    // Refresh the old list's worker may still be on it).
    std::vector<Worker> workers;
    QSet<QString> busyFiles;
    quint64 workerSerial = 0;
};

} // namespace Lodrex
