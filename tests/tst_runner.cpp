/*
 * Tests the runner that works through a list of filesets and asks whether to retry each failed
 * one, and the transaction group that reverses file operations. Script and runOver build a step
 * that makes chosen entries fail a set number of times and records every call and progress report
 * under one mutex. Each test then compares the run result, these records and the questions asked
 * with expected values. Some tests call processFilesets directly, others go through runFilesets
 * with a context object and check where and whether the result is handed back. The last tests use
 * sandbox directories to check which files remain after a group or a move or copy is left.
 */
#include "core/error.h"
#include "files/filehelpers.h"
#include "files/filesetrunner.h"
#include "files/filetransaction.h"
#include "files/lodrexfileset.h"
#include "files/transactiongroup.h"
#include "files/workerpool.h"
#include "sandbox.h"
#include "scriptedquestions.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>
#include <map>
#include <stdexcept>

using namespace Lodrex;

// Lets Answer, and lists of it, be used as a data column through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Answer)
using Type = FileTransaction::TransactionType;

namespace {

// Catches what escapes a handler of the event loop, as the program's application object does.
class CatchingApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    // An exception from any handler is stored and the event is reported as not handled, so the
    // test goes on and can inspect what escaped.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QCoreApplication::notify(receiver, event);
        } catch (...) {
            escaped.push_back(std::current_exception());
            return false;
        }
    }
    // Errors in the order they were caught; it lives as long as the application, so a test that
    // reads it clears it first.
    std::vector<std::exception_ptr> escaped;
};

// The static_cast is valid only because main creates a CatchingApplication before any test runs.
CatchingApplication* app() {
    return static_cast<CatchingApplication*>(QCoreApplication::instance());
}

// A step over entries "0.jpg", "1.jpg", ...: entry i fails failures[i] times (-1: always), with an
// error of ours that has an inner error; it counts the calls per entry and the progress reports.
struct Script {
    // Per entry: 0 succeeds, a positive count is decremented on each throw until it reaches 0, and
    // -1 is never changed, so that entry fails on every call.
    QList<int> failures;
    // Starts at 0 for each entry, so an entry that was never reached still shows 0.
    QList<int> calls;
    QList<int> reports;
    // Kept in step with reports, so a test can check which thread each report came from.
    QList<Qt::HANDLE> reportThreads;
    // Guards all four lists, because the step and the progress callback may run on threads other
    // than the test's.
    std::mutex mutex;

    explicit Script(QList<int> f)
        : failures(std::move(f))
        , calls(failures.size(), 0) {}
};

// toInt turns the base name back into the entry's index; a name that is not a number gives 0.
int indexOf(const LodrexFileset& set) {
    return Lodrex::BaseName(set.Name()).toInt();
}

// Entry i gets id i, a fileset at /pictures/i.jpg and the text "i.jpg", so ids, indices and names
// all match.
FilesetRun runOver(const std::shared_ptr<Script>& script) {
    FilesetRun run;
    for (int i = 0; i < script->failures.size(); ++i) {
        const QString name = QString::number(i) + QStringLiteral(".jpg");
        run.items.push_back(
            {quintptr(i), std::make_shared<LodrexFileset>(QStringLiteral("/pictures/") + name), name});
    }
    // For example, with failures {0, 2} entry 1 throws on its first two calls and returns on the
    // third, which leaves calls[1] at 3.
    run.step = [script](LodrexFileset& set, Questions&) {
        const int i = indexOf(set);
        std::lock_guard guard(script->mutex);
        ++script->calls[i];
        int& left = script->failures[i];
        if (left == 0)
            return;
        if (left > 0)
            --left;
        // The inner error's message is expected on a line of its own in the retry question,
        // between the outer message and "Retry this file?".
        throw ApplicationException(QStringLiteral("Error processing file /pictures/%1.txt").arg(i),
                                   ApplicationException(QStringLiteral("Duplicate file: %1.txt").arg(i)));
    };
    run.progress = [script](int cDone) {
        std::lock_guard guard(script->mutex);
        script->reports.append(cDone);
        script->reportThreads.append(QThread::currentThreadId());
    };
    // For entry 1 this gives the caption "Error processing 1.jpg".
    run.retryCaption = [](const FilesetWork& work) {
        return QStringLiteral("Error processing ") + work.text;
    };
    // No report for the time passed: only those for failures and the end remain.
    run.progressInterval = std::chrono::hours(1);
    run.handBackDelay = std::chrono::milliseconds(0);
    return run;
}

