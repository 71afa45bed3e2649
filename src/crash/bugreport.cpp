#include "bugreport.h"

#include "core/error.h"
#include "core/questions.h"
#include "core/waitcursor.h"
#include "crash/bugzscoutreport.h"
#include "crash/reportdetails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace Lodrex {

BugReport::BugReport(QString application, BugzScoutReport& bug, Questions& questions, QWidget* parent)
    : QDialog(parent)
    , label2(new QLabel(QStringLiteral("Email address (optional):"), this))
    , label3(new QLabel(QStringLiteral("What were you doing when this happened?"), this))
    , btnSend(new QPushButton(QStringLiteral("Send"), this))
    , btnDontSend(new QPushButton(QStringLiteral("Don't Send"), this))
    , btnViewReport(new QPushButton(QStringLiteral("View Report"), this))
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
    lblUserInfo->setFixedHeight(128);
    // Enter in the description box is a line break; Tab moves on, as in a form.
    tbxUserInfo->setTabChangesFocus(true);
    label3->setBuddy(tbxUserInfo);
    label2->setBuddy(tbxUserEmail);
    statusBar1->setFixedHeight(16);
    statusBar1->setSizeGripEnabled(false);

    tbxUserInfo->setAccessibleName(label3->text());
    tbxUserEmail->setAccessibleName(label2->text());
    btnSend->setAccessibleName(btnSend->text());
    btnDontSend->setAccessibleName(btnDontSend->text());
    btnViewReport->setAccessibleName(btnViewReport->text());
    statusBar1->setAccessibleName(QStringLiteral("Status"));

    // Send answers Enter (outside the description box) and starts with the focus; Escape and the
    // close box reject the dialog, which is Don't Send.
    btnSend->setDefault(true);
    btnViewReport->setAutoDefault(false);
    btnDontSend->setAutoDefault(false);
    btnSend->setFocus();
    connect(btnViewReport, &QPushButton::clicked, this, &BugReport::OnBtnViewReportClick);
    connect(btnSend, &QPushButton::clicked, this, &BugReport::OnBtnSendClick);
    connect(btnDontSend, &QPushButton::clicked, this, &BugReport::OnBtnDontSendClick);

    auto* buttons = new QHBoxLayout;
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
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    content->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(content, 1);
    layout->addWidget(statusBar1);
}

void BugReport::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        BugReport_Load();
    }
    QDialog::showEvent(event);
}

void BugReport::BugReport_Load() {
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
    bugtest::ReportDetails details(this);
    details.strDetails = bug.Report();
    details.exec();
}

void BugReport::OnBtnSendClick() {
    // The box's line breaks are LF; the report's are CR LF.
    const QString userText = tbxUserInfo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!userText.isEmpty())
        bug.UserInformation = userText;
    if (!tbxUserEmail->text().isEmpty())
        bug.Email = tbxUserEmail->text();
    statusBar1->showMessage(QStringLiteral("Submitting report..."));
    QString message;
    QString caption;
    {
        WaitCursor wait;
        try {
            SubmitResult = bug.Submit();
            message = SubmitResult;
            caption = QStringLiteral("Response");
        } catch (...) {
            message = errorFromCurrentException().message();
            caption = QStringLiteral("Error submitting report");
        }
    }
    questions_.inform(message, caption, MessageIcon::None);
    accept();
}

void BugReport::OnBtnDontSendClick() {
    reject();
}

} // namespace Lodrex
