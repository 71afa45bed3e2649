/*
 * Tests LodrexFileset, which handles a picture and its comment file, the picture's base name with
 * .txt, as one unit. The tests cover reading and writing the comment text, and renaming, moving,
 * copying and deleting with the comment carried along. They also cover the replacement question
 * for a differing comment and the refusals that leave both folders untouched. Each test builds
 * real files in a SandboxDir and answers questions through ScriptedQuestions. It then checks the
 * folder listing and what the set reports.
 */
#include "core/error.h"
#include "files/lodrexfileset.h"
#include "sandbox.h"
#include "scriptedquestions.h"

#include <QtTest>

using namespace Lodrex;

class TestFileset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commentText_data();
    void commentText();
    void renameRefusals_data();
    void renameRefusals();
    void renameMovesCommentAlong_data();
    void renameMovesCommentAlong();
    void moveWithCommentAtTarget_data();
    void moveWithCommentAtTarget();
    void replaceQuestionNamesPicturesSharing_data();
    void replaceQuestionNamesPicturesSharing();
    void moveOntoExistingPictureChangesNothing_data();
    void moveOntoExistingPictureChangesNothing();
    void folderWhereCommentWouldGo_data();
    void folderWhereCommentWouldGo();
    void commentNameIsAFolder();
    void moveAndCopyToOwnPathDoNothing();
    void copyBetweenFolders();
    void deleteRules_data();
    void deleteRules();
    void otherFilesOfSameBaseName_data();
    void otherFilesOfSameBaseName();
};

void TestFileset::commentText_data() {
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("text");
    // The UTF-16 rows give an explicit length of 8 because their bytes contain zeros, which would
    // otherwise end the literal early. An empty file reads as an empty string, not as nullopt.
    QTest::newRow("utf-8") << QByteArray("Strand \xC3\xA9t\xC3\xA9\r\nzwei")
                           << QString::fromUtf8("Strand été\r\nzwei");
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFsun") << QString("sun");
    QTest::newRow("utf-16 LE with mark") << QByteArray("\xFF\xFEs\0u\0n\0", 8) << QString("sun");
    QTest::newRow("utf-16 BE with mark") << QByteArray("\xFE\xFF\0s\0u\0n", 8) << QString("sun");
    QTest::newRow("empty file") << QByteArray() << QString("");
}

// Before the comment file exists, Text is nullopt. Setting empty text deletes the file, and
// clearing again when nothing is there raises no error.
void TestFileset::commentText() {
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, text);
    SandboxDir box;
    LodrexFileset set(box.makePicture("IMG_0012.jpg"));
    QCOMPARE(set.Text(), std::nullopt);
    box.writeFile("IMG_0012.txt", onDisk);
    QCOMPARE(set.Text(), std::optional<QString>(text));

    set.SetText(QString::fromUtf8("\xC3\xA9")); // written as UTF-8 without a mark, nothing appended
    QCOMPARE(box.readFile("IMG_0012.txt"), QByteArray("\xC3\xA9"));
    set.SetText(QString(""));
    QVERIFY(!box.exists("IMG_0012.txt"));
    set.SetText(std::nullopt); // nothing to delete: no error
    set.SetText(QString("x"));
    QCOMPARE(box.readFile("IMG_0012.txt"), QByteArray("x"));
    QCOMPARE(box.entries(), (QStringList{"IMG_0012.jpg", "IMG_0012.txt"})); // no temporary left behind

    // A picture without an extension gets its comment file under its whole name with .txt
    // appended.
    LodrexFileset bare(box.makePicture("noext", {.format = "PNG"}));
    bare.SetText(QString("c"));
    QCOMPARE(box.readFile("noext.txt"), QByteArray("c"));
}

void TestFileset::renameRefusals_data() {
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("message");
    // ".jpg" counts as blank because nothing comes before the extension.
    const QString blank = "New name must start with a non blank character";
    const QString dir = "You can't have a directory in the new name";
    QTest::newRow("leading blank") << " Beach.jpg" << blank;
    QTest::newRow("extension alone") << ".jpg" << blank;
    QTest::newRow("empty") << "" << blank;
    QTest::newRow("backslash") << "sub\\name.jpg" << dir;
    QTest::newRow("slash") << "sub/name.jpg" << dir;
}

