/*
 * Shows the crash dialog, where the user can add what they were doing and an e-mail address, view
 * the composed report, and send it through the report object the dialog holds by reference. The
 * constructor builds the widgets and layouts, and the explanatory text is filled in on the first
 * show. Send, Save and Copy each begin with TakeUserInput, so they use what the boxes hold at that
 * moment. When sending fails, the dialog switches so that Save and Copy take Send's place. Every
 * message and file choice goes through the injected Questions object rather than through widgets
 * created here.
 */
#include "bugreport.h"

#include "core/error.h"
#include "core/fileops.h"
#include "core/questions.h"
#include "core/waitcursor.h"
#include "crash/bugzscoutreport.h"
#include "crash/reportdetails.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace Lodrex {

// Each child widget is created with the dialog as parent, so Qt deletes it along with the dialog.
// The report and the Questions object are only referenced, so they must outlive the dialog.
BugReport::BugReport(QString application, BugzScoutReport& bug, Questions& questions, QWidget* parent)
    : QDialog(parent)
    , label2(new QLabel(QStringLiteral("Email address (optional):"), this))
    , label3(new QLabel(QStringLiteral("What were you doing when this happened?"), this))
    , btnSend(new QPushButton(QStringLiteral("Send"), this))
    , btnDontSend(new QPushButton(QStringLiteral("Don't Send"), this))
    , btnViewReport(new QPushButton(QStringLiteral("View Report"), this))
    , btnSaveReport(new QPushButton(QStringLiteral("Save Report..."), this))
    , btnCopyReport(new QPushButton(QStringLiteral("Copy Report"), this))
    , lblUserInfo(new QLabel(this))
    , strApplicationName(std::move(application))
    , bug(bug)
    , tbxUserInfo(new QPlainTextEdit(this))
    , tbxUserEmail(new QLineEdit(this))
    , statusBar1(new QStatusBar(this))
    , questions_(questions) {
    setWindowTitle(QStringLiteral("Bug Report"));
    setMinimumSize(400, 340);
    resize(416, 357);

    lblUserInfo->setTextFormat(Qt::PlainText);
    lblUserInfo->setWordWrap(true);
    lblUserInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label keeps a fixed height, so when the dialog is resized the extra height goes to the
    // description box, the only item with a stretch.
    lblUserInfo->setFixedHeight(128);
    // Enter in the description box is a line break; Tab moves on, as in a form.
    tbxUserInfo->setTabChangesFocus(true);
    label3->setBuddy(tbxUserInfo);
    label2->setBuddy(tbxUserEmail);
    statusBar1->setFixedHeight(16);
    statusBar1->setSizeGripEnabled(false);

    // Assistive tools get each box named after its label. The Save button's name leaves out the
    // ellipsis that its visible text shows.
    tbxUserInfo->setAccessibleName(label3->text());
    tbxUserEmail->setAccessibleName(label2->text());
    btnSend->setAccessibleName(btnSend->text());
    btnDontSend->setAccessibleName(btnDontSend->text());
    btnViewReport->setAccessibleName(btnViewReport->text());
    btnSaveReport->setAccessibleName(QStringLiteral("Save Report"));
    btnCopyReport->setAccessibleName(btnCopyReport->text());
    statusBar1->setAccessibleName(QStringLiteral("Status"));

    // Send answers Enter (outside the description box) and starts with the focus; Escape and the
    // close box reject the dialog, which is Don't Send.
    btnSend->setDefault(true);
    // In a dialog a push button is auto-default, so a focused one would take Enter for itself;
    // with this off, Enter reaches Send.
    btnViewReport->setAutoDefault(false);
    btnDontSend->setAutoDefault(false);
    btnSaveReport->setAutoDefault(false);
    btnCopyReport->setAutoDefault(false);
    // OfferUnsentReport shows these two buttons after a failed send.
    btnSaveReport->hide();
    btnCopyReport->hide();
    btnSend->setFocus();
    connect(btnViewReport, &QPushButton::clicked, this, &BugReport::OnBtnViewReportClick);
    connect(btnSend, &QPushButton::clicked, this, &BugReport::OnBtnSendClick);
    connect(btnDontSend, &QPushButton::clicked, this, &BugReport::OnBtnDontSendClick);
    connect(btnSaveReport, &QPushButton::clicked, this, &BugReport::OnBtnSaveReportClick);
    connect(btnCopyReport, &QPushButton::clicked, this, &BugReport::OnBtnCopyReportClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveReport);
    buttons->addWidget(btnCopyReport);
    buttons->addStretch();
    buttons->addWidget(btnViewReport);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnDontSend);
    auto* content = new QVBoxLayout;
    content->addWidget(lblUserInfo);
    content->addWidget(label3);
    content->addWidget(tbxUserInfo, 1);
    content->addWidget(label2);
    content->addWidget(tbxUserEmail);
    content->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    // The outer layout has no margins, so the status bar runs along the dialog's edges; the
    // margins go back around the content alone, at the style's own size.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    content->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(content, 1);
    layout->addWidget(statusBar1);
}

