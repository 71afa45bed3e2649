/*
 * Takes and releases a LockObject's re-entrant timed mutex for one scoped holder. The constructors
 * record the optional time-out and the object, then lock unless told not to. held_ makes repeated
 * Lock or UnLock calls do nothing, so each holder owns at most one level of the re-entrant mutex,
 * and the destructor releases exactly that level.
 */
#include "objectlock.h"

#include "core/error.h"

#include <QCoreApplication>

#include <chrono>

namespace Lodrex {

ObjectLock::ObjectLock(LockObject& object, bool lockNow)
    : object_(object) {
    if (lockNow)
        Lock();
}

ObjectLock::ObjectLock(LockObject& object, bool lockNow, int waitTime)
    : timeout_(waitTime)
    , object_(object) {
    if (lockNow)
        Lock();
}

// object_ is declared before keepAlive_, so it binds to *object before the pointer is moved away.
ObjectLock::ObjectLock(std::shared_ptr<LockObject> object, bool lockNow)
    : object_(*object)
    , keepAlive_(std::move(object)) {
    if (lockNow)
        Lock();
}

ObjectLock::ObjectLock(std::shared_ptr<LockObject> object, bool lockNow, int waitTime)
    : timeout_(waitTime)
    , object_(*object)
    , keepAlive_(std::move(object)) {
    if (lockNow)
        Lock();
}

void ObjectLock::Lock() {
    if (held_)
        return;
    // With no time-out this waits indefinitely; with DefaultTimeout, 30000 ms, it throws after 30
    // seconds and held_ stays false.
    if (!timeout_) {
        object_.mutex_.lock();
    } else if (!object_.mutex_.try_lock_for(std::chrono::milliseconds(*timeout_))) {
        throw ApplicationException(
            QCoreApplication::translate("Lodrex::ObjectLock", "Failed to obtain lock within specified time"));
    }
    held_ = true;
}

void ObjectLock::UnLock() {
    if (!held_)
        return;
    object_.mutex_.unlock();
    held_ = false;
}

} // namespace Lodrex
