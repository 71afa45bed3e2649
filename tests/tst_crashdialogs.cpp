// The crash dialogs and the handler of escaped errors: "Bug Report" with its keys, "Report Details",
// and sending or not sending the report to a server on the loopback interface.
#include "app/lodrexapplication.h"
#include "core/error.h"
#include "crash/bugreport.h"
#include "crash/bugzscoutreport.h"
#include "crash/customexceptionhandler.h"
#include "crash/reportdetails.h"
#include "loopbackhttp.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

using namespace Lodrex;

namespace {

// Drives the crash dialogs through their real widgets: the Bug Report dialog built around a
// BugzScoutReport, the Report Details dialog it opens, and the CustomExceptionHandler that shows
// Bug Report for an error and then calls a termination callback. A modal dialog blocks the call
// that shows it, so whenShown installs a polling timer before that call, and the queued action
// inspects and closes the dialog; assertions run after the call returns. ScriptedQuestions answers
// and records the questions the dialogs ask. A LoopbackHttp server records connections, request
// targets and queries, so sending is checked without the network.
const QString testMessage = QStringLiteral("Test exception for bug reporting");

// Builds the test error by really throwing and catching it rather than constructing it, so it is
// in the state an escaped error would be in; the value returned is its LodrexError part.
LodrexError raisedError() {
    try {
        throw ApplicationException(testMessage);
    } catch (const LodrexError& e) {
        return e;
    }
}

// Runs action on the modal dialog titled title as soon as it is up. The dialog is shown by a call
// that returns only when it closes, so the action must close it; checks are made after that call.
void whenShown(const QString& title, std::function<void(QDialog*)> action) {
    // The timer has no parent and lives until deleteLater after the first match; it keeps firing
    // inside the nested event loop that runs the modal dialog, which is why the check can happen
    // while the showing call is still blocked.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, title, action] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks are skipped until the active modal widget is a dialog with exactly this title and
        // it is active, so a Report Details dialog opened over Bug Report is told apart from it by
        // title alone.
        if (!d || d->windowTitle() != title || !QTest::qWaitForWindowActive(d))
            return;
        // Stopped before the action runs, because the action usually spins nested event loops
        // (clicks that open further dialogs) and a running timer would fire the same action again.
        poll->stop();
        poll->deleteLater();
        action(d);
    });
    poll->start();
}

// Port 1 on the loopback address has no listener here, so a send with the default URL fails with
// "Connection refused", as unsentReport expects.
BugzScoutReport report(const QString& url = QStringLiteral("http://127.0.0.1:1/none")) {
    return BugzScoutReport(url, QStringLiteral("BugzScout"), raisedError(), QStringLiteral("Lodrex"),
                           QStringLiteral("Crash Reports"));
}

} // namespace

// Each private slot is a Qt Test case run in declaration order; handler takes its rows from
// handler_data.
class TestCrashDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the application version once, so the report texts checked below carry the same version
    // in every run.
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("2.0.13.419")); }
    void bugReportDialog();
    void keys();
    void viewReport();
    void handler_data();
    void handler();
    void testKeyInMainWindow();
    void unsentReport();
};

