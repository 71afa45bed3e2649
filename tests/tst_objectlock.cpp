/*
 * Tests ObjectLock on a LockObject: the same thread can take it again, another thread times out
 * while it is held, a deferred lock waits for Lock, and a lock built from a shared_ptr keeps its
 * object alive. Each check from another thread goes through lockFromOtherThread and blocks until
 * that attempt ends.
 */
#include "core/error.h"
#include "files/objectlock.h"

#include <QtTest>
#include <atomic>
#include <future>

using namespace Lodrex;

class TestObjectLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reentrantOnOneThread();
    void timeOutFromAnotherThread();
    void deferredHolder();
    void keepsSharedObjectAlive();
};

namespace {
// Tries the lock from another thread with the given wait; true if it was obtained.
bool lockFromOtherThread(LockObject& object, int waitTime) {
    // std::launch::async forces a new thread. A deferred task would run on this thread, where the
    // reentrant lock would always succeed.
    return std::async(std::launch::async,
                      [&] {
                          try {
                              ObjectLock lock(object, waitTime);
                              return lock.isHeld();
                          } catch (const ApplicationException& e) {
                              // Only the timeout message means the lock was not obtained. Any
                              // other ApplicationException is rethrown so that the test fails.
                              if (e.message() != QLatin1String("Failed to obtain lock within specified time"))
                                  throw;
                              return false;
                          }
                      })
        .get();
}
} // namespace

void TestObjectLock::reentrantOnOneThread() {
    LockObject object;
    ObjectLock outer(object, 100);
    {
        ObjectLock inner(object, 100); // the same thread takes it again without blocking
        QVERIFY(inner.isHeld());
    }
    QVERIFY(!lockFromOtherThread(object, 50)); // the outer hold still counts
    // Once inner has ended, this is the last hold, so releasing it frees the object for another
    // thread.
    outer.UnLock();
    QVERIFY(lockFromOtherThread(object, 1000));
}

void TestObjectLock::timeOutFromAnotherThread() {
    LockObject object;
    ObjectLock held(object);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!lockFromOtherThread(object, 200));
    // Checks that the other thread really waited most of its 200 ms rather than failing at once.
    QVERIFY(timer.elapsed() >= 150);
}

void TestObjectLock::deferredHolder() {
    LockObject object;
    {
        // false leaves the object unlocked until Lock is called; 100 is the wait.
        ObjectLock later(object, false, 100);
        QVERIFY(!later.isHeld());
        QVERIFY(lockFromOtherThread(object, 100));
        later.Lock();
        later.Lock(); // already held: nothing more
        QVERIFY(later.isHeld());
        QVERIFY(!lockFromOtherThread(object, 20));
    } // end of life releases it
    QVERIFY(lockFromOtherThread(object, 100));

    ObjectLock released(object);
    released.UnLock();
    // UnLock on a lock that is no longer held has no effect.
    released.UnLock();
    QVERIFY(!released.isHeld());
    QVERIFY(lockFromOtherThread(object, 100));
}

void TestObjectLock::keepsSharedObjectAlive() {
    struct Watched : LockObject {
        std::atomic<bool>* alive;
        explicit Watched(std::atomic<bool>* a)
            : alive(a) {
            *alive = true;
        }
        ~Watched() override { *alive = false; }
    };
    std::atomic<bool> alive = false;
    auto object = std::make_shared<Watched>(&alive);
    {
        ObjectLock lock(std::shared_ptr<LockObject>(object), true);
        // The lock still holds its own shared_ptr, so the object survives until the lock ends.
        object.reset();
        QVERIFY(alive);
    }
    QVERIFY(!alive);
}

QTEST_GUILESS_MAIN(TestObjectLock)
#include "tst_objectlock.moc"