void TestFileset::renameRefusals() {
    QFETCH(QString, newName);
    QFETCH(QString, message);
    SandboxDir box;
    LodrexFileset set(box.makePicture("IMG_0012.jpg"));
    ScriptedQuestions questions;
    try {
        set.SetName(newName, questions);
        QFAIL("the name must be refused");
    } catch (const ApplicationException& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(box.entries(), QStringList{"IMG_0012.jpg"});
}

void TestFileset::renameMovesCommentAlong_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("picture and comment") << QStringList{"IMG_0012.jpg", "IMG_0012.txt"} << "Beach.jpg"
                                         << QStringList{"Beach.jpg", "Beach.txt"};
    // IMG_0012.png still needs IMG_0012.txt. The rename therefore copies the comment to Beach.txt
    // and leaves the original in place.
    QTest::newRow("comment shared with another file")
        << QStringList{"IMG_0012.jpg", "IMG_0012.txt", "IMG_0012.png"} << "Beach.jpg"
        << QStringList{"Beach.jpg", "Beach.txt", "IMG_0012.png", "IMG_0012.txt"};
    QTest::newRow("no comment") << QStringList{"IMG_0012.jpg"} << "Beach.jpg" << QStringList{"Beach.jpg"};
    QTest::newRow("case only") << QStringList{"IMG_1.JPG", "IMG_1.txt"} << "img_1.JPG"
                               << QStringList{"img_1.JPG", "img_1.txt"};
    // In a case-sensitive sandbox img_1.png has another base name, so the comment moves instead of
    // being copied.
    QTest::newRow("other spelling is not the same base name")
        << QStringList{"IMG_1.jpg", "IMG_1.txt", "img_1.png"} << "Beach.jpg"
        << QStringList{"Beach.jpg", "Beach.txt", "img_1.png"};
}

// Pictures come from makePicture and comments from writeFile. After the rename, Name and FullName
// must follow the new name, and no question may be asked.
void TestFileset::renameMovesCommentAlong() {
    QFETCH(QStringList, present);
    QFETCH(QString, newName);
    QFETCH(QStringList, after);
    SandboxDir box;
    for (const QString& name : present)
        name.endsWith(".txt") ? void(box.writeFile(name, "comment")) : void(box.makePicture(name));
    LodrexFileset set(box.file(present.first()));
    ScriptedQuestions questions;
    set.SetName(newName, questions);
    QCOMPARE(box.entries(), after);
    QCOMPARE(set.FullName(), box.file(newName));
    QCOMPARE(set.Name(), newName);
    if (present.contains(QFileInfo(present.first()).baseName() + ".txt"))
        QCOMPARE(set.Text(), std::optional<QString>("comment"));
    QVERIFY(questions.asked.isEmpty());
}

// Moving IMG_0012.jpg with its comment into a folder that already holds Beach.txt.
void TestFileset::moveWithCommentAtTarget_data() {
    QTest::addColumn<QByteArray>("targetComment");
    // The answer is stored as an int in the column; Answer::None means no question is expected at
    // all.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("questionsAsked");
    QTest::newRow("identical: no question") << QByteArray("comment") << int(Answer::None) << true << 0;
    QTest::newRow("differs, Yes replaces") << QByteArray("other") << int(Answer::Yes) << true << 1;
    QTest::newRow("differs, No puts all back") << QByteArray("other") << int(Answer::No) << false << 1;
}

// A target comment that is identical is replaced without asking. A differing one asks once. Yes
// replaces it, and No fails the whole move, putting the picture back with its bytes. The failure
// is an error about the comment file that wraps an inner duplicate-file error.
void TestFileset::moveWithCommentAtTarget() {
    QFETCH(QByteArray, targetComment);
    QFETCH(int, answer);
    QFETCH(bool, moved);
    QFETCH(int, questionsAsked);
    SandboxDir from, to;
    const QString picture = from.makePicture("IMG_0012.jpg");
    const QByteArray pictureBytes = from.readFile("IMG_0012.jpg");
    from.writeFile("IMG_0012.txt", "comment");
    to.writeFile("Beach.txt", targetComment);
    ScriptedQuestions questions;
    if (answer != int(Answer::None))
        questions.expect(Answer(answer));
    LodrexFileset set(picture);
    if (moved) {
        set.Move(to.file("Beach.jpg"), questions);
        QCOMPARE(to.entries(), (QStringList{"Beach.jpg", "Beach.txt"}));
        QCOMPARE(to.readFile("Beach.txt"), QByteArray("comment"));
        QVERIFY(from.entries().isEmpty());
        QCOMPARE(set.FullName(), to.file("Beach.jpg"));
    } else {
        try {
            set.Move(to.file("Beach.jpg"), questions);
            QFAIL("answering No must fail the move");
        } catch (const ApplicationException& e) {
            QCOMPARE(e.message(), "Error processing file " + from.file("IMG_0012.txt"));
            QVERIFY(e.inner());
            QCOMPARE(e.inner()->message(), QString("Duplicate file: Beach.txt"));
        }
        QCOMPARE(from.entries(), (QStringList{"IMG_0012.jpg", "IMG_0012.txt"}));
        QCOMPARE(from.readFile("IMG_0012.jpg"), pictureBytes);
        QCOMPARE(to.entries(), QStringList{"Beach.txt"});
        QCOMPARE(to.readFile("Beach.txt"), targetComment);
        QCOMPARE(set.FullName(), picture);
    }
    QCOMPARE(questions.asked.size(), questionsAsked);
    if (questionsAsked)
        QCOMPARE(questions.asked.first().caption, QString("Confirm File Replacement"));
}

