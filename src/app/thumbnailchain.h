#pragma once

#include "picturelist.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

namespace Lodrex {

class LockObject;
class LodrexDirectory;

// The thumbnail chain: one worker at a time makes the thumbnail of the first visible item that lacks
// one, following the user's scrolling, until every item has its thumbnail or another folder opens.
// Each worker hands its thumbnail back to a continuation on the list's thread, which puts it in and
// starts the next worker; no worker ever waits for that thread.
class ThumbnailChain : public QObject {
    Q_OBJECT
public:
    // currentFolder: the folder the window shows now; a chain of another folder ends.
    ThumbnailChain(PictureList& list, std::shared_ptr<LockObject> fileOperationLock,
                   std::function<std::shared_ptr<LodrexDirectory>()> currentFolder);
    // Waits for the running workers (they never wait for this thread); their results are dropped.
    ~ThumbnailChain() override;

    // Starts a chain at the list's first item.
    void LoadThumbNails();
    // The item at the top of the list's visible part.
    PictureItemPtr FindFirstItem() const;
    bool running() const { return thumbnailWorkers > 0; }
    // Waits (processing events) until every chain has ended; for tests and benchmarks.
    void waitForThumbnails();

    // What a worker hands back: the folder it was started for, the item, its thumbnail and its date
    // taken (the empty date when it has none or it could not be read).
    struct Result {
        std::shared_ptr<LodrexDirectory> folder;
        PictureItemPtr item;
        QImage image;
        QDateTime taken;
    };
    // The worker's body: makes the item's thumbnail and reads its date taken, taking fileOperationLock
    // only for a moment before and after the decode (waiting as long as it takes, so renames and file
    // operations pause the chain, while never waiting behind a decode).
    static Result LoadThumbNail(std::shared_ptr<LodrexDirectory> folder,
                                std::shared_ptr<LockObject> fileOperationLock, PictureItemPtr item);

private:
    void StartWorker(const PictureItemPtr& item);
    void LoadThumbCallback(QFuture<Result> finished);
    // Gives the item its thumbnail and, when the picture has one, its date taken.
    void UpdateControl(const Result& result);

    PictureList& list;
    std::shared_ptr<LockObject> fileOperationLock;
    std::function<std::shared_ptr<LodrexDirectory>()> currentFolder;
    // The chain's memory of the last step: the top visible item then, and where the scan stopped.
    // An item of an earlier list never matches, since it has gone.
    std::weak_ptr<PictureItem> previousTopItem;
    int previousIxItem = 0;
    // Workers not yet handed back (one per chain; Refresh may leave two chains running).
    int thumbnailWorkers = 0;
    QList<QFuture<Result>> workers;
};

} // namespace Lodrex
