#pragma once

#include <boost/noncopyable.hpp>
#include <memory>
#include <mutex>
#include <optional>

namespace Lodrex {

// An object that can be locked: a re-entrant mutex with timed waiting. The program's locked objects
// (each picture file set, the main window's fileOperationLock and nextFileLock) derive from it or
// are plain instances of it.
class LockObject {
public:
    LockObject() = default;
    LockObject(const LockObject&) = delete;
    LockObject& operator=(const LockObject&) = delete;
    virtual ~LockObject() = default;

private:
    friend class ObjectLock;
    std::recursive_timed_mutex mutex_;
};

// Scoped holder of an object's lock with an optional time-out in milliseconds. A time-out raises
// the application error "Failed to obtain lock within specified time". The holder keeps the object
// alive when it was given shared ownership of it.
class ObjectLock : private boost::noncopyable {
public:
    explicit ObjectLock(LockObject& object)
        : ObjectLock(object, true) {}
    ObjectLock(LockObject& object, bool lockNow);
    ObjectLock(LockObject& object, int waitTime)
        : ObjectLock(object, true, waitTime) {}
    ObjectLock(LockObject& object, bool lockNow, int waitTime);

    // The same, owning a share of the object for as long as the holder lives.
    explicit ObjectLock(std::shared_ptr<LockObject> object, bool lockNow = true);
    ObjectLock(std::shared_ptr<LockObject> object, bool lockNow, int waitTime);

    ~ObjectLock() { UnLock(); }

    void Lock();
    void UnLock();
    bool isHeld() const { return held_; }

    static constexpr int DefaultTimeout = 30000;

private:
    bool held_ = false;
    std::optional<int> timeout_;
    LockObject& object_;
    std::shared_ptr<LockObject> keepAlive_;
};

} // namespace Lodrex