// Replacing a comment file that other pictures share takes their comment away: the question says so.
void TestFileset::replaceQuestionNamesPicturesSharing_data() {
    // targetPictures are written beside Q.txt in the target folder; line is the fourth paragraph
    // the question must have, or empty when it must have only three.
    QTest::addColumn<bool>("sameFolder");
    QTest::addColumn<QStringList>("targetPictures"); // beside Q.txt
    QTest::addColumn<QString>("line");               // the question's last paragraph, or none
    QTest::newRow("rename onto a pair") << true << QStringList{"Q.png"}
                                        << "Q.txt is also the comment file of Q.png: replacing it replaces "
                                           "that picture's comment too.";
    // The names in the message are sorted, so Q.bmp comes before Q.png.
    QTest::newRow("move next to two") << false << QStringList{"Q.png", "Q.bmp"}
                                      << "Q.txt is also the comment file of Q.bmp, Q.png: replacing it "
                                         "replaces those pictures' comment too.";
    QTest::newRow("stray comment") << true << QStringList{} << QString();
    QTest::newRow("not a picture") << false << QStringList{"Q.xmp"} << QString();
}

// The scripted No fails the move after exactly one question. The question's paragraphs are split
// on blank lines and checked. The target folder and the bytes of Q.txt must be unchanged.
void TestFileset::replaceQuestionNamesPicturesSharing() {
    QFETCH(bool, sameFolder);
    QFETCH(QStringList, targetPictures);
    QFETCH(QString, line);
    SandboxDir from, other;
    SandboxDir& to = sameFolder ? from : other;
    const QString picture = from.makePicture("P.jpg");
    from.writeFile("P.txt", "mine");
    to.writeFile("Q.txt", "theirs");
    for (const QString& name : targetPictures)
        to.writeFile(name, "any content: only the name tells a picture");
    const QStringList before = to.entries();
    ScriptedQuestions questions{Answer::No};
    LodrexFileset set(picture);
    QVERIFY_THROWS_EXCEPTION(ApplicationException, set.Move(to.file("Q.jpg"), questions));
    QCOMPARE(questions.asked.size(), 1);
    const QStringList paragraphs = questions.asked[0].text.split("\n\n");
    QCOMPARE(paragraphs.first(), QString("This folder already contains a file named Q.txt"));
    QCOMPARE(paragraphs.size(), line.isEmpty() ? 3 : 4);
    if (!line.isEmpty())
        QCOMPARE(paragraphs.last(), line);
    QCOMPARE(to.entries(), before);
    QCOMPARE(to.readFile("Q.txt"), QByteArray("theirs"));
}

void TestFileset::moveOntoExistingPictureChangesNothing_data() {
    QTest::addColumn<QString>("newName");
    QTest::newRow("another picture") << "Beach.jpg";
    // Where case counts, another spelling is another file, never the picture itself.
    QTest::newRow("the name in another case") << "img_1.jpg";
}