// Checks the Bug Report dialog as first shown: texts, accessible names copied from the labels,
// button order and default, focus, empty inputs and status bar, and how the layout uses extra
// height.
void TestCrashDialogs::bugReportDialog() {
    ScriptedQuestions questions;
    BugzScoutReport bug = report();
    BugReport dialog(QStringLiteral("Lodrex"), bug, questions);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QCOMPARE(dialog.windowTitle(), "Bug Report");
    QCOMPARE(
        dialog.lblUserInfo->text(),
        "Lodrex has encountered an unexpected problem.\n\nAn error report has been generated which can be "
        "submitted over the Internet. The report will be treated as confidential. No personal data is "
        "transmitted other than what you provide.\n\nReporting this problem will help to improve Lodrex\n\n"
        "Click \"View Report\" to see the report that will be submitted");
    QCOMPARE(dialog.label3->text(), "What were you doing when this happened?");
    QCOMPARE(dialog.label2->text(), "Email address (optional):");
    QCOMPARE(dialog.tbxUserInfo->accessibleName(), dialog.label3->text());
    QCOMPARE(dialog.tbxUserEmail->accessibleName(), dialog.label2->text());
    QCOMPARE(dialog.btnViewReport->text(), "View Report");
    QCOMPARE(dialog.btnSend->text(), "Send");
    QCOMPARE(dialog.btnDontSend->text(), "Don't Send");
    // The buttons are laid out left to right as View Report, Send, Don't Send, compared by their x
    // positions.
    QVERIFY(dialog.btnViewReport->x() < dialog.btnSend->x());
    QVERIFY(dialog.btnSend->x() < dialog.btnDontSend->x());
    QVERIFY(dialog.btnSend->isDefault());
    // Focus can arrive after the window becomes active, so the comparison is retried until the
    // test timeout.
    QTRY_COMPARE(QApplication::focusWidget(), dialog.btnSend);
    QVERIFY(dialog.tbxUserInfo->toPlainText().isEmpty());
    QVERIFY(dialog.tbxUserEmail->text().isEmpty());
    QVERIFY(dialog.statusBar1->currentMessage().isEmpty());
    // The minimum size is 400 by 340; the resize below starts from the dialog's current size.
    QCOMPARE(dialog.minimumSize(), QSize(400, 340));

    // Extra height goes to the description box; the explanation keeps its height.
    const int boxHeight = dialog.tbxUserInfo->height();
    // Growing the dialog by 200 pixels must give all 200 to tbxUserInfo while lblUserInfo stays
    // 128 high; QTRY_COMPARE waits for the layout to apply the resize.
    dialog.resize(dialog.width(), dialog.height() + 200);
    QTRY_COMPARE(dialog.tbxUserInfo->height(), boxHeight + 200);
    QCOMPARE(dialog.lblUserInfo->height(), 128);
}

