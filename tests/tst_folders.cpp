// The folder model: picture listing, the depth-first walk over real folder trees, and the name order.
#include "core/error.h"
#include "faults.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "sandbox.h"

#include <QProcess>
#include <QtTest>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace Lodrex;

namespace {

const QString End = QStringLiteral("<end>"); // the walk gave nothing
const QString Out = QStringLiteral("<out>"); // the walk left the tree

// A folder tree for walks. On its own tmpfs when mounting is possible, so that the tree's top is
// the root of the walk and the walk ends there; otherwise in a temporary folder, where the walk runs
// on beyond the tree and a chain can only show that it left the tree.
class WalkTree {
public:
    // An empty folder list gives a tree with only its top folder.
    explicit WalkTree(const QStringList& folders = {}) {
        if (mount_.ok()) {
            root_ = mount_.path();
        } else {
            sandbox_.emplace();
            root_ = sandbox_->path();
        }
        // Links and dots in root_ are resolved so that the prefix checks in relative() line up
        // with the full names the walk reports.
        root_ = QFileInfo(root_).canonicalFilePath();
        for (const QString& folder : folders) {
            // mkpath also makes intermediate folders, so "A/A1" creates A too. A failure throws so
            // that a half-made tree never reaches a test.
            if (!QDir(root_).mkpath(folder))
                throw std::runtime_error("cannot make test folder " + folder.toStdString());
        }
    }

    bool isWalkRoot() const { return mount_.ok(); }
    QString whyNotRoot() const { return mount_.whyNot(); }
    // An empty relative path names the tree's top folder itself.
    QString path(const QString& relative) const {
        return relative.isEmpty() ? root_ : root_ + '/' + relative;
    }
    // How the walk ends at the tree's edge.
    QString endMarker() const { return isWalkRoot() ? End : Out; }

    // Maps a walk result to a row value: null gives End, the top gives an empty string, and a
    // folder inside gives its path relative to the top. Anything else gives Out. With a top of /t,
    // "/t/A/A1" gives "A/A1", while "/tx" gives Out because the prefix includes the separator.
    QString relative(const std::shared_ptr<LodrexDirectory>& folder) const {
        if (!folder)
            return End;
        const QString full = folder->FullName();
        if (full == root_)
            return QString();
        return full.startsWith(root_ + '/') ? full.mid(root_.size() + 1) : Out;
    }

    // The folders the walk visits from `start`, up to the end of the walk or of the tree.
    QStringList chain(const QString& start, bool forward) const {
        QStringList visited;
        auto folder = std::make_shared<LodrexDirectory>(path(start));
        // Capping the walk at 100 steps makes a walk that never ends, for example in a cycle, fail
        // the comparison instead of hanging the test.
        while (visited.size() < 100) {
            folder = forward ? folder->NextDirectory() : folder->PrevDirectory();
            visited.append(relative(folder));
            // End or Out is always the last entry of a chain.
            if (visited.last() == End || visited.last() == Out)
                break;
        }
        return visited;
    }

private:
    // Declared before root_, so the mount is attempted before the constructor body asks whether it
    // worked.
    TmpfsMount mount_;
    // Engaged only when the tmpfs could not be mounted.
    std::optional<SandboxDir> sandbox_;
    QString root_;
};

// A tmpfs mounted on a folder of a test tree, as another file system met inside the walk.
class MountAt {
public:
    explicit MountAt(const QString& folder)
        : folder_(folder) {
        // ok_ is true only when mount exits with 0, which usually needs privileges. A failed mount
        // leaves the folder as an ordinary folder of the tree.
        ok_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) == 0;
    }
    ~MountAt() {
        // Unmounts only what this object mounted; -l detaches the mount even while something still
        // uses it.
        if (ok_)
            QProcess::execute("umount", {"-l", folder_});
    }
    bool ok() const { return ok_; }

private:
    QString folder_;
    bool ok_ = false;
};

// The layout shared by most walk tests: A holding A1 and A2, then B, under the top.
const QStringList SmallTree{"A/A1", "A/A2", "B"};