// Renaming onto any existing file must throw and leave that file's content alone. The expected
// listing is sorted because newName may sort before or after IMG_1.jpg.
void TestFileset::moveOntoExistingPictureChangesNothing() {
    QFETCH(QString, newName);
    SandboxDir box;
    LodrexFileset set(box.makePicture("IMG_1.jpg"));
    box.writeFile("IMG_1.txt", "comment");
    box.writeFile(newName, "another picture");
    ScriptedQuestions questions;
    try {
        set.SetName(newName, questions);
        QFAIL("must not replace a picture");
    } catch (const FileSystemError& e) {
        QCOMPARE(e.message(), "Cannot move IMG_1.jpg to " + newName + ": a file of that name exists");
    }
    QStringList after{newName, "IMG_1.jpg", "IMG_1.txt"};
    after.sort();
    QCOMPARE(box.entries(), after);
    QCOMPARE(box.readFile(newName), QByteArray("another picture"));
}

// A folder named like the comment file's target is never replaced or set aside: the operation is
// refused before anything moves, and nothing is asked.
void TestFileset::folderWhereCommentWouldGo_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("otherFolder");
    // done is the past-tense verb that the refusal message must end with.
    QTest::addColumn<QString>("done");
    QTest::newRow("rename") << "rename" << false << "moved";
    QTest::newRow("move") << "move" << true << "moved";
    QTest::newRow("copy") << "copy" << true << "copied";
}

// The folder named Beach.txt holds a file, so the check also shows that its contents are left
// alone. The set must still point at the picture's original path.
void TestFileset::folderWhereCommentWouldGo() {
    QFETCH(QString, operation);
    QFETCH(bool, otherFolder);
    QFETCH(QString, done);
    SandboxDir from, other;
    SandboxDir& to = otherFolder ? other : from;
    const QString picture = from.makePicture("IMG_1.jpg");
    from.writeFile("IMG_1.txt", "comment");
    QVERIFY(QDir(to.path()).mkdir("Beach.txt"));
    to.writeFile("Beach.txt/inside", "kept");
    const QStringList fromBefore = from.entries(), toBefore = to.entries();
    LodrexFileset set(picture);
    ScriptedQuestions questions;
    try {
        if (operation == "rename")
            set.SetName("Beach.jpg", questions);
        else if (operation == "move")
            set.Move(to.file("Beach.jpg"), questions);
        else
            set.Copy(to.file("Beach.jpg"), questions);
        QFAIL("a folder must stop the operation");
    } catch (const ApplicationException& e) {
        QCOMPARE(e.message(), "The comment file IMG_1.txt cannot go to " + to.file("Beach.txt") +
                                  ": a folder of that name is there. Nothing was " + done + ".");
    }
    QVERIFY(questions.asked.isEmpty());
    QCOMPARE(from.entries(), fromBefore);
    QCOMPARE(to.entries(), toBefore);
    QCOMPARE(to.readFile("Beach.txt/inside"), QByteArray("kept"));
    QCOMPARE(set.FullName(), picture);
}

// A folder that has the comment file's name is no comment: reading gives none, clearing leaves it,
// and the picture moves and goes without it.
void TestFileset::commentNameIsAFolder() {
    SandboxDir box;
    LodrexFileset set(box.makePicture("IMG_1.jpg"));
    QVERIFY(QDir(box.path()).mkdir("IMG_1.txt"));
    QCOMPARE(set.Text(), std::nullopt);
    set.SetText(std::nullopt);
    set.SetText(QString());
    QVERIFY_THROWS_EXCEPTION(FileSystemError, set.SetText(QString("text")));
    QVERIFY(QFileInfo(box.file("IMG_1.txt")).isDir());
    ScriptedQuestions questions;
    set.SetName("Beach.jpg", questions);
    QCOMPARE(box.entries(), (QStringList{"Beach.jpg", "IMG_1.txt"}));
    set.Delete();
    QCOMPARE(box.entries(), QStringList{"IMG_1.txt"});
    QVERIFY(questions.asked.isEmpty());
}

