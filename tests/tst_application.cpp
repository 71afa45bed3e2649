// Errors that escape a handler on the window thread, or a worker, reach the escaped-error handler
// once, with their message; none is swallowed.
#include "app/lodrexapplication.h"
#include "core/error.h"
#include "windowfixture.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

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

void TestApplication::errorFromWorker() {
    try {
        throw std::runtime_error("worker failed");
    } catch (...) {
        LodrexApplication::reportEscapedError(std::current_exception());
    }
    QTRY_COMPARE(reported, QStringList{"Exception: worker failed"});
}

void TestApplication::testKeyCombination() {
    WindowFixture f;
    f.questions.expectPath(QString());
    Lodrex::Form1* w = f.start();
    QVERIFY(w);
    QTest::keyClick(w->controls().btnOpenFolder, Qt::Key_1,
                    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(reported, QStringList{"ApplicationException: Test exception for bug reporting"});
    // Another combination of the same key is left to the control.
    QTest::keyClick(w->controls().btnOpenFolder, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(reported.size(), 1);
}

int main(int argc, char** argv) {
    LodrexApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
