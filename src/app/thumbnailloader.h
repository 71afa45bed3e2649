#pragma once

#include "picturelist.h"

#include <QImage>
#include <QPointer>
#include <memory>

namespace Lodrex {

class LockObject;
class LodrexDirectory;

// Makes one thumbnail on a worker thread and puts it into the list on the window thread. Holds no
// state: the chain of thumbnails is carried from one worker to the next by the window.
class ThumbnailLoader {
public:
    // The worker's body: makes the item's thumbnail, taking fileOperationLock only for a moment before
    // and after the decode (waiting as long as it takes, so renames and file operations pause the
    // chain, while never waiting behind a decode), then has the window thread put the thumbnail in and
    // waits for that. Returns the folder it was handed.
    static std::shared_ptr<LodrexDirectory> LoadThumbNail(std::shared_ptr<LodrexDirectory> Directory,
                                                          std::shared_ptr<LockObject> fileOperationLock,
                                                          QPointer<PictureList> control, PictureItemPtr item);

    // On the window thread: gives the item its thumbnail and, when the picture has one, its date
    // taken. An item no longer in the list changes nothing shown.
    static void UpdateControl(const QImage& image, PictureList* control, const PictureItemPtr& item);
};

} // namespace Lodrex
