/*
 * Tests FileTransaction, which moves or copies a source file onto a target and, in the replace
 * variants, first sets an existing target aside under a numbered name so the step can be undone.
 * Each test builds files in a SandboxDir, constructs a transaction from the source and target
 * paths, and starts it through Perform or a named method. It then checks the folder's entries
 * after Reverse or Complete. A transaction is started once and then either reversed or completed:
 * a second start, or Reverse after Complete, throws ApplicationException.
 */
#include "core/error.h"
#include "files/filetransaction.h"
#include "sandbox.h"

#include <QtTest>

using namespace Lodrex;

using Type = FileTransaction::TransactionType;

class TestFileTransaction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void performReverseComplete_data();
    void performReverseComplete();
    void setAsideTakesFirstFreeNumber_data();
    void setAsideTakesFirstFreeNumber();
    void failedReplaceRestoresTarget();
    void stateRules();
    void plainOperationsNeverReplace();
};

// Each operation on a source "a.txt" ("new") and, for replaces, an existing target "b.txt" ("old"):
// the files after it, after Reverse, and after Complete.
void TestFileTransaction::performReverseComplete_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("afterPerform");
    QTest::addColumn<QStringList>("afterComplete");
    // Plain rows never set anything aside, so the folder looks the same after Perform and after
    // Complete: a move leaves only b.txt, a copy keeps a.txt beside it.
    QTest::newRow("move") << int(Type::Move) << QStringList{"b.txt"} << QStringList{"b.txt"};
    QTest::newRow("copy") << int(Type::Copy) << QStringList{"a.txt", "b.txt"}
                          << QStringList{"a.txt", "b.txt"};
    // The old b.txt waits as b.1 beside the new b.txt after Perform, and Complete deletes b.1.
    QTest::newRow("move replace") << int(Type::MoveReplace) << QStringList{"b.1", "b.txt"}
                                  << QStringList{"b.txt"};
    QTest::newRow("copy replace") << int(Type::CopyReplace) << QStringList{"a.txt", "b.1", "b.txt"}
                                  << QStringList{"a.txt", "b.txt"};
}

void TestFileTransaction::performReverseComplete() {
    QFETCH(int, type);
    QFETCH(QStringList, afterPerform);
    QFETCH(QStringList, afterComplete);
    // Only the replace types get an existing b.txt holding "old"; on plain types the target must
    // not exist, as plainOperationsNeverReplace shows.
    const bool replace = type == int(Type::MoveReplace) || type == int(Type::CopyReplace);

    // Each row runs twice in a fresh sandbox, once reversed and once completed, so both ends start
    // from the same state after Perform.
    for (const bool reverse : {true, false}) {
        SandboxDir box;
        box.writeFile("a.txt", "new");
        if (replace)
            box.writeFile("b.txt", "old");
        FileTransaction t(box.file("a.txt"), box.file("b.txt"));
        t.Perform(Type(type));
        QCOMPARE(box.entries(), afterPerform);
        // Whatever the type, b.txt holds the source's content once Perform returns.
        QCOMPARE(box.readFile("b.txt"), QByteArray("new"));
        QVERIFY(t.inProgress());
        if (reverse) {
            t.Reverse();
            // Reverse returns the folder to its start: a.txt alone for plain types, or a.txt with
            // the old b.txt restored for replace types, with no set-aside b.1 left behind.
            QCOMPARE(box.entries(), replace ? QStringList({"a.txt", "b.txt"}) : QStringList({"a.txt"}));
            QCOMPARE(box.readFile("a.txt"), QByteArray("new"));
            if (replace)
                QCOMPARE(box.readFile("b.txt"), QByteArray("old"));
        } else {
            t.Complete();
            QCOMPARE(box.entries(), afterComplete);
            QVERIFY(t.completed());
        }
        // Both Reverse and Complete end the in-progress state.
        QVERIFY(!t.inProgress());
    }
}

void TestFileTransaction::setAsideTakesFirstFreeNumber_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("setAside");
    // The set-aside name replaces the target's last extension with the lowest free number from 1
    // up: "a.b.txt" gives "a.b.1", and "README", having no extension, gives "README.1".
    QTest::newRow("first") << "IMG_0012.txt" << QStringList{} << "IMG_0012.1";
    QTest::newRow(".1 taken") << "IMG_0012.txt" << QStringList{"IMG_0012.1"} << "IMG_0012.2";
    QTest::newRow(".1 and .2 taken") << "IMG_0012.txt" << QStringList{"IMG_0012.1", "IMG_0012.2"}
                                     << "IMG_0012.3";
    QTest::newRow("no extension") << "README" << QStringList{} << "README.1";
    QTest::newRow("dots in base") << "a.b.txt" << QStringList{} << "a.b.1";
}