// Keeps the list's order, so comparisons of the result also check order.
QStringList fileNames(const QList<QFileInfo>& files) {
    QStringList result;
    for (const QFileInfo& f : files)
        result.append(f.fileName());
    return result;
}

} // namespace

// Lets std::function be the type of a QTest data column, as changedTree_data needs.
Q_DECLARE_METATYPE(std::function<void(const WalkTree&)>)

class TestFolders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileList_data();
    void fileList();
    void fileEntriesCarrySizeAndPath();
    void textOrder_data();
    void textOrder();
    void sortMatchesComparer();
    void names_data();
    void names();
    void walk_data();
    void walk();
    void walkEndsAtMountRoot();
    void mountPointsAreNotEntered();
    void symbolicLinksAreNotFollowed();
    void changedTree_data();
    void changedTree();
    void unreadableFolders_data();
    void unreadableFolders();
    void namesNotValidUtf8_data();
    void namesNotValidUtf8();
};

// ---- Picture listing ------------------------------------------------------------------------------

void TestFolders::fileList_data() {
    // Entries: a file name, "name/" for a folder, "name->target" for a symbolic link.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected"); // grouped by extension; any order inside a group
    // Only exact picture extensions count, in any letter case: "jpgx", "txt" and a name with no
    // extension are left out.
    QTest::newRow("extension must match exactly")
        << QStringList{"a.JPG", "b.jpeg", "c.tiff", "d.jpe", "e.Jpg", "f.jpgx", "g.txt", "h"}
        << QStringList{"a.JPG", "e.Jpg", "b.jpeg", "c.tiff", "d.jpe"};
    // The expected list shows the group order: jpg, jpeg, gif, bmp, tif, png, jpe. Both spellings
    // of tif fall in one group.
    QTest::newRow("groups follow the extension table")
        << QStringList{"x.jpe", "x.png", "x.TIFF", "x.tif", "x.bmp", "x.gif", "x.jpeg", "x.jpg"}
        << QStringList{"x.jpg", "x.jpeg", "x.gif", "x.bmp", "x.tif", "x.TIFF", "x.png", "x.jpe"};
    // heic, avif, webp, cr3 and SRW are listed after the classic types; xmp, raw and heics are not
    // pictures.
    QTest::newRow("phones' and cameras' types after the classic ones")
        << QStringList{"x.SRW", "x.heic", "x.xmp", "x.webp", "x.jpg", "x.avif", "x.cr3", "x.raw", "x.heics"}
        << QStringList{"x.jpg", "x.heic", "x.avif", "x.webp", "x.cr3", "x.SRW"};
    // Only the text after the last dot counts: ".png" is a picture, while "dot." (an empty
    // extension) and "jpg" (no dot) are not.
    QTest::newRow("last dot decides")
        << QStringList{".hidden.png", ".png", "archive.tar.gif", "photo.jpg.txt", "jpg", "dot.", "a.b.c.bmp"}
        << QStringList{"archive.tar.gif", "a.b.c.bmp", ".hidden.png", ".png"};
    // Folders are left out even with picture names, as are a broken link and a link to a folder. A
    // link to a picture file is listed under the link's own name.
    QTest::newRow("folders and links") << QStringList{"album.jpg/", "real.png", "link.png->real.png",
                                                      "broken.gif->missing.gif", "dirlink.jpg->album.jpg"}
                                       << QStringList{"real.png", "link.png"};
    QTest::newRow("empty folder") << QStringList{} << QStringList{};
    QTest::newRow("only subfolders") << QStringList{"A/", "B.jpg/"} << QStringList{};
}

