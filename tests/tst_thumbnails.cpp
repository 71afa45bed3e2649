// The thumbnail chain behind the picture list: a few workers at a time, visible items first, stopping
// when every item has its thumbnail or another folder has been opened.
#include "app/thumbnailchain.h"
#include "core/error.h"
#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "sandbox.h"
#include "windowfixture.h"

#include <QListView>
#include <QTreeView>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Lodrex;

using Lodrex::Form1;

class TestThumbnails : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyItemThenStop();
    void heldLockPausesChain();
    void otherFolderEndsOldChain();
    void sameFolderOpenedAgain();
    void refreshKeepsChainGoing();
    void dateColumn();
    void failedReadNotKept();
    void visibleFirst_data();
    void visibleFirst();
    void damagedPictureGetsTransparentThumbnail();
    void decodeNeverHoldsFileLock();
};

namespace {
SandboxDir* folderOf(int count, const QString& prefix = "P") {
    auto* box = new SandboxDir;
    for (int i = 0; i < count; ++i)
        box->makePicture(QString("%1%2.jpg").arg(prefix).arg(i, 2, 10, QChar('0')), {.size = QSize(48, 36)});
    return box;
}

int thumbnailed(const std::vector<PictureItemPtr>& items) {
    return int(
        std::count_if(items.begin(), items.end(), [](const auto& i) { return !i->thumbnail.isNull(); }));
}

} // namespace

void TestThumbnails::everyItemThenStop() {
    std::unique_ptr<SandboxDir> box(folderOf(5));
    WindowFixture f;
    Form1* w = f.start(box->path());
    QVERIFY(w);
    w->thumbnails().waitForThumbnails();
    const auto& items = ui(w).lbxPictures->model()->items();
    QCOMPARE(thumbnailed(items), 5);
    QVERIFY(!w->thumbnails().running());
    QCOMPARE(items.front()->thumbnail.size(), QSize(96, 96));
    const QRgb bottom = items.front()->thumbnail.pixel(48, 95); // the picture sits on the bottom edge
    QVERIFY(qAlpha(bottom) == 255 && qRed(bottom) > 240 && qGreen(bottom) < 16);
    QCOMPARE(qAlpha(items.front()->thumbnail.pixel(48, 10)), 0);
}

void TestThumbnails::heldLockPausesChain() {
    std::unique_ptr<SandboxDir> box(folderOf(3));
    WindowFixture f;
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    auto hold = std::make_unique<ObjectLock>(w->fileLock()); // as a rename or file operation does
    w->LoadDirectory(std::make_shared<LodrexDirectory>(box->path()));
    QTest::qWait(300); // nothing arrives meanwhile; there is nothing to poll for but time
    QCOMPARE(thumbnailed(ui(w).lbxPictures->model()->items()), 0);
    QVERIFY(w->thumbnails().running());
    hold.reset();
    w->thumbnails().waitForThumbnails();
    QCOMPARE(thumbnailed(ui(w).lbxPictures->model()->items()), 3);
}

void TestThumbnails::otherFolderEndsOldChain() {
    std::unique_ptr<SandboxDir> first(folderOf(6, "A")), second(folderOf(3, "B"));
    WindowFixture f;
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    auto hold = std::make_unique<ObjectLock>(w->fileLock());
    w->LoadDirectory(std::make_shared<LodrexDirectory>(first->path()));
    const std::vector<PictureItemPtr> oldItems = ui(w).lbxPictures->model()->items();
    w->LoadDirectory(std::make_shared<LodrexDirectory>(second->path()));
    hold.reset();
    w->thumbnails().waitForThumbnails();
    // The workers under way when the folder changed finish, and their thumbnails are dropped.
    QCOMPARE(thumbnailed(oldItems), 0);
    QCOMPARE(thumbnailed(ui(w).lbxPictures->model()->items()), 3);
}

// Opened again while its first thumbnails are under way: the new list's items of those files wait for
// the old workers, and are not passed over.
void TestThumbnails::sameFolderOpenedAgain() {
    std::unique_ptr<SandboxDir> box(folderOf(6));
    WindowFixture f;
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    w->thumbnails().setWorkerLimit(2);
    auto hold = std::make_unique<ObjectLock>(w->fileLock());
    w->LoadDirectory(std::make_shared<LodrexDirectory>(box->path()));
    w->LoadDirectory(std::make_shared<LodrexDirectory>(box->path()));
    hold.reset();
    w->thumbnails().waitForThumbnails();
    QCOMPARE(thumbnailed(ui(w).lbxPictures->model()->items()), 6);
}

void TestThumbnails::refreshKeepsChainGoing() {
    std::unique_ptr<SandboxDir> box(folderOf(4));
    WindowFixture f;
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    auto hold = std::make_unique<ObjectLock>(w->fileLock());
    w->LoadDirectory(std::make_shared<LodrexDirectory>(box->path()));
    box->makePicture("P99.jpg");
    w->ReloadList(); // the same folder object: the running chain goes on over the new list
    hold.reset();
    w->thumbnails().waitForThumbnails();
    QCOMPARE(ui(w).lbxPictures->count(), 5);
    QCOMPARE(thumbnailed(ui(w).lbxPictures->model()->items()), 5);
}

void TestThumbnails::dateColumn() {
    SandboxDir box;
    box.makePicture("a.jpg", {.exifDate = QString("2005:12:24 18:30:05")});
    box.makePicture("b.jpg");
    WindowFixture f;
    f.store("View", QString("Details"));
    Form1* w = f.start(box.path());
    QVERIFY(w);
    w->thumbnails().waitForThumbnails();
    auto date = [&](int row) {
        return ui(w)
            .lbxPictures->model()
            ->data(ui(w).lbxPictures->model()->index(row, 3), Qt::DisplayRole)
            .toString();
    };
    QCOMPARE(date(0), Lodrex::FormatDateTime(QDateTime(QDate(2005, 12, 24), QTime(18, 30, 5))));
    QCOMPARE(date(1), QString());
}

