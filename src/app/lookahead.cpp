#include "lookahead.h"

#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturebufferpool.h"
#include "files/workerpool.h"

#include <QtConcurrent>
#include <optional>

namespace Lodrex {

LookAhead::LookAhead()
    : state(std::make_shared<State>()) {
    state->nextFileLock = std::make_shared<LockObject>();
    // One kept buffer is enough: the shown picture's goes to the decode of the next one.
    state->pictureBuffers = std::make_shared<PictureBufferPool>(1);
}

LookAhead::~LookAhead() {
    wait();
}

void LookAhead::releaseUnless(const std::shared_ptr<LodrexFileset>& shown) {
    if (state->NextImage && state->NextImage != shown)
        state->NextImage->ReleasePicture(state->pictureBuffers.get());
}

void LookAhead::start(const std::shared_ptr<LodrexFileset>& next) {
    state->NextImage = next;
    lookAheads.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    // The worker reads NextImage when it gets the lock: a later start has replaced it by then, and
    // the older worker decodes the newer picture rather than one nobody wants.
    lookAheads.append(QtConcurrent::run(workerPool(), [state = state] {
        try {
            std::shared_ptr<LodrexFileset> file;
            std::optional<ObjectLock> fileLock;
            {
                ObjectLock handOver(*state->nextFileLock, ObjectLock::DefaultTimeout);
                file = state->NextImage;
                if (!file)
                    return;
                fileLock.emplace(*file, ObjectLock::DefaultTimeout);
            }
            file->LoadPicture(state->pictureBuffers.get());
        } catch (...) {
            // The picture is decoded on demand when it is shown.
        }
    }));
}

quint64 LookAhead::startFull(const std::shared_ptr<LodrexFileset>& file, QObject* context,
                             std::function<void(quint64 generation)> landed) {
    const quint64 generation = ++state->fullGeneration;
    lookAheads.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    // The destructor waits for the workers, so context, which outlives this object, is there.
    lookAheads.append(QtConcurrent::run(workerPool(), [state = state, file, generation, context, landed] {
        try {
            ObjectLock fileLock(*file, ObjectLock::DefaultTimeout);
            // The window moved on, or took the picture itself, before this worker began.
            if (state->fullGeneration != generation)
                return;
            file->LoadPicture(state->pictureBuffers.get());
        } catch (...) {
            // The preview stays; the full picture is decoded on demand, which reports the error.
        }
        // Called even when the decode failed, and when it is stale by now: the window decides what
        // the cache holds is for.
        QMetaObject::invokeMethod(
            context, [landed, generation] { landed(generation); }, Qt::QueuedConnection);
    }));
    return generation;
}

void LookAhead::wait() {
    for (QFuture<void>& running : lookAheads)
        running.waitForFinished();
}

} // namespace Lodrex