void TestFolders::fileList() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    SandboxDir box;
    for (const QString& entry : entries) {
        if (entry.endsWith('/'))
            QVERIFY(QDir(box.path()).mkdir(entry.chopped(1)));
        else if (entry.contains("->"))
            QVERIFY(QFile::link(entry.section("->", 1), box.file(entry.section("->", 0, 0))));
        else
            box.writeFile(entry, entry.toUtf8());
    }
    const QStringList listed = fileNames(LodrexDirectory(box.path()).FileList());

    // Within one extension the folder's own order stands, so compare group by group.
    auto group = [](const QString& name) { return LodrexDirectory::PicturePosition(name); };
    // Sorts a copy by group and then by name, so the folder's own order inside a group cannot make
    // equal sets compare unequal.
    auto byGroupThenName = [&](QStringList list) {
        std::stable_sort(list.begin(), list.end(), [&](const QString& a, const QString& b) {
            return std::pair(group(a), a) < std::pair(group(b), b);
        });
        return list;
    };
    QCOMPARE(byGroupThenName(listed), byGroupThenName(expected));
    // A separate check that the listing itself never goes back to an earlier group; the listed
    // names are printed on failure.
    QVERIFY2(std::is_sorted(listed.begin(), listed.end(),
                            [&](const QString& a, const QString& b) { return group(a) < group(b); }),
             qPrintable(listed.join(", ")));
}

void TestFolders::fileEntriesCarrySizeAndPath() {
    SandboxDir box;
    box.writeFile("small.jpg", "1234");
    // writeFile returns the full path of the written file.
    const QString big = box.writeFile("big.PNG", QByteArray(70000, 'x'));
    const QDateTime written = QFileInfo(big).lastModified();
    const QList<QFileInfo> files = LodrexDirectory(box.path()).FileList();
    // small.jpg comes before big.PNG because the jpg group precedes png.
    QCOMPARE(fileNames(files), (QStringList{"small.jpg", "big.PNG"}));
    QCOMPARE(files[1].absoluteFilePath(), big);
    QCOMPARE(files[1].size(), 70000);
    QCOMPARE(files[1].lastModified(), written);
    // A fileset built from a listed entry reports the same full path and its size in bytes.
    LodrexFileset set(files[0]);
    QCOMPARE(set.FullName(), box.file("small.jpg"));
    QCOMPARE(set.Length(), 4);
}

// ---- Name order -----------------------------------------------------------------------------------

void TestFolders::textOrder_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("order");
    // Equal letters put lower case first.
    QTest::newRow("lower case first") << "a"
                                      << "A" << -1;
    // Letters compare without case first and "A" is a prefix of "apple", so case only settles
    // names that are otherwise equal.
    QTest::newRow("case only breaks ties") << "A"
                                           << "apple" << -1;
    QTest::newRow("letters regardless of case") << "apple"
                                                << "Banana" << -1;
    QTest::newRow("b before Banana") << "b"
                                     << "Banana" << -1;
    // Digits compare as characters, not numbers: '1' sorts before '9', so "img10" comes before
    // "img9".
    QTest::newRow("digits as characters") << "img10"
                                          << "img9" << -1;
    QTest::newRow("digits after a space") << "Photos 10"
                                          << "Photos 2" << -1;
    QTest::newRow("same text") << "IMG_0001.jpg"
                               << "IMG_0001.jpg" << 0;
    // Two spellings of é that collate alike are still two different names.
    QTest::newRow("canonically equal texts differ")
        << QString::fromUtf8("cafe\xcc\x81") << QString::fromUtf8("caf\xc3\xa9") << -1;
}

void TestFolders::textOrder() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, order);
    QCOMPARE(TextOrder::Compare(first, second), order);
    // The order must be antisymmetric: swapping the arguments negates the result.
    QCOMPARE(TextOrder::Compare(second, first), -order);
    // DirectoryCompare compares folders by their names, giving the same result as TextOrder.
    QCOMPARE(DirectoryCompare()(LodrexDirectory("/p/" + first), LodrexDirectory("/p/" + second)), order);
    // File names compare without their folders.
    QCOMPARE(FileNameCompare()(QFileInfo("/z/" + first), QFileInfo("/a/" + second)), order);
}

