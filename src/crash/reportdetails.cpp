/*
 * Shows the text in strDetails in a read-only box with an OK button that accepts the dialog. The
 * text is copied into the box when the dialog is first shown, so strDetails must be set before
 * then.
 */
#include "reportdetails.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bugtest {

ReportDetails::ReportDetails(QWidget* parent)
    : QDialog(parent)
    , tbDetails(new QPlainTextEdit(this))
    , btnOK(new QPushButton(tr("OK"), this)) {
    setWindowTitle(tr("Report Details"));
    setMinimumSize(250, 250);
    resize(552, 269);

    tbDetails->setReadOnly(true);
    tbDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tbDetails->setAccessibleName(tr("Report Details"));
    btnOK->setAccessibleName(tr("OK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &ReportDetails::OnOKClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the text box all extra height on resize.
    layout->addWidget(tbDetails, 1);
    layout->addLayout(buttons);
}

void ReportDetails::showEvent(QShowEvent* event) {
    // Loads only on the first show, so showing the dialog again keeps the text loaded then, even
    // if strDetails has changed.
    if (!loaded_) {
        loaded_ = true;
        OnLoad();
    }
    QDialog::showEvent(event);
}

void ReportDetails::OnLoad() {
    // The report's lines end in CR LF; the box shows a line per LF.
    tbDetails->setPlainText(QString(strDetails).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    btnOK->setFocus();
}

void ReportDetails::OnOKClick() {
    accept();
}

} // namespace bugtest