// Moving, renaming or copying a set onto its own path must neither throw nor change the folder.
void TestFileset::moveAndCopyToOwnPathDoNothing() {
    SandboxDir box;
    LodrexFileset set(box.makePicture("IMG_1.jpg"));
    box.writeFile("IMG_1.txt", "comment");
    ScriptedQuestions questions;
    set.Move(box.file("IMG_1.jpg"), questions);
    set.SetName("IMG_1.jpg", questions);
    set.Copy(box.file("IMG_1.jpg"), questions);
    QCOMPARE(box.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
}

// The copy carries the picture's modification time and its comment. The set stays at the source,
// and the sharing IMG_1.png stays in the source folder. The destination gets the picture and
// comment only.
void TestFileset::copyBetweenFolders() {
    SandboxDir from, to;
    LodrexFileset set(from.makePicture("IMG_1.jpg"));
    from.writeFile("IMG_1.txt", "comment");
    from.makePicture("IMG_1.png"); // shares the comment: plays no part in a copy
    ScriptedQuestions questions;
    set.Copy(to.file("IMG_1.jpg"), questions);
    QCOMPARE(to.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
    QCOMPARE(to.readFile("IMG_1.jpg"), from.readFile("IMG_1.jpg"));
    QCOMPARE(QFileInfo(to.file("IMG_1.jpg")).lastModified(),
             QFileInfo(from.file("IMG_1.jpg")).lastModified());
    QCOMPARE(from.entries(), (QStringList{"IMG_1.jpg", "IMG_1.png", "IMG_1.txt"}));
    QCOMPARE(set.FullName(), from.file("IMG_1.jpg"));

    // Copying again: the picture exists, so nothing happens and nothing is asked.
    QVERIFY_THROWS_EXCEPTION(FileSystemError, set.Copy(to.file("IMG_1.jpg"), questions));
    QVERIFY(questions.asked.isEmpty());
}

// When a comment is shared it stays with the remaining file. When the picture is already gone,
// Delete still removes its comment.
void TestFileset::deleteRules_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("picture and comment") << QStringList{"IMG_0012.jpg", "IMG_0012.txt"} << QStringList{};
    QTest::newRow("comment shared") << QStringList{"IMG_0012.jpg", "IMG_0012.txt", "IMG_0012.raw"}
                                    << QStringList{"IMG_0012.raw", "IMG_0012.txt"};
    QTest::newRow("no comment") << QStringList{"IMG_0012.jpg"} << QStringList{};
    QTest::newRow("picture already gone") << QStringList{"IMG_0012.txt"} << QStringList{};
}

// Every file holds the same byte, so only the names decide which files count as a picture or a
// comment.
void TestFileset::deleteRules() {
    QFETCH(QStringList, present);
    QFETCH(QStringList, after);
    SandboxDir box;
    for (const QString& name : present)
        box.writeFile(name, "x");
    LodrexFileset(box.file("IMG_0012.jpg")).Delete();
    QCOMPARE(box.entries(), after);
}

void TestFileset::otherFilesOfSameBaseName_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("others");
    // found is what CheckForOtherFiles must return for the set's related files. A file without an
    // extension, IMG_10.jpg and a different-case name do not count as the same base name.
    QTest::addColumn<bool>("found");
    QTest::newRow("none") << "IMG_1.jpg" << QStringList{"IMG_10.jpg", "IMG_1"} << false;
    QTest::newRow("other extension") << "IMG_1.jpg" << QStringList{"IMG_1.raw"} << true;
    // A.B.C.jpg has a comment file of its own, A.B.C.txt.
    QTest::newRow("longer name with dots") << "A.B.jpg" << QStringList{"A.B.C.jpg"} << false;
    QTest::newRow("name with dots, other extension") << "A.B.jpg" << QStringList{"A.B.raw"} << true;
    QTest::newRow("a folder of the base name") << "IMG_1.jpg" << QStringList{"IMG_1.d/"} << false;
    QTest::newRow("other case is another base name") << "IMG_1.jpg" << QStringList{"img_1.raw"} << false;
    // Brackets and an asterisk are compared literally, so names that a wildcard reading would
    // match do not count.
    QTest::newRow("wildcard characters in the name")
        << "a[1]*.jpg" << QStringList{"a1.raw", "a[1]x.raw"} << false;
}

// A trailing slash in others marks a folder to create. In every row the related files must be
// exactly the picture's comment file.
void TestFileset::otherFilesOfSameBaseName() {
    QFETCH(QString, picture);
    QFETCH(QStringList, others);
    QFETCH(bool, found);
    SandboxDir box;
    LodrexFileset set(box.writeFile(picture, "p"));
    box.writeFile(LodrexFileset::CommentFileFor(picture), "c");
    for (const QString& name : others)
        name.endsWith('/') ? void(QDir(box.path()).mkdir(name)) : void(box.writeFile(name, "o"));
    QCOMPARE(set.GetRelatedFiles(), QStringList{box.file(LodrexFileset::CommentFileFor(picture))});
    QCOMPARE(set.CheckForOtherFiles(set.GetRelatedFiles()), found);
}

QTEST_GUILESS_MAIN(TestFileset)
#include "tst_fileset.moc"