void TestFolders::sortMatchesComparer() {
    QList<QFileInfo> files;
    const QStringList stems{"img9", "IMG10", "apple", "Banana", "a", "A", "_x", "Photos 2", "photos 10", "b"};
    // Index i picks stem (i*7) mod 10, and since 7 and 10 share no factor every stem is used, with
    // suffix i mod 13. Names repeat every 130 entries, so the list holds duplicates. For example,
    // i = 1 gives "Photos 21.jpg".
    for (int i = 0; i < 300; ++i)
        files.append(QFileInfo(QString("/f/%1%2.jpg").arg(stems[(i * 7) % stems.size()]).arg(i % 13)));
    QList<QFileInfo> expected = files;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return FileNameCompare()(a, b) < 0; });
    // FileNameCompare::Sort must give the same name order as a stable sort with the comparer.
    FileNameCompare::Sort(files);
    QCOMPARE(fileNames(files), fileNames(expected));
}

void TestFolders::names_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("name");
    QTest::newRow("trailing separator") << "/data/Photos/"
                                        << "/data/Photos"
                                        << "Photos";
    // "x/.." cancels out and the doubled separator collapses.
    QTest::newRow("dots and doubled separators") << "/data//x/../Photos 2"
                                                 << "/data/Photos 2"
                                                 << "Photos 2";
    // The top folder's name is "/" itself.
    QTest::newRow("top folder") << "/"
                                << "/"
                                << "/";
    // A relative path is taken from the current directory.
    QTest::newRow("relative") << "album" << QDir::currentPath() + "/album"
                              << "album";
}

void TestFolders::names() {
    QFETCH(QString, path);
    QFETCH(QString, fullName);
    QFETCH(QString, name);
    const LodrexDirectory folder(path);
    QCOMPARE(folder.FullName(), fullName);
    QCOMPARE(folder.Name(), name);
    // Building the folder from a QFileInfo must give the same full name.
    QCOMPARE(LodrexDirectory(QFileInfo(path)).FullName(), fullName);
}

// ---- The walk -------------------------------------------------------------------------------------

void TestFolders::walk_data() {
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("expected");

    // Next visits the tree depth first, each folder before its children. The End at the end of
    // each row is swapped in walk() for the tree's actual end marker.
    QTest::newRow("next from the root")
        << SmallTree << "" << true << QStringList{"A", "A/A1", "A/A2", "B", End};
    // Prev is the exact reverse of next; an empty string is the top folder.
    QTest::newRow("prev from the last")
        << SmallTree << "B" << false << QStringList{"A/A2", "A/A1", "A", "", End};
    QTest::newRow("next climbs to the parent's sibling")
        << SmallTree << "A/A2" << true << QStringList{"B", End};
    QTest::newRow("prev from a first child is its parent")
        << SmallTree << "A/A1" << false << QStringList{"A", "", End};

    const QStringList deep{"A/A1", "A/A2/X/Y", "B/B1"};
    QTest::newRow("next climbs several levels")
        << deep << "A/A2/X/Y" << true << QStringList{"B", "B/B1", End};
    // Prev from B goes first to the deepest last descendant of A, its sibling before it: A/A2/X/Y.
    QTest::newRow("prev descends the deepest last branch")
        << deep << "B" << false << QStringList{"A/A2/X/Y", "A/A2/X", "A/A2", "A/A1", "A", "", End};
    // A top with no subfolders has no next folder at all.
    QTest::newRow("empty root") << QStringList{} << "" << true << QStringList{End};

    QTest::newRow("hidden folders take part")
        << QStringList{".config/sub", "A"} << "" << true << QStringList{".config", ".config/sub", "A", End};
    // Siblings follow TextOrder, matching the rows of textOrder_data.
    QTest::newRow("sibling order") << QStringList{"Photos 2", "Photos 10", "img9", "img10", "Banana",
                                                  "b",        "apple",     "A",    "a"}
                                   << "" << true
                                   << QStringList{"a",     "A",    "apple",     "b",        "Banana",
                                                  "img10", "img9", "Photos 10", "Photos 2", End};
    QTest::newRow("sibling order backwards")
        << QStringList{"Photos 2", "Photos 10", "apple", "Banana"} << "Photos 2" << false
        << QStringList{"Photos 10", "Banana", "apple", "", End};
}