void BugReport::showEvent(QShowEvent* event) {
    // The flag makes the text get filled in on the first show only, even if the dialog is hidden
    // and shown again.
    if (!loaded_) {
        loaded_ = true;
        BugReport_Load();
    }
    QDialog::showEvent(event);
}

void BugReport::BugReport_Load() {
    // The label is plain text, so any markup characters in the application name are shown as they
    // are.
    lblUserInfo->setText(
        strApplicationName +
        QStringLiteral(
            " has encountered an unexpected problem.\n\nAn error report has been generated which can be "
            "submitted over the Internet. The report will be treated as confidential. No personal data "
            "is transmitted other than what you provide.\n\nReporting this problem will help to "
            "improve ") +
        strApplicationName +
        QStringLiteral("\n\nClick \"View Report\" to see the report that will be submitted"));
}

void BugReport::OnBtnViewReportClick() {
    // The details dialog shows Report(), which holds the description and the long text but not
    // what the user typed.
    bugtest::ReportDetails details(this);
    details.strDetails = bug.Report();
    details.exec();
}

// For example, "a\nb" in the box becomes "a\r\nb" in the report. The e-mail text is taken
// untrimmed, and only an empty text counts as none.
void BugReport::TakeUserInput() {
    // The box's line breaks are LF; the report's are CR LF.
    const QString userText = tbxUserInfo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bug.UserInformation = userText.isEmpty() ? std::nullopt : std::optional(userText);
    bug.Email = tbxUserEmail->text().isEmpty() ? std::nullopt : std::optional(tbxUserEmail->text());
}

// The wait cursor lives only in the inner block, so it is gone before the message box appears. Any
// exception from Submit is caught, and its message is shown under the error title. Only a
// successful submission closes the dialog, through accept.
void BugReport::OnBtnSendClick() {
    TakeUserInput();
    statusBar1->showMessage(QStringLiteral("Submitting report..."));
    QString message;
    bool sent = false;
    {
        WaitCursor wait;
        try {
            SubmitResult = bug.Submit();
            message = SubmitResult;
            sent = true;
        } catch (...) {
            message = errorFromCurrentException().message();
        }
    }
    questions_.inform(message, sent ? QStringLiteral("Response") : QStringLiteral("Error submitting report"),
                      MessageIcon::None);
    if (sent)
        accept();
    else
        OfferUnsentReport();
}

void BugReport::OfferUnsentReport() {
    // There is no second attempt: the server may have filed the report before the failure. The
    // buttons that pass the report on take Send's place.
    btnSend->setEnabled(false);
    // The button is disabled as well as hidden, so that neither a click nor a shortcut can reach
    // it.
    btnSend->hide();
    btnDontSend->setText(QStringLiteral("Close"));
    btnDontSend->setAccessibleName(btnDontSend->text());
    btnSaveReport->show();
    btnCopyReport->show();
    // Save becomes the default button, so Enter now saves instead of going to the hidden Send.
    btnSaveReport->setDefault(true);
    btnSaveReport->setFocus();
    statusBar1->showMessage(QStringLiteral("The report was not sent. Save it or copy it to pass it on."));
}

// The loop asks for a path until a write succeeds or the user cancels. After each failed write,
// the error is shown before the user is asked again.
void BugReport::OnBtnSaveReportClick() {
    TakeUserInput();
    const QString proposed = QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation))
                                 .filePath(strApplicationName + QStringLiteral(" crash report.txt"));
    for (;;) {
        // The dialog asks before it lets the user choose a file that is there already.
        const QString path =
            questions_.choosePath({FileDialogKind::SaveFile,
                                   QStringLiteral("Save Report"),
                                   proposed,
                                   {QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")}});
        // An empty path means the user cancelled the file dialog.
        if (path.isEmpty())
            return;
        try {
            // The file holds passOnText as UTF-8, with LF line ends.
            Fs::writeFileReplacing(path, bug.passOnText().toUtf8());
            statusBar1->showMessage(QStringLiteral("The report was saved to ") + path + QLatin1Char('.'));
            return;
        } catch (const LodrexError& e) {
            questions_.showError(QStringLiteral("The report could not be saved.\n") + e.userText(),
                                 QStringLiteral("Error saving report"));
        }
    }
}

void BugReport::OnBtnCopyReportClick() {
    TakeUserInput();
    // Like Save, this copies passOnText, which includes what the user typed.
    QGuiApplication::clipboard()->setText(bug.passOnText());
    // The program ends when this dialog closes, and on X11 the clipboard's text goes with it unless a
    // clipboard manager has taken it.
    statusBar1->showMessage(QStringLiteral("The report was copied: paste it before closing this window."));
}

void BugReport::OnBtnDontSendClick() {
    // Rejecting sends nothing, the same as Escape and the close box.
    reject();
}

} // namespace Lodrex
