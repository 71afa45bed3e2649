// Pictures and their comment files moved into the desktop's Trash: the layout a file manager restores
// from, a comment file other pictures share, the Trash of another file system, no usable Trash, and a
// comment file that cannot follow its picture.
#include "core/error.h"
#include "core/trash.h"
#include "faults.h"
#include "files/lodrexfileset.h"
#include "sandbox.h"
#include "testdatahome.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>
#include <QtTest>
#include <unistd.h>

using namespace Lodrex;

namespace {

// One entry of a Trash as a file manager reads it: the name in files/ and what its info file says.
struct TrashEntry {
    QString name;
    QString path;
    QDateTime deleted;
    bool wellFormed = false;
};

QList<TrashEntry> readTrash(const QString& trash) {
    QList<TrashEntry> entries;
    const QStringList infos = QDir(trash + "/info").entryList({"*.trashinfo"}, QDir::Files, QDir::Name);
    for (const QString& info : infos) {
        QFile file(trash + "/info/" + info);
        TrashEntry entry;
        entry.name = info.chopped(int(strlen(".trashinfo")));
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            entry.wellFormed = lines.value(0) == "[Trash Info]";
            for (const QByteArray& line : lines) {
                if (line.startsWith("Path="))
                    entry.path = QUrl::fromPercentEncoding(line.mid(5));
                else if (line.startsWith("DeletionDate="))
                    entry.deleted = QDateTime::fromString(QString::fromUtf8(line.mid(13)), Qt::ISODate);
            }
        }
        entries << entry;
    }
    return entries;
}

// Restores every entry as a file manager does: files/NAME back to the path its info file names.
bool restoreAll(const QString& trash) {
    for (const TrashEntry& entry : readTrash(trash)) {
        if (QFile::exists(entry.path) || !QFile::rename(trash + "/files/" + entry.name, entry.path) ||
            !QFile::remove(trash + "/info/" + entry.name + ".trashinfo"))
            return false;
    }
    return true;
}

QStringList names(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QMap<QString, QByteArray> contents(const SandboxDir& box) {
    QMap<QString, QByteArray> all;
    for (const QString& name : box.entries())
        all[name] = box.readFile(name);
    return all;
}

// A picture of the name, and comments as "<name>.txt" text.
void fill(SandboxDir& box, const QStringList& files) {
    for (const QString& name : files) {
        if (name.endsWith(".txt"))
            box.writeFile(name, "comment of " + name.toUtf8());
        else
            box.makePicture(name);
    }
}

} // namespace

class TestTrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trashedAndRestorable_data();
    void trashedAndRestorable();
    void otherFileSystemHasItsOwnTrash();
    void noUsableTrash_data();
    void noUsableTrash();
    void commentCannotFollow_data();
    void commentCannotFollow();
};

void TestTrash::trashedAndRestorable_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("inTrash");
    QTest::addColumn<bool>("namesTaken"); // the same names were trashed before, from another folder
    QTest::newRow("picture and comment") << QStringList{"a.jpg", "a.txt", "b.jpg", "b.txt"} << "a.jpg"
                                         << QStringList{"a.jpg", "a.txt"} << false;
    QTest::newRow("picture without comment")
        << QStringList{"a.jpg", "b.txt"} << "a.jpg" << QStringList{"a.jpg"} << false;
    QTest::newRow("comment shared with another picture stays")
        << QStringList{"P.jpg", "P.png", "P.txt"} << "P.jpg" << QStringList{"P.jpg"} << false;
    QTest::newRow("names already in the Trash")
        << QStringList{"a.jpg", "a.txt"} << "a.jpg" << QStringList{"a.2.jpg", "a.2.txt", "a.jpg", "a.txt"}
        << true;
    QTest::newRow("name that needs escaping")
        << QStringList{"Beach 100% #1.jpg", "Beach 100% #1.txt"} << "Beach 100% #1.jpg"
        << QStringList{"Beach 100% #1.jpg", "Beach 100% #1.txt"} << false;
}

// The Trash holds the files under the layout file managers read: each with an info file giving its
// original path and the time; moving them back to that path gives every byte back.
void TestTrash::trashedAndRestorable() {
    QFETCH(QStringList, files);
    QFETCH(QString, picture);
    QFETCH(QStringList, inTrash);
    QFETCH(bool, namesTaken);
    TestDataHome home;
    SandboxDir box, earlier;
    fill(box, files);
    const QMap<QString, QByteArray> before = contents(box);
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    if (namesTaken)
        fill(earlier, files);
    const QMap<QString, QByteArray> earlierBefore = contents(earlier);
    if (namesTaken)
        LodrexFileset(earlier.file(picture)).MoveToTrash();

    LodrexFileset(box.file(picture)).MoveToTrash();
    const QDateTime end = QDateTime::currentDateTime().addSecs(1);

    QCOMPARE(names(home.trash() + "/files"), inTrash);
    const QList<TrashEntry> entries = readTrash(home.trash());
    QCOMPARE(entries.size(), inTrash.size());
    for (const TrashEntry& entry : entries) {
        QVERIFY2(entry.wellFormed, qPrintable(entry.name));
        QVERIFY2(entry.deleted >= start && entry.deleted <= end, qPrintable(entry.deleted.toString()));
        const QString from = QFileInfo(entry.path).absolutePath();
        QVERIFY2(from == box.path() || (namesTaken && from == earlier.path()), qPrintable(entry.path));
        QCOMPARE(QFileInfo(entry.path).fileName().section('.', 0, 0), picture.section('.', 0, 0));
    }
    for (const QString& name : files)
        QCOMPARE(box.exists(name), !inTrash.contains(name));

    QVERIFY(restoreAll(home.trash()));
    QCOMPARE(contents(box), before);
    QCOMPARE(contents(earlier), earlierBefore);
    QCOMPARE(names(home.trash() + "/files"), QStringList());
}