void TestFolders::walk() {
    QFETCH(QStringList, tree);
    QFETCH(QString, start);
    QFETCH(bool, forward);
    QFETCH(QStringList, expected);
    const WalkTree walkTree(tree);
    // The last expected entry becomes End on a mounted tree and Out in a plain temporary folder,
    // so every row holds in both settings.
    expected.replace(expected.size() - 1, walkTree.endMarker());
    QCOMPARE(walkTree.chain(start, forward), expected);
}

void TestFolders::walkEndsAtMountRoot() {
    const WalkTree tree(SmallTree);
    // Only a tree on its own tmpfs has a top that ends the walk.
    if (!tree.isWalkRoot())
        QSKIP(qPrintable(tree.whyNotRoot()));
    // The walk's top has no previous folder and its last folder has no next one; the same holds
    // for "/".
    QCOMPARE(LodrexDirectory(tree.path("")).PrevDirectory(), nullptr);
    QCOMPARE(LodrexDirectory(tree.path("B")).NextDirectory(), nullptr);
    QCOMPARE(LodrexDirectory("/").PrevDirectory(), nullptr);
}

void TestFolders::mountPointsAreNotEntered() {
    const WalkTree tree({"A", "M", "Z"});
    // A tmpfs is mounted on M, so M becomes the top of another file system inside the tree.
    const MountAt inner(tree.path("M"));
    if (!inner.ok())
        QSKIP("cannot mount a tmpfs here");
    // Made after mounting, so "inside" lies on the inner file system.
    QVERIFY(QDir(tree.path("M")).mkdir("inside"));
    // From outside, M is passed over in both directions.
    QCOMPARE(tree.chain("", true), (QStringList{"A", "Z", tree.endMarker()}));
    QCOMPARE(tree.chain("Z", false), (QStringList{"A", "", tree.endMarker()}));
    // The mounted file system is a walk of its own.
    QCOMPARE(tree.chain("M", true), (QStringList{"M/inside", End}));
    QCOMPARE(tree.chain("M", false), (QStringList{End}));
}

void TestFolders::symbolicLinksAreNotFollowed() {
    const WalkTree tree(SmallTree);
    // Three links: one from inside A/A2 back to the top, a relative ".." inside A, and one at the
    // top pointing at A/A2. None of them appears in the walk.
    QVERIFY(QFile::link(tree.path(""), tree.path("A/A2/cycle")));
    QVERIFY(QFile::link("..", tree.path("A/up")));
    QVERIFY(QFile::link(tree.path("A/A2"), tree.path("Alink")));
    QCOMPARE(tree.chain("", true), (QStringList{"A", "A/A1", "A/A2", "B", tree.endMarker()}));
    QCOMPARE(tree.chain("B", false), (QStringList{"A/A2", "A/A1", "A", "", tree.endMarker()}));
    // A folder opened through a link walks on from where it really lies.
    QCOMPARE(tree.chain("Alink", true), (QStringList{"B", tree.endMarker()}));
    QCOMPARE(tree.relative(LodrexDirectory(tree.path("Alink")).PrevDirectory()), "A/A1");
}

// ---- Folders that change between calls ------------------------------------------------------------

