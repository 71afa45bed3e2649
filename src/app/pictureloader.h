#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <atomic>
#include <memory>

namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class LockObject;
class LodrexFileset;
class PictureBufferPool;

// The owner of the picture on screen in the main window's panel: how a file set's picture gets
// there (decoded ahead, a reduced preview followed by its full decode, or a plain decode), the next
// picture decoded ahead, and the pixel buffers pictures give back. Everything is done on the window
// thread; workers decode only, and the full decode of a preview hands back a plain result that the
// window thread applies or, once stale, drops.
//
// Locks: nextFileLock guards NextImage between the window thread and the look-ahead worker, and is
// always taken before a file set's own lock, which guards the file set's cached picture.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    // The panel's released pictures and its need for full pixels come here from now on.
    explicit PictureLoader(Lodrex1::PicturePanel& panel, QObject* parent = nullptr);
    // Waits for the workers: they never wait for the window thread, so this cannot hang.
    ~PictureLoader() override;

    // Shows the file set's picture in the panel: the one decoded ahead, or for a cold display a
    // preview at the fitted size while the full picture is decoded beside it, or else a plain decode.
    // Raises the file set's error, or a lock not had in time; the panel is empty then.
    void show(const std::shared_ptr<LodrexFileset>& file);
    // Decodes next on a worker once the picture shown is whole (behind a preview: when the full
    // picture is in); none for nothing ahead. Nothing is decoded ahead of a picture of 25,000,000
    // pixels or more.
    void lookAheadTo(std::shared_ptr<LodrexFileset> next);
    // The full picture for the shown preview, now: waits for its decode under way, or decodes it.
    // The preview stays when the picture cannot be decoded.
    void bringFullPicture();
    // The picture of a file set as the file set delivers it (upright, never turned by the user), for
    // a window of its own: the shown picture or the one decoded ahead is shared, not decoded again,
    // and the look-ahead keeps its picture. Raises the file set's error.
    QImage picture(const std::shared_ptr<LodrexFileset>& file);
    // Anything decoded of the file set is out of date (an editor saved over it): dropped, so that the
    // next show decodes the file as it is now.
    void forget(const std::shared_ptr<LodrexFileset>& file);
    // Empties the panel; nothing is shown until the next show.
    void clear();

    // The file set most recently handed to the look-ahead, while it is ahead of the shown one.
    const std::shared_ptr<LodrexFileset>& NextImage() const { return state->NextImage; }
    // Blocks until no worker runs; for tests and benchmarks.
    void wait();

private:
    // What the workers share with the window thread, held by value in each worker.
    struct State {
        std::shared_ptr<LockObject> nextFileLock;
        std::shared_ptr<LodrexFileset> NextImage;
        std::shared_ptr<PictureBufferPool> buffers;
        std::atomic<quint64> fullGeneration = 0;
    };
    // A full decode's hand-back: the file set whose cache now holds the picture, unless the decode
    // failed or was no longer wanted when its worker began.
    struct FullDecode {
        std::shared_ptr<LodrexFileset> file;
        quint64 generation = 0;
    };

    // With nextFileLock held.
    bool showPreview(const std::shared_ptr<LodrexFileset>& file);
    void startFullDecode(const std::shared_ptr<LodrexFileset>& file);
    void fullDecodeLanded(const FullDecode& landed);
    void startLookAhead(std::shared_ptr<LodrexFileset> next);
    // The picture the panel holds now, when it is the shown file set's full, unturned picture.
    void keepShownPicture();
    // A picture the panel let go of: its buffer goes to the next decode.
    void takeBack(QImage&& picture);

    Lodrex1::PicturePanel& panel;
    std::shared_ptr<State> state;
    std::shared_ptr<LodrexFileset> shownFile;
    // The panel's picture of shownFile, shared, while it is the picture as decoded: a window of its
    // own gets it without a decode. Let go of as soon as the panel lets go of it (a new picture, a
    // turn), so that its buffer can be reused.
    QImage shownPicture;
    // The look-ahead waiting behind a preview.
    std::shared_ptr<LodrexFileset> pendingNext;
    QList<QFuture<void>> workers;
};

} // namespace Lodrex
