// Errors that escape a handler on the window thread, or a worker, reach the escaped-error handler
// once, with their message; none is swallowed.
#include "app/lodrexapplication.h"
#include "core/error.h"
#include "files/filesetrunner.h"
#include "files/lodrexfileset.h"
#include "windowfixture.h"

#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>

using namespace Lodrex;

class TestApplication : public QObject {
    Q_OBJECT
public:
    QStringList reported;

private Q_SLOTS:
    void init() {
        reported.clear();
        qobject_cast<LodrexApplication*>(qApp)->setEscapedErrorHandler(
            [this](const LodrexError& e) { reported << e.kind() + ": " + e.message(); });
    }
    void errorFromHandler();
    void errorFromWorker();
    void testKeyCombination();
};

void TestApplication::errorFromHandler() {
    QTimer::singleShot(0, [] { throw ApplicationException(QStringLiteral("broken handler")); });
    QTRY_COMPARE(reported, QStringList{"ApplicationException: broken handler"});
}

// A foreign error thrown on a worker of the file runner comes back to the window thread and is
// reported there, after the run's own hand-back.
void TestApplication::errorFromWorker() {
    SandboxDir box;
    FilesetRun run;
    run.items.push_back({1, std::make_shared<LodrexFileset>(box.makePicture("a.jpg")), "a.jpg"});
    std::atomic<bool> onWorker = false;
    run.step = [&](LodrexFileset&, Questions&) {
        onWorker = QThread::currentThread() != qApp->thread();
        throw std::runtime_error("worker failed");
    };
    run.handBackDelay = std::chrono::milliseconds(0);
    ScriptedQuestions questions;
    QObject context;
    bool handedBack = false;
    runFilesets(run, questions, &context, [&](const FilesetRunResult& result) {
        handedBack = true;
        QVERIFY(reported.isEmpty()); // reported only after the hand-back
        QCOMPARE(result.notDone, std::vector<quintptr>{1});
    });
    QTRY_COMPARE(reported, QStringList{"Exception: worker failed"});
    QVERIFY(onWorker);
    QVERIFY(handedBack);
}

void TestApplication::testKeyCombination() {
    WindowFixture f;
    f.questions.expectPath(QString());
    Lodrex::Form1* w = f.start();
    QVERIFY(w);
    QTest::keyClick(ui(w).btnOpenFolder, Qt::Key_1,
                    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(reported, QStringList{"ApplicationException: Test exception for bug reporting"});
    // Another combination of the same key is left to the control.
    QTest::keyClick(ui(w).btnOpenFolder, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(reported.size(), 1);
}

int main(int argc, char** argv) {
    LodrexApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