void TestFolders::changedTree_data() {
    QTest::addColumn<std::function<void(const WalkTree&)>>("change");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("errnoCode"); // 0: the program's own error
    // Builds a change that deletes each named folder with its contents.
    auto remove = [](QStringList gone) {
        return std::function<void(const WalkTree&)>([gone](const WalkTree& t) {
            for (const QString& g : gone)
                QDir(t.path(g)).removeRecursively();
        });
    };
    // Turns A/A1 into an empty ordinary file.
    auto replaceByFile = std::function<void(const WalkTree&)>([](const WalkTree& t) {
        QDir(t.path("A/A1")).removeRecursively();
        QFile f(t.path("A/A1"));
        (void)f.open(QIODevice::WriteOnly);
    });
    // Next and the file list on a removed folder fail with ENOENT; prev fails with the program's
    // own error instead.
    QTest::newRow("next from a removed folder") << remove({"A/A1"}) << "A/A1"
                                                << "next" << ENOENT;
    QTest::newRow("files of a removed folder") << remove({"A/A1"}) << "A/A1"
                                               << "files" << ENOENT;
    QTest::newRow("prev from a removed folder") << remove({"A/A1"}) << "A/A1"
                                                << "prev" << 0;
    QTest::newRow("prev from a removed last child") << remove({"A/A1", "A/A2"}) << "A/A2"
                                                    << "prev" << 0;
    QTest::newRow("next from a folder now a file") << replaceByFile << "A/A1"
                                                   << "next" << ENOTDIR;
    QTest::newRow("files of a folder now a file") << replaceByFile << "A/A1"
                                                  << "files" << ENOTDIR;
    QTest::newRow("prev from a folder now a file") << replaceByFile << "A/A1"
                                                   << "prev" << 0;
    // Removing A takes A/A2 with it, so next fails with ENOENT.
    QTest::newRow("next from a folder whose parent went") << remove({"A"}) << "A/A2"
                                                          << "next" << ENOENT;
}

void TestFolders::changedTree() {
    QFETCH(std::function<void(const WalkTree&)>, change);
    QFETCH(QString, folder);
    QFETCH(QString, call);
    QFETCH(int, errnoCode);
    const WalkTree tree(SmallTree);
    // The folder object is made before the change, so it still names the path that then disappears
    // or changes kind.
    const LodrexDirectory directory(tree.path(folder));
    change(tree);
    try {
        if (call == "next")
            directory.NextDirectory();
        else if (call == "prev")
            directory.PrevDirectory();
        else
            directory.FileList();
        QFAIL("the call must fail");
    } catch (const FileSystemError& e) {
        // A FileSystemError in a row that expects the program's own error fails here and prints
        // the message.
        QVERIFY2(errnoCode != 0, qPrintable(e.message()));
        QCOMPARE(e.code(), std::optional<int>(errnoCode));
        // The message must name the full path of the folder that was asked about.
        QVERIFY2(e.message().contains(tree.path(folder)), qPrintable(e.message()));
    } catch (const ApplicationException& e) {
        QCOMPARE(errnoCode, 0);
        QCOMPARE(e.message(), QString("Error retrieving current directory information!"));
    }
}

// ---- Folders the walk cannot use ------------------------------------------------------------------

void TestFolders::unreadableFolders_data() {
    // The tree R (A (A1), B), where another user may not list A; A1 lies open to all.
    QTest::addColumn<int>("modeOfA");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("expected"); // what lodrex-walk prints, paths relative to R
    // The expected output shows the folder that was reached, then a "note:" line that is either
    // empty or gives this refusal, and then the reached folder's picture names.
    const QString refused = "Cannot read folder A: access is denied";
    QTest::newRow("next into it") << 0 << "next"
                                  << "" << QStringList{"A", "note: " + refused};
    QTest::newRow("next past it") << 0 << "next"
                                  << "A" << QStringList{"B", "note: ", "b.jpg"};
    QTest::newRow("prev into it") << 0 << "prev"
                                  << "B" << QStringList{"A", "note: " + refused};
    QTest::newRow("prev past it") << 0 << "prev"
                                  << "A" << QStringList{"", "note: "};
    QTest::newRow("opened directly") << 0 << "files"
                                     << "A" << QStringList{refused};
    // Mode 0711 lets other users pass through A without listing it, so its open child A1 can be
    // reached directly.
    QTest::newRow("next from inside it") << 0711 << "next"
                                         << "A/A1" << QStringList{"B", "note: ", "b.jpg"};
    QTest::newRow("prev from inside it") << 0711 << "prev"
                                         << "A/A1" << QStringList{"A", "note: " + refused};
}