// The ids were set to entry indices in runOver, so the result compares directly with the index
// lists in the data rows.
QList<int> asInts(const std::vector<quintptr>& ids) {
    QList<int> list;
    for (const quintptr id : ids)
        list.append(int(id));
    return list;
}

// A seam whose question fails with an error that is not one of ours.
class ThrowingQuestions : public Questions {
public:
    // std::runtime_error is not derived from the program's error types, which lets a test check
    // what happens on a foreign error.
    Answer ask(const MessageQuestion&) override { throw std::runtime_error("no answer"); }
    QString choosePath(const FileQuestion&) override { return {}; }
};

} // namespace

class TestRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void retryAnswers_data();
    void retryAnswers();
    void retryQuestionText();
    void progressNeverGoesBack_data();
    void progressNeverGoesBack();
    void cancelFlagAfterFifthOfTwelve();
    void foreignErrorEndsRunAndReachesWindowThread();
    void noHandBackToDestroyedContext();
    void groupReversesUnlessCompleted_data();
    void groupReversesUnlessCompleted();
    void failedTransactionIsNotReversed();
    void moveOrCopyReversesOnForeignError_data();
    void moveOrCopyReversesOnForeignError();
};

// Four entries; the answers given to the retry questions, in order.
void TestRunner::retryAnswers_data() {
    QTest::addColumn<QList<int>>("failures");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QList<int>>("done");
    QTest::addColumn<QList<int>>("notDone");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<QList<int>>("calls");
    using A = Answer;
    // With the hour-long interval, progress is reported only after failures and at the end, so a
    // clean run yields the single report 4.
    QTest::newRow("all succeed") << QList<int>{0, 0, 0, 0} << QList<A>{} << QList<int>{0, 1, 2, 3}
                                 << QList<int>{} << false << QList<int>{4} << QList<int>{1, 1, 1, 1};
    // Entry 1 fails twice: each failure reports 2 (entry 0 done plus the failed entry, counted
    // while its question is up), and the third call succeeds, so calls become {1, 3, 1, 1} and the
    // end reports 4.
    QTest::newRow("yes retries until it succeeds")
        << QList<int>{0, 2, 0, 0} << QList<A>{A::Yes, A::Yes} << QList<int>{0, 1, 2, 3} << QList<int>{}
        << false << QList<int>{2, 2, 4} << QList<int>{1, 3, 1, 1};
    // Entry 1 always fails: three Yes answers give four calls and four reports of 2, then No
    // leaves it in notDone while entries 2 and 3 still run.
    QTest::newRow("yes as often as answered, then no")
        << QList<int>{0, -1, 0, 0} << QList<A>{A::Yes, A::Yes, A::Yes, A::No} << QList<int>{0, 2, 3}
        << QList<int>{1} << false << QList<int>{2, 2, 2, 2, 4} << QList<int>{1, 4, 1, 1};
    // Entry 0 fails and reports 1, entry 2 fails and reports 3, and No drops each one, ending with
    // 4.
    QTest::newRow("no skips each failure")
        << QList<int>{-1, 0, -1, 0} << QList<A>{A::No, A::No} << QList<int>{1, 3} << QList<int>{0, 2} << false
        << QList<int>{1, 3, 4} << QList<int>{1, 1, 1, 1};
    // Cancel on entry 1's question stops at once: the end report repeats 2, and entries 2 and 3
    // are never called.
    QTest::newRow("cancel ends at once")
        << QList<int>{0, -1, 0, 0} << QList<A>{A::Cancel} << QList<int>{0} << QList<int>{1, 2, 3} << true
        << QList<int>{2, 2} << QList<int>{1, 1, 0, 0};
    // Answer::None is expected to be treated like Cancel, so no entry counts as done.
    QTest::newRow("a question closed unanswered ends like cancel")
        << QList<int>{-1, 0, 0, 0} << QList<A>{A::None} << QList<int>{} << QList<int>{0, 1, 2, 3} << true
        << QList<int>{1, 1} << QList<int>{1, 0, 0, 0};
}

