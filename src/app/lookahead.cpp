#include "lookahead.h"

#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturebufferpool.h"
#include "files/workerpool.h"

#include <QtConcurrent>
#include <optional>

namespace Lodrex {

LookAhead::LookAhead()
    : state(std::make_shared<State>(
          State{std::make_shared<LockObject>(), nullptr,
                // One kept buffer is enough: the shown picture's goes to the decode of the next one.
                std::make_shared<PictureBufferPool>(1)})) {}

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

void LookAhead::wait() {
    for (QFuture<void>& running : lookAheads)
        running.waitForFinished();
}

} // namespace Lodrex