// The chain meets a picture that another program renamed away after the listing: no date in the
// list, and none kept, so the date is there once the picture is back (for a <date> bulk rename).
void TestThumbnails::failedReadNotKept() {
    SandboxDir box;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        box.makePicture(name, {.exifDate = QString("2005:12:24 18:30:05")});
    WindowFixture f;
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    auto hold = std::make_unique<ObjectLock>(w->fileLock()); // the chain waits before its first read
    w->LoadDirectory(std::make_shared<LodrexDirectory>(box.path()));
    const PictureItemPtr c = ui(w).lbxPictures->item(2); // neither shown nor decoded ahead
    QVERIFY(QFile::rename(box.file("c.jpg"), box.file("elsewhere.jpg")));
    hold.reset();
    w->thumbnails().waitForThumbnails();
    QCOMPARE(c->dateText, QString());
    QVERIFY(QFile::rename(box.file("elsewhere.jpg"), box.file("c.jpg")));
    QCOMPARE(c->file->EXIFDateTime(), QDateTime(QDate(2005, 12, 24), QTime(18, 30, 5)));
}

void TestThumbnails::visibleFirst_data() {
    QTest::addColumn<bool>("details");
    QTest::addColumn<int>("workers");
    QTest::newRow("details, one worker") << true << 1;
    QTest::newRow("icons, one worker") << false << 1;
    QTest::newRow("details, three workers") << true << 3;
    QTest::newRow("icons, three workers") << false << 3;
}

// Workers start in the chain's order, each item once, and every item gets its thumbnail.
void TestThumbnails::visibleFirst() {
    QFETCH(bool, details);
    QFETCH(int, workers);
    std::unique_ptr<SandboxDir> box(folderOf(60));
    WindowFixture f;
    f.store("View", details ? QString("Details") : QString("Thumbnail"));
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    w->thumbnails().setWorkerLimit(workers);
    PictureListModel* model = ui(w).lbxPictures->model();
    QList<int> started;
    QObject::connect(&w->thumbnails(), &ThumbnailChain::thumbnailStarted, w,
                     [&](const PictureItemPtr& item) { started << model->rowOf(item.get()); });
    auto hold = std::make_unique<ObjectLock>(w->fileLock());
    w->LoadDirectory(std::make_shared<LodrexDirectory>(box->path()));
    // Scroll so that the list's top shows an item in the middle, then let the chain go.
    QAbstractItemView* view = details ? static_cast<QAbstractItemView*>(ui(w).lbxPictures->detailsView())
                                      : static_cast<QAbstractItemView*>(ui(w).lbxPictures->iconView());
    view->scrollTo(model->index(59, 0), QAbstractItemView::PositionAtTop);
    const int top = model->rowOf(w->thumbnails().FindFirstItem().get());
    QVERIFY(top > workers);
    hold.reset();
    w->thumbnails().waitForThumbnails();
    // The workers started with the folder take the first items; then the top visible item on.
    QList<int> expected;
    for (int row = 0; row < workers; ++row)
        expected << row;
    for (int row = top; row < 60; ++row)
        expected << row;
    for (int row = workers; row < top; ++row)
        expected << row;
    QCOMPARE(started, expected);
    QCOMPARE(thumbnailed(model->items()), 60);
}

void TestThumbnails::damagedPictureGetsTransparentThumbnail() {
    SandboxDir box;
    box.writeFile("a.jpg", "\xFF\xD8\xFF damaged");
    box.makePicture("b.jpg");
    WindowFixture f;
    f.questions.expect(Answer::Ok); // the error of showing the damaged picture
    Form1* w = f.start(box.path());
    QVERIFY(w);
    w->thumbnails().waitForThumbnails();
    const QImage bad = ui(w).lbxPictures->item(0)->thumbnail;
    QCOMPARE(bad.size(), QSize(96, 96));
    QCOMPARE(qAlpha(bad.pixel(48, 90)), 0);
    QCOMPARE(qAlpha(ui(w).lbxPictures->item(1)->thumbnail.pixel(48, 90)), 255);
}

// A rename takes the file-operation lock at once while a thumbnail is being decoded, however long
// the decode takes: here it reads a pipe that gives its bytes only when the test says.
void TestThumbnails::decodeNeverHoldsFileLock() {
    SandboxDir box;
    const QString path = box.file("slow.jpg");
    QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    auto item = std::make_shared<PictureItem>();
    item->file = std::make_shared<LodrexFileset>(path);
    auto lock = std::make_shared<LockObject>();
    std::atomic<bool> done = false;
    std::thread worker([&] {
        Lodrex::ThumbnailChain::LoadThumbNail(nullptr, lock, item);
        done = true;
    });
    // Opening the pipe for writing succeeds once the decode has it open for reading; the decode then
    // waits for bytes, until the writer closes. Each reopening of the file is let through the same way.
    auto letThrough = [&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    int writer = -1;
    QTRY_VERIFY(writer >= 0 ||
                (writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK)) >= 0);
    bool renamed = false;
    try {
        ObjectLock rename(lock, true, 2000);
        renamed = true;
    } catch (const LodrexError&) {
    }
    ::close(writer);
    QTRY_VERIFY((letThrough(), done.load()));
    worker.join();
    QVERIFY2(renamed, "the rename waited for the decode");
}

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