// processFilesets runs the whole list before returning, so every record can be checked right after
// the call.
void TestRunner::retryAnswers() {
    QFETCH(QList<int>, failures);
    QFETCH(QList<Answer>, answers);
    auto script = std::make_shared<Script>(failures);
    ScriptedQuestions questions;
    for (const Answer a : answers)
        questions.expect(a);

    const FilesetRunResult result = processFilesets(runOver(script), questions);

    QTEST(asInts(result.done), "done");
    QTEST(asInts(result.notDone), "notDone");
    QTEST(result.cancelled, "cancelled");
    QTEST(script->reports, "reports");
    QTEST(script->calls, "calls");
    QVERIFY(!result.error);
    // Together with the zero unexpected count, this proves that each scripted answer was used and
    // that no extra question was asked.
    QCOMPARE(questions.asked.size(), answers.size());
    QCOMPARE(questions.unexpected, 0);
}

// Reported after every entry, the count of a failed entry (counted as processed while its question
// is up) stays while the entry is retried, also when Cancel is pressed meanwhile.
void TestRunner::progressNeverGoesBack_data() {
    QTest::addColumn<QList<int>>("failures");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("cancelWhileAsked");
    QTest::addColumn<QList<int>>("reports");
    QTest::newRow("retried until it succeeds")
        << QList<int>{0, 2, 0} << QList<Answer>{Answer::Yes, Answer::Yes} << false
        << QList<int>{1, 2, 2, 2, 2, 2, 3, 3};
    QTest::newRow("cancelled while the retry question is up")
        << QList<int>{0, -1, 0} << QList<Answer>{Answer::Yes} << true << QList<int>{1, 2, 2, 2};
}

void TestRunner::progressNeverGoesBack() {
    QFETCH(QList<int>, failures);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, cancelWhileAsked);
    auto script = std::make_shared<Script>(failures);
    FilesetRun run = runOver(script);
    // A zero interval adds a report after every entry, on top of the reports for failures and the
    // end.
    run.progressInterval = std::chrono::milliseconds(0);
    auto flag = std::make_shared<std::atomic<bool>>(false);
    run.cancelFlag = flag;
    if (cancelWhileAsked) {
        // The flag is set before the exception leaves the step, so cancelling is already requested
        // while the retry question is up; the expected reports show the count staying at 2 and
        // entry 2 never running.
        run.step = [plain = run.step, flag](LodrexFileset& set, Questions& q) {
            try {
                plain(set, q);
            } catch (...) {
                flag->store(true); // Cancel pressed before the retry question is answered
                throw;
            }
        };
    }
    ScriptedQuestions questions;
    for (const Answer a : answers)
        questions.expect(a);

    processFilesets(run, questions);
    QTEST(script->reports, "reports");
}

void TestRunner::retryQuestionText() {
    auto script = std::make_shared<Script>(QList<int>{0, -1, -1});
    FilesetRun run = runOver(script);
    const auto failing = run.step;
    // Entry 2 is caught before the scripted step runs, so it throws an ArgumentError that has no
    // inner error and is still offered for retry.
    run.step = [failing](LodrexFileset& set, Questions& q) {
        if (indexOf(set) == 2)
            throw ArgumentError(QStringLiteral("New name must start with a non blank character"));
        failing(set, q);
    };
    ScriptedQuestions questions{Answer::No, Answer::No};
    processFilesets(run, questions);

    QCOMPARE(questions.asked.size(), 2);
    const MessageQuestion& withInner = questions.asked[0];
    QCOMPARE(withInner.caption, QString("Error processing 1.jpg"));
    // The outer and inner messages and the question are joined with newlines.
    QCOMPARE(withInner.text,
             QString("Error processing file /pictures/1.txt\nDuplicate file: 1.txt\nRetry this file?"));
    QCOMPARE(withInner.buttons, Buttons::YesNoCancel);
    QCOMPARE(withInner.icon, MessageIcon::None);
    QCOMPARE(questions.asked[1].text,
             QString("New name must start with a non blank character\nRetry this file?"));
}

