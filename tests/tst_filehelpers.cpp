/*
 * Tests the file helpers on real files in a SandboxDir. SizeText turns a byte count into display
 * text with rounding to the nearest unit. FilesEqual compares two files by content,
 * VerifyDirectory walks a path up to the deepest folder that exists, and ConfirmReplace builds the
 * replacement question. ScriptedQuestions gives a canned answer and records every question asked.
 */
#include "core/fileops.h"
#include "core/questions.h"
#include "files/filehelpers.h"
#include "sandbox.h"
#include "scriptedquestions.h"

#include <QtTest>

using namespace Lodrex;

class TestFileHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizeText_data();
    void sizeText();
    void filesEqual_data();
    void filesEqual();
    void verifyDirectory();
    void confirmReplace();
};

// Up to 1024, a size stays in bytes with a blank unit. Above that, it is divided by 1024 and
// rounded half up: 1535/1024 is about 1.499 and gives 1 KB, while 1536/1024 is 1.5 and gives 2 KB.
// The same rule applies at the MB step, and 5 GiB stays in MB as 5120.
void TestFileHelpers::sizeText_data() {
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 ";
    QTest::newRow("512") << qint64(512) << "512 ";
    QTest::newRow("1024") << qint64(1024) << "1024 ";
    QTest::newRow("1025") << qint64(1025) << "1 KB";
    QTest::newRow("1535 rounds down") << qint64(1535) << "1 KB";
    QTest::newRow("1536 rounds up") << qint64(1536) << "2 KB";
    QTest::newRow("1 MiB") << qint64(1048576) << "1024 KB";
    QTest::newRow("1 MiB + 1") << qint64(1048577) << "1 MB";
    QTest::newRow("1.5 MiB") << qint64(1572864) << "2 MB";
    QTest::newRow("beyond 32 bits") << qint64(5) * 1024 * 1048576 << "5120 MB";
}

void TestFileHelpers::sizeText() {
    QFETCH(qint64, length);
    QFETCH(QString, text);
    QCOMPARE(SizeText(length), text);
}

void TestFileHelpers::filesEqual_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("equal");
    const QByteArray big(10000, 'a');
    QByteArray lastDiffers = big;
    lastDiffers[9999] = 'b';
    QTest::newRow("same bytes over several blocks") << big << big << true;
    QTest::newRow("last byte differs") << big << lastDiffers << false;
    QTest::newRow("sizes differ") << QByteArray("abc") << QByteArray("abcd") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
}

// A missing file on either side must yield false and not throw, since a throw would fail the test.
void TestFileHelpers::filesEqual() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, equal);
    SandboxDir box;
    QCOMPARE(FilesEqual(box.writeFile("a", first), box.writeFile("b", second)), equal);
    QVERIFY(!FilesEqual(box.file("missing"), box.file("a")));
    QVERIFY(!FilesEqual(box.file("a"), box.file("missing")));
}

// An existing path comes back exactly as given, trailing slash included. Otherwise the result is
// the deepest existing ancestor. An empty path gives an empty result, and a path with no existing
// part gives the root.
void TestFileHelpers::verifyDirectory() {
    SandboxDir box;
    QDir(box.path()).mkdir("a");
    const QString a = box.file("a");
    QCOMPARE(VerifyDirectory(a + "/b/c"), a);
    QCOMPARE(VerifyDirectory(a), a);
    QCOMPARE(VerifyDirectory(a + "/"), a + "/");
    QCOMPARE(VerifyDirectory(QString()), QString());
    QCOMPARE(VerifyDirectory("/no-such-top-folder/x"), QString("/"));

    // A relative path climbs within the working folder, which is where it ends when no part exists.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(box.path()));
    const QString relativeGone = VerifyDirectory("gone/too");
    const QString relativeA = VerifyDirectory("a/b/c");
    const QString relativeExisting = VerifyDirectory("a");
    // The working folder is restored before any comparison, because a failing QCOMPARE returns at
    // once and would otherwise leave the process inside the sandbox.
    QDir::setCurrent(before);
    QCOMPARE(relativeGone, box.path());
    QCOMPARE(relativeA, a);
    // A relative path that already exists is returned unchanged, while one that has to climb comes
    // back as an absolute path.
    QCOMPARE(relativeExisting, QString("a"));
}

// The two files are given modification times one day apart, and sizes of 11 and 3 bytes. The
// question text can then be checked line by line. The default answer is Yes although the scripted
// answer is No, and the returned answer is the scripted one.
void TestFileHelpers::confirmReplace() {
    SandboxDir box;
    const QString existing = box.writeFile("IMG_1.txt", "old comment");
    const QString replacing = box.writeFile("other.txt", "new");
    const QDateTime when(QDate(2020, 5, 6), QTime(7, 8, 9));
    QFile e(existing), r(replacing);
    QVERIFY(e.open(QIODevice::ReadWrite) && e.setFileTime(when, QFileDevice::FileModificationTime));
    QVERIFY(r.open(QIODevice::ReadWrite) &&
            r.setFileTime(when.addDays(1), QFileDevice::FileModificationTime));
    e.close();
    r.close();

    ScriptedQuestions questions{Answer::No};
    QCOMPARE(ConfirmReplace(questions, replacing, existing), Answer::No);
    QCOMPARE(questions.asked.size(), 1);
    const MessageQuestion& q = questions.asked.first();
    QCOMPARE(q.caption, QString("Confirm File Replacement"));
    QCOMPARE(q.buttons, Buttons::YesNo);
    QCOMPARE(q.defaultAnswer, Answer::Yes);
    QCOMPARE(q.icon, MessageIcon::Question);
    QCOMPARE(q.text,
             QString("This folder already contains a file named IMG_1.txt\n\nWould you like to replace the "
                     "existing file: \nSize: 11   Modified: ") +
                 FormatDateTime(when) +
                 "\n\nWith this one:\nSize: 3   Modified: " + FormatDateTime(when.addDays(1)));
    QVERIFY(!FormatDateTime(when).contains("UTC"));
}

QTEST_GUILESS_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