void TestFileTransaction::setAsideTakesFirstFreeNumber() {
    QFETCH(QString, target);
    QFETCH(QStringList, taken);
    QFETCH(QString, setAside);
    SandboxDir box;
    box.writeFile("source", "new");
    box.writeFile(target, "old");
    for (const QString& name : taken)
        box.writeFile(name, "taken");
    FileTransaction t(box.file("source"), box.file(target));
    t.MoveReplace();
    // tempFileName returns the full path of the set-aside file, which holds the target's old
    // content.
    QCOMPARE(t.tempFileName(), box.file(setAside));
    QCOMPARE(box.readFile(setAside), QByteArray("old"));
    t.Complete();
    // Complete removes only its own set-aside file; the numbered files that were already taken
    // keep their content.
    QVERIFY(!box.exists(setAside));
    for (const QString& name : taken)
        QCOMPARE(box.readFile(name), QByteArray("taken"));
}

void TestFileTransaction::failedReplaceRestoresTarget() {
    SandboxDir box;
    box.writeFile("b.txt", "old");
    FileTransaction t(box.file("missing.txt"), box.file("b.txt"));
    // With a missing source, MoveReplace throws FileSystemError but leaves b.txt as it was, with
    // no set-aside file left. The transaction still counts as in progress, and its temp name is
    // empty.
    QVERIFY_THROWS_EXCEPTION(FileSystemError, t.MoveReplace());
    QCOMPARE(box.entries(), QStringList{"b.txt"});
    QCOMPARE(box.readFile("b.txt"), QByteArray("old"));
    QVERIFY(t.inProgress());
    QVERIFY(t.tempFileName().isEmpty());
}

void TestFileTransaction::stateRules() {
    SandboxDir box;
    box.writeFile("a", "x");
    FileTransaction never(box.file("a"), box.file("b"));
    // Reverse on a transaction that was never started does nothing and throws nothing.
    never.Reverse(); // never started: nothing happens
    QCOMPARE(box.entries(), QStringList{"a"});

    FileTransaction t(box.file("a"), box.file("b"));
    t.Copy();
    try {
        t.Copy();
        QFAIL("a second start must be refused");
    } catch (const ApplicationException& e) {
        QCOMPARE(e.message(), QString("Trying to start an operation already in progress"));
    }
    // A plain copy sets nothing aside, so Complete removes no file and both a and b remain.
    t.Complete(); // set nothing aside: deletes nothing
    QCOMPARE(box.entries(), (QStringList{"a", "b"}));
    try {
        t.Reverse();
        QFAIL("reversing a completed operation must be refused");
    } catch (const ApplicationException& e) {
        QCOMPARE(e.message(), QString("Cannot reverse a completed operation"));
        // kind() gives the exception's class name as text.
        QCOMPARE(e.kind(), QString("ApplicationException"));
    }
}

void TestFileTransaction::plainOperationsNeverReplace() {
    SandboxDir box;
    box.writeFile("a.jpg", "picture");
    box.writeFile("b.jpg", "other");
    // A fresh transaction is made for each type. Plain Move or Copy onto an existing target throws
    // FileSystemError with EEXIST and leaves both files untouched.
    for (const Type type : {Type::Move, Type::Copy}) {
        FileTransaction t(box.file("a.jpg"), box.file("b.jpg"));
        try {
            t.Perform(type);
            QFAIL("an existing target must not be replaced");
        } catch (const FileSystemError& e) {
            QCOMPARE(e.code(), std::optional<int>(EEXIST));
            // The check uses startsWith because the message may carry more text after this part.
            QVERIFY2(e.message().startsWith(type == Type::Move
                                                ? "Cannot move a.jpg to b.jpg: a file of that name exists"
                                                : "Cannot copy a.jpg to b.jpg: a file of that name exists"),
                     qPrintable(e.message()));
        }
        QCOMPARE(box.readFile("a.jpg"), QByteArray("picture"));
        QCOMPARE(box.readFile("b.jpg"), QByteArray("other"));
    }
}

QTEST_GUILESS_MAIN(TestFileTransaction)
#include "tst_filetransaction.moc"
