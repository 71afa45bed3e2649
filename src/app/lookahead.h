#pragma once

#include <QFuture>
#include <QList>
#include <atomic>
#include <functional>
#include <memory>

class QObject;

namespace Lodrex {

class LockObject;
class LodrexFileset;
class PictureBufferPool;

// Decodes the picture after the shown one on a worker, so that stepping forward finds it ready. The
// window holds handOverLock() while it changes the shown picture; the worker takes NextImage under
// the same lock and then the file set's own lock, so a picture is never decoded twice at once.
class LookAhead {
public:
    LookAhead();
    // Waits for the workers: they never wait for the window thread, so this cannot hang.
    ~LookAhead();
    LookAhead(const LookAhead&) = delete;
    LookAhead& operator=(const LookAhead&) = delete;

    LockObject& handOverLock() { return *state->nextFileLock; }
    const std::shared_ptr<LodrexFileset>& nextImage() const { return state->NextImage; }
    // The pool decodes take their buffers from and shown pictures give theirs back to.
    const std::shared_ptr<PictureBufferPool>& buffers() const { return state->pictureBuffers; }

    // With handOverLock() held: gives the buffer of a picture decoded ahead to the pool, unless it
    // is the one about to be shown.
    void releaseUnless(const std::shared_ptr<LodrexFileset>& shown);
    // With handOverLock() held: starts decoding next.
    void start(const std::shared_ptr<LodrexFileset>& next);
    // Blocks until no worker runs; for tests and benchmarks.
    void wait();

    // Decodes the full picture of a file shown from a preview into its cache on a worker, then calls
    // landed on context's thread (context must outlive this object) with the generation it returns. A later
    // startFull or dropFull makes that generation stale: a worker that has not begun then skips the decode
    // and calls nothing.
    quint64 startFull(const std::shared_ptr<LodrexFileset>& file, QObject* context,
                      std::function<void(quint64 generation)> landed);
    void dropFull() { ++state->fullGeneration; }
    bool fullWanted(quint64 generation) const { return state->fullGeneration == generation; }

private:
    // What the workers share with the window, held by value in each worker.
    struct State {
        std::shared_ptr<LockObject> nextFileLock;
        std::shared_ptr<LodrexFileset> NextImage;
        std::shared_ptr<PictureBufferPool> pictureBuffers;
        std::atomic<quint64> fullGeneration = 0;
    };
    std::shared_ptr<State> state;
    // An older worker may still wait for the lock.
    QList<QFuture<void>> lookAheads;
};

} // namespace Lodrex