// Pictures on another file system go to that file system's own Trash folder, by a rename; the home
// Trash is not touched and nothing is copied.
void TestTrash::otherFileSystemHasItsOwnTrash() {
    TmpfsMount other(QStringLiteral("4m"));
    if (!other.ok())
        QSKIP(qPrintable(other.whyNot()));
    TestDataHome home;
    SandboxDir box(other.path());
    fill(box, {"a.jpg", "a.txt"});
    const QMap<QString, QByteArray> before = contents(box);

    LodrexFileset(box.file("a.jpg")).MoveToTrash();
    const QString trash = other.path() + "/.Trash-" + QString::number(::getuid());
    QCOMPARE(Trash::trashFor(box.path()), trash);
    QCOMPARE(names(trash + "/files"), (QStringList{"a.jpg", "a.txt"}));
    QCOMPARE(QFileInfo(trash).permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());
    QVERIFY(!QFileInfo::exists(home.trash() + "/files/a.jpg"));
    QVERIFY(restoreAll(trash));
    QCOMPARE(contents(box), before);
}

void TestTrash::noUsableTrash_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("data folder is a file") << "data is a file"
                                           << "a part of the path is not a folder";
    QTest::newRow("read-only disk") << "read-only"
                                    << "the disk is read-only";
    QTest::newRow("read-only disk with a Trash folder") << "read-only with trash"
                                                        << "the disk is read-only";
}

// Without a usable Trash the question names the Trash folders tried and why each failed, and
// nothing moves, is created or is left half done.
void TestTrash::noUsableTrash() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestDataHome home;
    std::unique_ptr<TmpfsMount> disk;
    std::unique_ptr<SandboxDir> box;
    if (kind == "data is a file") {
        box = std::make_unique<SandboxDir>();
        QFile data(home.path() + "/data");
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.close();
    } else {
        disk = std::make_unique<TmpfsMount>(QStringLiteral("4m"));
        if (!disk->ok())
            QSKIP(qPrintable(disk->whyNot()));
        box = std::make_unique<SandboxDir>(disk->path());
        if (kind == "read-only with trash") {
            const QString trash = disk->path() + "/.Trash-" + QString::number(::getuid());
            QVERIFY(QDir().mkpath(trash + "/files") && QDir().mkpath(trash + "/info"));
        }
    }
    fill(*box, {"a.jpg", "a.txt"});
    const QMap<QString, QByteArray> before = contents(*box);
    const QStringList homeBefore = names(home.path());
    const QStringList workingFolderBefore = names(QDir::currentPath());
    if (disk)
        QVERIFY(disk->remountReadOnly());

    try {
        Trash::trashFor(box->path());
        QFAIL("a Trash was offered");
    } catch (const ApplicationException& e) {
        QVERIFY2(e.message().startsWith("There is no usable Trash for the files in " + box->path() + ".\n"),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(LodrexError, LodrexFileset(box->file("a.jpg")).MoveToTrash());
    QCOMPARE(contents(*box), before);
    QCOMPARE(names(home.path()), homeBefore);
    QCOMPARE(names(QDir::currentPath()), workingFolderBefore);
}

void TestTrash::commentCannotFollow_data() {
    QTest::addColumn<QString>("inject");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("leftInFolder");
    // Only renames of the picture's and the comment's paths count: the picture goes first, then the
    // comment, then the picture comes back.
    QTest::newRow("picture put back") << "renameat2:error=EIO:when=2"
                                      << "Error moving file %1/IMG_1.txt to the Trash\nCannot move "
                                      << QStringList{"IMG_1.jpg", "IMG_1.txt"};
    QTest::newRow("putting it back fails too")
        << "renameat2:error=EIO:when=2+"
        << "There was an error moving %1/IMG_1.txt to the Trash:\nCannot move %1/IMG_1.txt to the Trash: the "
           "disk reported an input/output error\nError recovery also failed: %1/IMG_1.jpg is in the Trash"
        << QStringList{"IMG_1.txt"};
}

// The comment file cannot follow its picture: the picture comes back from the Trash; if even that
// fails, the message says the picture is in the Trash, from where it can be restored whole.
void TestTrash::commentCannotFollow() {
    QFETCH(QString, inject);
    QFETCH(QString, output);
    QFETCH(QStringList, leftInFolder);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    TestDataHome home; // the tool inherits the data folder
    SandboxDir box;
    fill(box, {"IMG_1.jpg", "IMG_1.txt"});
    const QMap<QString, QByteArray> before = contents(box);

    const ToolRun run = runFileOp({"set-trash", box.file("IMG_1.jpg")}, inject,
                                  {box.file("IMG_1.jpg"), box.file("IMG_1.txt")});
    QVERIFY(run.started);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.startsWith(QString(output).replace("%1", box.path())), qPrintable(run.output));
    QCOMPARE(box.entries(), leftInFolder);
    QCOMPARE(names(home.trash() + "/info").size(), 2 - leftInFolder.size());
    QVERIFY(restoreAll(home.trash()));
    QCOMPARE(contents(box), before);
}

QTEST_MAIN(TestTrash)
#include "tst_trash.moc"