// Root reads every folder, so the walk runs as another user here.
void TestFolders::unreadableFolders() {
    QFETCH(int, modeOfA);
    QFETCH(QString, command);
    QFETCH(QString, start);
    QFETCH(QStringList, expected);
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    // Skips unless running as root with setpriv available.
    if (setpriv.isEmpty() || ::geteuid() != 0)
        QSKIP("needs root and setpriv to run the walk as another user");
    const WalkTree tree({"A/A1", "B"});
    QFile picture(tree.path("B/b.jpg"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();
    // Opens the top to other users, so only A's mode decides what they may read.
    QCOMPARE(::chmod(QFile::encodeName(tree.path("")).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(tree.path("A")).constData(), mode_t(modeOfA)), 0);

    QProcess walk;
    walk.setProcessChannelMode(QProcess::MergedChannels);
    // Runs the walk tool as user and group 65534 with no supplementary groups, giving it the
    // folder name and the start path.
    walk.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", LODREX_WALK_TOOL, command,
                         tree.path(start)});
    QVERIFY(walk.waitForFinished(60000));
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(walk.readAll()).split('\n', Qt::SkipEmptyParts))
        lines << (line == tree.path("") ? QString() : QString(line).replace(tree.path("") + '/', QString()));
    QCOMPARE(lines, expected);
    // Only the files command exits with 1; every walk command exits with 0 even when a folder is
    // refused.
    QCOMPARE(walk.exitCode(), command == "files" ? 1 : 0);
}

void TestFolders::namesNotValidUtf8_data() {
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QString>("note");
    // The byte 0xE9 alone is not valid UTF-8. Only pictures are counted, so Caf\xe9.txt adds
    // nothing, and two pictures switch the note to the plural.
    QTest::newRow("one picture") << QList<QByteArray>{"Caf\xe9.jpg", "Caf\xe9.txt", "ok.jpg"}
                                 << "1 picture left out: its name is not valid UTF-8";
    QTest::newRow("two pictures") << QList<QByteArray>{"Caf\xe9.jpg", "\xe9t\xe9.PNG", "ok.jpg"}
                                  << "2 pictures left out: their names are not valid UTF-8";
    // With no picture left out, the note must become an empty string.
    QTest::newRow("no picture") << QList<QByteArray>{"Caf\xe9.txt", "ok.jpg"} << QString();
}

// Names in an old single-byte encoding (a Latin-1 "Café") cannot be named by a path of the program:
// the walk passes such a folder, and the list leaves out such a picture and says so.
void TestFolders::namesNotValidUtf8() {
    QFETCH(QList<QByteArray>, files);
    QFETCH(QString, note);
    const WalkTree tree({"A", "Z"});
    const QByteArray root = QFile::encodeName(tree.path(""));
    // The program cannot remove what it cannot name, so the test does.
    const auto removeLatin1 = qScopeGuard([&] {
        ::rmdir(root + "/Caf\xe9/inside");
        ::rmdir(root + "/Caf\xe9");
        for (const QByteArray& name : files)
            ::unlink(root + "/A/" + name);
    });
    // Making the folder from raw bytes bypasses Qt's conversion, so the folder's name keeps the
    // invalid UTF-8 byte.
    QCOMPARE(::mkdir(root + "/Caf\xe9", 0755), 0);
    QCOMPARE(::mkdir(root + "/Caf\xe9/inside", 0755), 0);
    // The folder with the invalid name is passed over in both directions, while A and Z remain.
    QCOMPARE(tree.chain("", true), (QStringList{"A", "Z", tree.endMarker()}));
    QCOMPARE(tree.chain("Z", false), (QStringList{"A", "", tree.endMarker()}));

    for (const QByteArray& name : files) {
        const int fd = ::open(root + "/A/" + name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // A non-empty starting value shows that FileList wrote the note, including the case where it
    // should be empty.
    QString told = "not set";
    QCOMPARE(fileNames(LodrexDirectory(tree.path("A")).FileList(&told)), QStringList{"ok.jpg"});
    QCOMPARE(told, note);
}

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
