#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace Lodrex {

class BugzScoutReport;
class Questions;

// "Bug Report": offers to send the crash report, with what the user was doing and an e-mail
// address. Send is the default button; Don't Send, Escape and the close box send nothing. When
// sending fails the dialog stays, to save the report as a text file or copy it.
class BugReport : public QDialog {
    Q_OBJECT
public:
    BugReport(QString application, BugzScoutReport& bug, Questions& questions, QWidget* parent = nullptr);

    QLabel* label2;
    QLabel* label3;
    QPushButton* btnSend;
    QPushButton* btnDontSend;
    QPushButton* btnViewReport;
    // Offered once sending failed, so that the report can be passed on by other means.
    QPushButton* btnSaveReport;
    QPushButton* btnCopyReport;
    QLabel* lblUserInfo;
    // The application name the dialog's texts show.
    QString strApplicationName;
    BugzScoutReport& bug;
    // The message of a successful submission.
    QString SubmitResult;
    QPlainTextEdit* tbxUserInfo;
    QLineEdit* tbxUserEmail;
    QStatusBar* statusBar1;

    void BugReport_Load();
    void OnBtnViewReportClick();
    void OnBtnSendClick();
    void OnBtnDontSendClick();
    void OnBtnSaveReportClick();
    void OnBtnCopyReportClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the user typed goes into the report; an emptied box takes its value out again.
    void TakeUserInput();
    void OfferUnsentReport();

    Questions& questions_;
    bool loaded_ = false;
};

} // namespace Lodrex