// The server here only counts connections: nothing must reach it when the dialog is dismissed with
// Escape.
void TestCrashDialogs::keys() {
    LoopbackHttp server;
    ScriptedQuestions questions;
    BugzScoutReport bug = report(server.url());
    BugReport dialog(QStringLiteral("Lodrex"), bug, questions);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Enter in the description box is a line break, not Send.
    dialog.tbxUserInfo->setFocus();
    // Typed into the description box with focus there, so Return lands in tbxUserInfo and not on
    // the default Send button.
    QTest::keyClicks(dialog.tbxUserInfo, "a");
    QTest::keyClick(dialog.tbxUserInfo, Qt::Key_Return);
    QTest::keyClicks(dialog.tbxUserInfo, "b");
    // The Return key press became a plain "\n" between the two letters and the dialog stayed open.
    QCOMPARE(dialog.tbxUserInfo->toPlainText(), "a\nb");
    QVERIFY(dialog.isVisible());

    // Escape is Don't Send.
    QTest::keyClick(dialog.tbxUserInfo, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Zero connections and no questions asked show that Escape neither sent the report nor asked
    // anything.
    QCOMPARE(server.connections, 0);
    QVERIFY(questions.asked.isEmpty());
}

// Opens Report Details twice from one Bug Report dialog and checks each time that it shows the
// report composed from the error, with OK focused and Return closing it.
void TestCrashDialogs::viewReport() {
    ScriptedQuestions questions;
    BugzScoutReport bug = report();
    BugReport dialog(QStringLiteral("Lodrex"), bug, questions);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Text typed into the description box before viewing must not appear in the details, which
    // show only what the error itself gives.
    QTest::keyClicks(dialog.tbxUserInfo, "typed before viewing");

    // Any number of times, each showing the report as composed from the error.
    for (int i = 0; i < 2; ++i) {
        QString shown;
        QWidget* focus = nullptr;
        bool closedByEnter = false;
        whenShown(QStringLiteral("Report Details"), [&](QDialog* d) {
            auto* details = qobject_cast<bugtest::ReportDetails*>(d);
            shown = details->tbDetails->toPlainText();
            // focus is left null unless btnOK holds focus when the details dialog is active; the
            // check after the click then fails.
            focus = QApplication::focusWidget() == details->btnOK ? details->btnOK : nullptr;
            // Return is sent to the dialog, not to a button, so closing relies on btnOK being the
            // focused default.
            QTest::keyClick(d, Qt::Key_Return);
            closedByEnter = !d->isVisible();
            // reject is a no-op when Return already closed the dialog; otherwise it ends the
            // blocking click below, so the checks report the failure instead of hanging.
            d->reject();
        });
        // The click returns only after the whenShown action has closed Report Details.
        QTest::mouseClick(dialog.btnViewReport, Qt::LeftButton);
        QVERIFY2(shown.startsWith("ApplicationException ("), qPrintable(shown.left(100)));
        QVERIFY(shown.contains("\nMessage=" + testMessage + "\n"));
        QVERIFY(!shown.contains("typed before viewing"));
        // The report uses "\r\n" line breaks (see tst_crashreport.cpp), but the text shown in the
        // details box must contain no '\r'.
        QVERIFY(!shown.contains('\r'));
        QVERIFY(focus);
        QVERIFY(closedByEnter);
    }
    // Closing Report Details leaves Bug Report open.
    QVERIFY(dialog.isVisible());
}

// One row per way of leaving the dialog; how is one of send, dontsend, escape or close, and the
// last three rows expect no question and no connection.
void TestCrashDialogs::handler_data() {
    QTest::addColumn<QString>("how"); // send, dontsend, escape, close
    QTest::addColumn<QString>("userText");
    QTest::addColumn<QString>("email");
    // A null QByteArray removes the server so its port refuses connections; an empty but non-null
    // one keeps a server that answers with an empty body.
    QTest::addColumn<QByteArray>("answer"); // null: no server
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("extraStart");

    // Text and an e-mail address are typed even here, to show that Don't Send discards them
    // without contacting the server.
    QTest::newRow("don't send") << "dontsend"
                                << "text"
                                << "me@example.org" << QByteArray("") << QString() << QString() << QString();
    QTest::newRow("escape") << "escape"
                            << ""
                            << "" << QByteArray("") << QString() << QString() << QString();
    QTest::newRow("close box") << "close"
                               << ""
                               << "" << QByteArray("") << QString() << QString() << QString();
    // With both boxes empty the server's empty <Success> element yields the thank-you message, and
    // Extra starts with one line break followed by Stacktrace.
    QTest::newRow("send, boxes empty") << "send"
                                       << ""
                                       << "" << QByteArray("<Success></Success>") << "Response"
                                       << "Thank you for submitting your report"
                                       << "\r\nStacktrace\r\n";
    // The "\n" in the user text is typed as a Return key press and sent as "\r\n"; Extra is
    // "\r\n", the text, "\r\n\r\n", then Stacktrace.
    QTest::newRow("send with text and e-mail")
        << "send"
        << "I pressed\na key"
        << "me@example.org" << QByteArray("<Success>Case 7</Success>") << "Response"
        << "Case 7"
        << "\r\nI pressed\r\na key\r\n\r\nStacktrace\r\n";
    QTest::newRow("server error") << "send"
                                  << ""
                                  << "" << QByteArray("<Error>No such project</Error>")
                                  << "Error submitting report"
                                  << "No such project"
                                  << "\r\nStacktrace\r\n";
    // extraStart is null because no request reaches a server; the handler returns before reading
    // any query.
    QTest::newRow("no server") << "send"
                               << ""
                               << "" << QByteArray() << "Error submitting report"
                               << "Connection refused" << QString();
}

// Runs the whole crash handler against a visible main window: the Bug Report dialog appears
// parented to it, a second error while it is open is ignored, and the termination callback runs
// once however the dialog is left.
void TestCrashDialogs::handler() {
    QFETCH(QString, how);
    QFETCH(QString, userText);
    QFETCH(QString, email);
    QFETCH(QByteArray, answer);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(QString, extraStart);

    // The server is created even for the "no server" row so that url names a real loopback port;
    // resetting it then closes that port, and the send is refused.
    auto server = std::make_unique<LoopbackHttp>();
    const QString url = server->url();
    // reset leaves server null; the later server-> reads in the non-send branch rely on every
    // non-send row having a non-null answer.
    if (answer.isNull())
        server.reset();
    else
        server->body = answer;
    QString statusWhileSending;
    bool waitCursorWhileSending = false;
    if (server) {
        // Runs inside the server when the request arrives, which is while the Send click is still
        // being handled, so it sees the status bar text and cursor shown during sending.
        server->onRequest = [&] {
            auto* d = qobject_cast<BugReport*>(QApplication::activeModalWidget());
            statusWhileSending = d ? d->statusBar1->currentMessage() : QString();
            waitCursorWhileSending =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
    }

    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    ScriptedQuestions questions;
    // Only sending ends in a message box (the server's answer or the failure), and it is answered
    // with Ok.
    if (how == "send")
        questions.expect(Answer::Ok);
    // The callback counts calls instead of ending the process, so the test can check it runs
    // exactly once.
    int terminated = 0;
    CustomExceptionHandler crashHandler(url, QStringLiteral("BugzScout"), QStringLiteral("Lodrex"),
                                        QStringLiteral("Crash Reports"), &mainWindow, questions,
                                        [&terminated] { ++terminated; });

    bool secondErrorReturned = false;
    QString parentTitle;
    whenShown(QStringLiteral("Bug Report"), [&](QDialog* d) {
        auto* dialog = qobject_cast<BugReport*>(d);
        parentTitle = dialog->parentWidget() == &mainWindow ? "main window" : "other";
        // A further error while the dialog is open offers no second report.
        crashHandler.OnThreadException(ApplicationException(QStringLiteral("again")));
        secondErrorReturned = terminated == 0 && QApplication::activeModalWidget() == d;
        // Only the text before the first line break is typed here; for text without a line break
        // indexOf gives -1 and left(-1) gives the whole text.
        QTest::keyClicks(dialog->tbxUserInfo, userText.left(userText.indexOf('\n')));
        if (userText.contains('\n')) {
            QTest::keyClick(dialog->tbxUserInfo, Qt::Key_Return);
            QTest::keyClicks(dialog->tbxUserInfo, userText.mid(userText.indexOf('\n') + 1));
        }
        QTest::keyClicks(dialog->tbxUserEmail, email);
        if (how == "send")
            QTest::mouseClick(dialog->btnSend, Qt::LeftButton);
        else if (how == "dontsend")
            QTest::mouseClick(dialog->btnDontSend, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(dialog->btnSend, Qt::Key_Escape);
        else
            dialog->close();
        // A step that failed to close the dialog would leave OnThreadException blocked; rejecting
        // here lets it return so the checks can fail.
        if (d->isVisible())
            d->reject(); // the step above failed to close it; the checks below tell
    });
    crashHandler.OnThreadException(raisedError());

    // One termination for two errors: the second error, raised while the dialog was open, did not
    // add a call.
    QCOMPARE(terminated, 1);
    QVERIFY(secondErrorReturned);
    QCOMPARE(parentTitle, "main window");
    // The program's windows are left to the end of the program, not closed one by one.
    QVERIFY(mainWindow.isVisible());
    // No override cursor is left behind, whether or not the wait cursor was set while sending.
    QVERIFY(!QApplication::overrideCursor());
    if (how != "send") {
        QVERIFY(questions.asked.isEmpty());
        // Leaving without sending asks nothing and never connects to the server.
        QCOMPARE(server->connections, 0);
        return;
    }
    QCOMPARE(questions.asked.size(), 1);
    QCOMPARE(questions.asked[0].caption, caption);
    QCOMPARE(questions.asked[0].text, message);
    // For the "no server" row the failure message box has been checked and no server remains to
    // read requests from.
    if (!server)
        return;
    QCOMPARE(server->targets.size(), 1);
    QCOMPARE(statusWhileSending, "Submitting report...");
    QVERIFY(waitCursorWhileSending);
    // The query is decoded by the server, so these comparisons are on plain text; Email is present
    // only when an address was typed.
    const QMap<QString, QString> query = server->lastQuery();
    QVERIFY2(query["Extra"].startsWith(extraStart), qPrintable(query["Extra"].left(60)));
    QCOMPARE(query.contains("Email"), !email.isEmpty());
    if (!email.isEmpty())
        QCOMPARE(query["Email"], email);
    QVERIFY(query["Description"].startsWith("ApplicationException ("));
    QCOMPARE(query["ScoutProject"], "Lodrex");
}

// Raises the error through the real main window's key handling and lets the application's
// escaped-error handler hand it to the crash handler, which must show the report without sending
// it, closing the window or changing settings.
void TestCrashDialogs::testKeyInMainWindow() {
    LoopbackHttp server;
    WindowFixture f;
    // Queues a null answer for one path question before the window starts.
    f.questions.expectPath(QString());
    Lodrex::Form1* w = f.start();
    QVERIFY(w);
    // "absent" stands for a settings file that cannot be opened, so the before and after
    // comparison also covers a file that does not exist.
    auto readSettings = [&f] {
        QFile file(f.settings.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("absent");
    };
    const QByteArray settingsBefore = readSettings();
    int terminated = 0;
    CustomExceptionHandler crashHandler(server.url(), QStringLiteral("BugzScout"), QStringLiteral("Lodrex"),
                                        QStringLiteral("Crash Reports"), w, f.questions,
                                        [&terminated] { ++terminated; });
    // Errors that escape to the application are routed into this crash handler, which the
    // LodrexApplication cast in main makes possible.
    qobject_cast<LodrexApplication*>(qApp)->setEscapedErrorHandler(
        [&crashHandler](const LodrexError& e) { crashHandler.OnThreadException(e); });

    QString explanation;
    QString shown;
    whenShown(QStringLiteral("Bug Report"), [&](QDialog* d) {
        auto* dialog = qobject_cast<BugReport*>(d);
        explanation = dialog->lblUserInfo->text();
        whenShown(QStringLiteral("Report Details"), [&](QDialog* details) {
            shown = qobject_cast<bugtest::ReportDetails*>(details)->tbDetails->toPlainText();
            details->accept();
        });
        QTest::mouseClick(dialog->btnViewReport, Qt::LeftButton);
        QTest::mouseClick(dialog->btnDontSend, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    // The test expects this key combination on btnOpenFolder to raise the test error from the key
    // handler, as the regular expression below checks.
    QTest::keyClick(ui(w).btnOpenFolder, Qt::Key_1,
                    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);

    QCOMPARE(terminated, 1);
    QVERIFY(explanation.startsWith("Lodrex has encountered"));
    QVERIFY(explanation.contains("help to improve Lodrex\n"));
    // The key handler raised it, also where the compiler moved the raising code out of the handler
    // (" [clone .cold]").
    QVERIFY2(QRegularExpression(R"(^ApplicationException \(keyrouter\.cpp:OnKeyUp:\d+\) V)")
                 .match(shown)
                 .hasMatch(),
             qPrintable(shown.left(300)));
    QVERIFY(shown.contains("\nMessage=" + testMessage + "\n"));
    // Don't Send was clicked, so the server saw no connection.
    QCOMPARE(server.connections, 0);
    QVERIFY(w->isVisible());
    // The settings file is byte for byte as it was before the key press, or still absent.
    QCOMPARE(readSettings(), settingsBefore);
}

// A report that cannot be sent (no network, or a build whose address is a placeholder) is not lost:
// the dialog stays and offers to save it as a text file or copy it, and writes nothing unasked.
void TestCrashDialogs::unsentReport() {
    // The sandbox starts empty, and the check after the failed send shows that nothing is written
    // into it before the user asks.
    SandboxDir dir;
    ScriptedQuestions questions;
    BugzScoutReport bug = report(); // nobody listens there
    BugReport dialog(QStringLiteral("Lodrex"), bug, questions);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The save and copy buttons stay hidden until a send has failed.
    QVERIFY(!dialog.btnSaveReport->isVisible());
    QVERIFY(!dialog.btnCopyReport->isVisible());
    QTest::keyClicks(dialog.tbxUserInfo, "opened a folder");
    QTest::keyClicks(dialog.tbxUserEmail, "me@example.org");
    // Answers the "Error submitting report" box that the refused connection produces.
    questions.expect(Answer::Ok);
    QTest::mouseClick(dialog.btnSend, Qt::LeftButton);

    QCOMPARE(questions.asked.size(), 1);
    QCOMPARE(questions.asked[0].caption, "Error submitting report");
    QCOMPARE(questions.asked[0].text, "Connection refused");
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.btnSaveReport->isVisible() && dialog.btnSaveReport->isEnabled());
    QVERIFY(dialog.btnCopyReport->isVisible() && dialog.btnCopyReport->isEnabled());
    // After a failure Send is both hidden and disabled, and Don't Send turns into Close.
    QVERIFY(!dialog.btnSend->isVisible() && !dialog.btnSend->isEnabled()); // no second attempt
    QCOMPARE(dialog.btnDontSend->text(), "Close");
    QCOMPARE(dialog.statusBar1->currentMessage(),
             "The report was not sent. Save it or copy it to pass it on.");
    // Still empty: no file is written until a path is chosen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(questions.pathQuestions.isEmpty());

    // What is saved and copied: the description, the e-mail address, what the user wrote, the report.
    auto verifyText = [&](const QString& text) {
        // The saved and copied text uses "\n" line breaks: the description, an "Email:" line, a
        // blank line, the user's text, a blank line, then Stacktrace.
        QVERIFY2(text.startsWith(*bug.Description() +
                                 "\nEmail: me@example.org\n\nopened a folder\n\nStacktrace\n"),
                 qPrintable(text.left(200)));
        QVERIFY(text.contains("\nMessage=" + testMessage + "\n"));
        QVERIFY(!text.contains('\r'));
    };

    // Cancelled, then a folder that is gone, then saved.
    const QString saved = dir.file("report.txt");
    // Four scripted answers for two clicks: the first click gets a null path and writes nothing;
    // the second gets a path in a missing folder, Ok for the error box, then a valid path.
    questions.expectPath(QString());
    questions.expectPath(dir.file("gone/report.txt"));
    questions.expect(Answer::Ok);
    questions.expectPath(saved);
    QTest::mouseClick(dialog.btnSaveReport, Qt::LeftButton);
    // One path question after the cancelled click, with a save dialog of kind SaveFile filtered on
    // text files.
    QCOMPARE(questions.pathQuestions.size(), 1);
    QCOMPARE(questions.pathQuestions[0].kind, FileDialogKind::SaveFile);
    QCOMPARE(questions.pathQuestions[0].filters.value(0), "Text files (*.txt)");
    QVERIFY(!QFile::exists(saved));
    // After the second click there are three path questions and two message boxes in total, the
    // second naming the unwritable path.
    QTest::mouseClick(dialog.btnSaveReport, Qt::LeftButton);
    QCOMPARE(questions.pathQuestions.size(), 3);
    QCOMPARE(questions.asked.size(), 2);
    QCOMPARE(questions.asked[1].caption, "Error saving report");
    QVERIFY2(questions.asked[1].text.contains(dir.file("gone/report.txt")),
             qPrintable(questions.asked[1].text));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    verifyText(QString::fromUtf8(file.readAll()));
    QCOMPARE(dialog.statusBar1->currentMessage(), "The report was saved to " + saved + ".");

    // The clipboard is cleared first, so the check below cannot pass on text left there before.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(dialog.btnCopyReport, Qt::LeftButton);
    verifyText(QGuiApplication::clipboard()->text());
    QCOMPARE(dialog.statusBar1->currentMessage(),
             "The report was copied: paste it before closing this window.");

    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.btnDontSend, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Every scripted answer was used and the unexpected count is zero.
    QCOMPARE(questions.pendingAnswers(), 0);
    QCOMPARE(questions.unexpected, 0);
}

// A LodrexApplication is created instead of using a QTest main macro, because testKeyInMainWindow
// casts qApp to LodrexApplication to install the escaped-error handler.
int main(int argc, char** argv) {
    LodrexApplication app(argc, argv);
    TestCrashDialogs test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crashdialogs.moc"
