/*
 * Qt Test cases for ProgressDialog: its fixed layout, texts and heard names for a verb and file
 * count; that Escape, close() and Cancel leave it open while Close() ends exec(); that
 * UpdateProgress from another thread reaches the count label and bar; and that a worker's retry
 * question is shown over the running dialog. The cases drive the dialog through zero-delay timers
 * or polling timers on its event loop, and each ends the dialog with Close().
 */
#include "core/progressdialog.h"
#include "core/waitcursor.h"
#include "core/widgetquestions.h"
#include "heardname.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <thread>

using namespace Lodrex;

using Lodrex::ProgressDialog;

class TestProgressDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutAndTexts_data();
    void layoutAndTexts();
    void onlyTheOwnerClosesIt();
    void progressFromAnotherThread();
    void workerQuestionShowsOverDialog();
};

// Each row pairs a verb and count with the expected info and total texts; the count is never made
// singular, so 1 gives "Copying 1 files".
void TestProgressDialog::layoutAndTexts_data() {
    QTest::addColumn<QString>("verb");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("total");
    QTest::newRow("moving 12") << "Moving" << 12 << "Moving 12 files"
                               << "of 12";
    QTest::newRow("one file is still files") << "Copying" << 1 << "Copying 1 files"
                                             << "of 1";
    QTest::newRow("renaming") << "Renaming" << 3 << "Renaming 3 files"
                              << "of 3";
}

void TestProgressDialog::layoutAndTexts() {
    QFETCH(QString, verb);
    QFETCH(int, count);
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    ProgressDialog dialog(verb, count, &owner);
    // open() returns at once, unlike exec(), so the checks below run while the dialog is shown.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QString("Progress..."));
    QCOMPARE(dialog.size(), QSize(242, 216));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(
        !(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The owner spans 100,100 to 899,699, so the dialog's centre must land on (499, 399).
    QCOMPARE(dialog.geometry().center(), owner.geometry().center());

    QTEST(dialog.findChild<QLabel*>("InfoLabel")->text(), "info");
    QCOMPARE(dialog.findChild<QLabel*>("lblCount")->text(), QString("0"));
    QVERIFY(dialog.findChild<QLabel*>("lblCount")->alignment() & Qt::AlignRight);
    QTEST(dialog.findChild<QLabel*>("lblTotal")->text(), "total");
    auto* bar = dialog.findChild<QProgressBar*>("progressBar1");
    QCOMPARE(bar->size(), QSize(192, 23));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), count);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(dialog.findChild<QPushButton*>("btnCancel")->text(), QString("Cancel"));
    // Every child widget needs a non-empty heard name; the failing widget's object name goes into
    // the message.
    for (QWidget* control : dialog.findChildren<QWidget*>())
        QVERIFY2(!heardName(control).isEmpty(), qPrintable(control->objectName()));
    // The counts are heard with their values.
    QTEST(heardName(dialog.findChild<QLabel*>("InfoLabel")), "info");
    QCOMPARE(heardName(dialog.findChild<QLabel*>("lblCount")), QString("Files processed: 0"));
    QTEST(heardName(dialog.findChild<QLabel*>("lblTotal")), "total");
    QVERIFY(!dialog.Cancelled());
    dialog.Close();
}

// Escape and a close request leave it up; Cancel sets the flag and nothing else; Close ends exec().
void TestProgressDialog::onlyTheOwnerClosesIt() {
    QWidget owner;
    owner.show();
    ProgressDialog dialog("Moving", 12, &owner);
    // The flag is taken before exec() so the click can be shown to set this shared atomic, not
    // only Cancelled().
    const auto flag = dialog.cancelFlag();
    int result = -1;
    // Runs once exec() has started its loop; the scope guard calls Close() even when a QVERIFY
    // returns early, otherwise exec() would never return.
    QTimer::singleShot(0, &dialog, [&] {
        const auto closeAnyway = qScopeGuard([&] { dialog.Close(); });
        QVERIFY(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // False means the close event was refused.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.Cancelled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        QVERIFY(dialog.Cancelled());
        QVERIFY(flag->load());
        QVERIFY(dialog.isVisible());
    });
    result = dialog.exec();
    // Close() ends exec() with Accepted even after Cancel was pressed.
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    // A run that ended before the dialog was shown: exec() returns at once.
    ProgressDialog early("Deleting", 1, &owner);
    early.Close();
    QCOMPARE(early.exec(), int(QDialog::Accepted));
}

void TestProgressDialog::progressFromAnotherThread() {
    ProgressDialog dialog("Copying", 12, nullptr);
    dialog.open();
    // The label changes later on the GUI thread, so QTRY_COMPARE spins the event loop until "5"
    // arrives.
    std::thread worker([&] { dialog.UpdateProgress(5); });
    worker.join();
    QTRY_COMPARE(dialog.findChild<QLabel*>("lblCount")->text(), QString("5"));
    QCOMPARE(heardName(dialog.findChild<QLabel*>("lblCount")), QString("Files processed: 5"));
    QCOMPARE(dialog.findChild<QProgressBar*>("progressBar1")->value(), 5);
    // Called on the GUI thread, the update is visible at once without waiting.
    dialog.UpdateProgress(12);
    QCOMPARE(dialog.findChild<QLabel*>("lblCount")->text(), QString("12"));
    dialog.Close();
}

// A worker asks the retry question through the desktop seam while the dialog runs modally: the box
// belongs to the dialog, shows the normal cursor over the wait cursor, and the worker gets the answer.
void TestProgressDialog::workerQuestionShowsOverDialog() {
    QWidget owner;
    owner.show();
    WidgetQuestions questions;
    questions.setOwner(&owner);
    ProgressDialog dialog("Moving", 2, &owner);
    // The wait cursor stays overridden for the whole run; the box must show the arrow over it, and
    // the wait cursor must be back afterwards.
    const Lodrex::WaitCursor wait;

    std::atomic<Answer> answer = Answer::None;
    std::thread worker;
    QTimer::singleShot(0, &dialog, [&] {
        // The worker starts only after exec() is running, so its question comes while the dialog
        // is modal.
        worker = std::thread([&] {
            answer =
                questions.askRetryFile("Error processing a.jpg", "Error processing file a.txt", std::nullopt);
            dialog.UpdateProgress(1);
            // Widgets are touched only on their own thread, so Close() is queued back to the
            // dialog.
            QMetaObject::invokeMethod(
                &dialog, [&] { dialog.Close(); }, Qt::QueuedConnection);
        });
    });
    QString caption;
    QWidget* parent = nullptr;
    Qt::CursorShape cursor = Qt::WaitCursor;
    QTimer answerer;
    // Every 10 ms looks for a visible message box; the first found stops the timer, has its
    // parent, title and the cursor of that moment recorded, and is answered No.
    connect(&answerer, &QTimer::timeout, &dialog, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        }
        if (!box)
            return;
        answerer.stop();
        parent = box->parentWidget();
        caption = box->windowTitle();
        cursor = QApplication::overrideCursor()->shape();
        box->button(QMessageBox::No)->click();
    });
    answerer.start(10);
    dialog.exec();
    // Joined only after exec(): the worker's queued Close() is what ends exec().
    worker.join();

    QCOMPARE(answer.load(), Answer::No);
    QCOMPARE(parent, &dialog);
    QCOMPARE(caption, QString("Error processing a.jpg"));
    QCOMPARE(cursor, Qt::ArrowCursor);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCOMPARE(dialog.findChild<QLabel*>("lblCount")->text(), QString("1"));
}

QTEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