void TestRunner::cancelFlagAfterFifthOfTwelve() {
    auto script = std::make_shared<Script>(QList<int>(12, 0));
    auto flag = std::make_shared<std::atomic<bool>>(false);
    FilesetRun run = runOver(script);
    const auto plain = run.step;
    // The flag is set only after entry 4's step has returned, so entry 4 still counts as done and
    // entries 5 to 11 are never called.
    run.step = [plain, flag](LodrexFileset& set, Questions& q) {
        plain(set, q);
        if (indexOf(set) == 4)
            flag->store(true); // Cancel pressed while the fifth is processed
    };
    run.cancelFlag = flag;
    run.progressInterval = std::chrono::milliseconds(0);

    ScriptedQuestions questions;
    // The context lives until the end of the test, so the hand back has a live receiver.
    QObject context;
    int handBacks = 0;
    Qt::HANDLE handBackThread = nullptr;
    FilesetRunResult result;
    runFilesets(run, questions, &context, [&](const FilesetRunResult& r) {
        ++handBacks;
        handBackThread = QThread::currentThreadId();
        result = r;
    });
    // QTRY_COMPARE runs the event loop until the queued hand back arrives or it times out.
    QTRY_COMPARE(handBacks, 1);

    QCOMPARE(handBackThread, QThread::currentThreadId());
    QCOMPARE(asInts(result.done), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(asInts(result.notDone), (QList<int>{5, 6, 7, 8, 9, 10, 11}));
    QVERIFY(result.cancelled);
    QCOMPARE(script->calls, (QList<int>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Five per-entry reports, then the end report repeats 5.
    QCOMPARE(script->reports, (QList<int>{1, 2, 3, 4, 5, 5}));
    // No report was made on the test's thread, so progress came from elsewhere.
    QVERIFY(!script->reportThreads.contains(QThread::currentThreadId()));
    QVERIFY(questions.asked.isEmpty());
}

void TestRunner::foreignErrorEndsRunAndReachesWindowThread() {
    auto script = std::make_shared<Script>(QList<int>{0, -1, 0, 0});
    FilesetRun run = runOver(script);
    const auto plain = run.step;
    // Entry 1 throws one of the program's errors, which is answered No; entry 2 throws a foreign
    // error, which is expected to end the run without a question.
    run.step = [plain](LodrexFileset& set, Questions& q) {
        if (indexOf(set) == 2)
            throw std::runtime_error("not ours");
        plain(set, q);
    };
    ScriptedQuestions questions{Answer::No};
    QObject context;
    int handBacks = 0;
    FilesetRunResult result;
    // escaped belongs to the application and outlives each test, so errors left by earlier tests
    // are cleared first.
    app()->escaped.clear();
    runFilesets(run, questions, &context, [&](const FilesetRunResult& r) {
        ++handBacks;
        result = r;
        // Checked inside the callback: the result is handed back before the foreign error is
        // rethrown into the event loop.
        QVERIFY(app()->escaped.empty()); // the caller updates its list before the error goes on
    });
    QTRY_COMPARE(app()->escaped.size(), std::size_t(1));

    QCOMPARE(handBacks, 1);
    QCOMPARE(asInts(result.done), (QList<int>{0}));
    QCOMPARE(asInts(result.notDone), (QList<int>{1, 2, 3}));
    QVERIFY(!result.cancelled);
    QCOMPARE(questions.asked.size(), 1); // only the error of ours was offered for retry
    QCOMPARE(script->calls, (QList<int>{1, 1, 0, 0}));
    // The error that reached the event loop is the step's own std::runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(app()->escaped.front()));
}

void TestRunner::noHandBackToDestroyedContext() {
    auto script = std::make_shared<Script>(QList<int>{0});
    auto gate = std::make_shared<QSemaphore>();
    FilesetRun run = runOver(script);
    const auto plain = run.step;
    // The semaphore starts at zero, so the step blocks until the context has been deleted, and the
    // result can only arrive afterwards.
    run.step = [plain, gate](LodrexFileset& set, Questions& q) {
        gate->acquire();
        plain(set, q);
    };
    ScriptedQuestions questions;
    auto* context = new QObject;
    int handBacks = 0;
    runFilesets(run, questions, context, [&](const FilesetRunResult&) { ++handBacks; });
    delete context;
    gate->release();
    // Waiting for the pool and then processing events delivers any hand back that was queued, so
    // handBacks being 0 shows that none was made for the deleted context.
    workerPool()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(script->calls, (QList<int>{1}));
    QCOMPARE(handBacks, 0);
}

// a.txt moved to b.txt, c.txt copied to d.txt, e.txt moved over the existing f.txt; then the group
// is left by complete(), an error of ours or one from elsewhere.
void TestRunner::groupReversesUnlessCompleted_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QByteArray>("fContent");
    const QStringList reversed{"a.txt", "c.txt", "e.txt", "f.txt"};
    QTest::newRow("completed") << 0 << QStringList{"b.txt", "c.txt", "d.txt", "f.txt"} << QByteArray("e");
    QTest::newRow("error of ours") << 1 << reversed << QByteArray("f");
    QTest::newRow("error from elsewhere") << 2 << reversed << QByteArray("f");
}

// The group is destroyed when the try block is left, whether normally or by an exception; only the
// completed row keeps the new files.
void TestRunner::groupReversesUnlessCompleted() {
    QFETCH(int, way);
    SandboxDir box;
    for (const char* name : {"a", "c", "e", "f"})
        box.writeFile(QString(name) + ".txt", name);
    try {
        TransactionGroup group;
        group.perform(FileTransaction(box.file("a.txt"), box.file("b.txt")), Type::Move);
        group.perform(FileTransaction(box.file("c.txt"), box.file("d.txt")), Type::Copy);
        // MoveReplace writes "e" over f.txt, so the completed row reads "e" there, while the
        // reversed rows read the original "f" again.
        group.perform(FileTransaction(box.file("e.txt"), box.file("f.txt")), Type::MoveReplace);
        if (way == 0)
            group.complete();
        else if (way == 1)
            throw ApplicationException(QStringLiteral("ours"));
        else
            throw std::bad_alloc();
    } catch (const LodrexError&) {
    } catch (const std::bad_alloc&) {
    }
    QTEST(box.entries(), "after");
    QTEST(box.readFile("f.txt"), "fContent");
}

// A transaction whose own operation failed must not be reversed: its target was someone else's file.
void TestRunner::failedTransactionIsNotReversed() {
    SandboxDir box;
    box.writeFile("a.txt", "a");
    box.writeFile("b.txt", "keep");
    box.writeFile("c.txt", "c");
    {
        TransactionGroup group;
        group.perform(FileTransaction(box.file("c.txt"), box.file("d.txt")), Type::Move);
        // Copy onto the existing b.txt is expected to fail, and size 1 shows that the failed
        // transaction was not added to the group.
        QVERIFY_THROWS_EXCEPTION(
            FileSystemError,
            group.perform(FileTransaction(box.file("a.txt"), box.file("b.txt")), Type::Copy));
        QCOMPARE(group.size(), std::size_t(1));
    }
    // When the group goes out of scope uncompleted, the move of c.txt is undone and b.txt is left
    // as it was.
    QCOMPARE(box.entries(), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(box.readFile("b.txt"), QByteArray("keep"));
}

// The comment file's target differs, so the replace question is asked after the picture has gone
// over; the question fails with an error that is not ours. Everything goes back.
void TestRunner::moveOrCopyReversesOnForeignError_data() {
    QTest::addColumn<bool>("move");
    QTest::newRow("move") << true;
    QTest::newRow("copy") << false;
}

void TestRunner::moveOrCopyReversesOnForeignError() {
    QFETCH(bool, move);
    SandboxDir source;
    SandboxDir target;
    LodrexFileset set(source.makePicture("P.jpg"));
    source.writeFile("P.txt", "mine");
    target.writeFile("P.txt", "theirs");
    ThrowingQuestions questions;

    // P.jpg goes over first; P.txt then meets target's P.txt, so the replace question is asked,
    // and its foreign error must undo the move or copy of the picture.
    if (move)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, set.Move(target.file("P.jpg"), questions));
    else
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, set.Copy(target.file("P.jpg"), questions));

    QCOMPARE(source.entries(), (QStringList{"P.jpg", "P.txt"}));
    QCOMPARE(target.entries(), (QStringList{"P.txt"}));
    QCOMPARE(target.readFile("P.txt"), QByteArray("theirs"));
    // The set still points at its source picture, so its own name was reversed as well.
    QCOMPARE(set.FullName(), source.file("P.jpg"));
}

int main(int argc, char** argv) {
    // Must exist before qExec, so that exceptions escaping the event loop are collected by notify
    // instead of ending the run.
    CatchingApplication application(argc, argv);
    TestRunner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runner.moc"
