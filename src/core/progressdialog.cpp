/*
 * Shows a fixed-size progress dialog that counts files done out of a total. UpdateProgress may be
 * called from any thread: on the dialog's own thread it sets the widgets at once, otherwise it
 * queues setProgress to that thread. Cancel only raises the flag behind cancelling and leaves the
 * dialog open; Escape and the window's close are refused until the owner calls Close. Close sets
 * closing before ending the dialog, so exec returns at once when Close came first.
 */
#include "progressdialog.h"

#include "valuelabel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace Lodrex {

ProgressDialog::ProgressDialog(const QString& Verb, int Count, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Progress..."));
    setFixedSize(242, 216);

    InfoLabel = new QLabel(this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    NameByValue(InfoLabel);
    // With Verb "Copying" and Count 12 the label reads "Copying 12 files".
    InfoLabel->setText(Verb + QLatin1Char(' ') + QString::number(Count) + QStringLiteral(" files"));
    InfoLabel->setAlignment(Qt::AlignCenter);
    InfoLabel->setWordWrap(true);

    progressBar1 = new QProgressBar(this);
    progressBar1->setObjectName(QStringLiteral("progressBar1"));
    progressBar1->setFixedSize(192, 23);
    // The range 0 to Count is what setProgress clamps to; a Count of 0 makes both bounds 0, which
    // QProgressBar shows as a busy indicator.
    progressBar1->setRange(0, Count);
    progressBar1->setValue(0);
    progressBar1->setTextVisible(false);
    progressBar1->setAccessibleName(QStringLiteral("Progress"));

    // Heard as "Files processed: 3" and "of 12".
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    NameByValue(lblCount, QStringLiteral("Files processed"));
    lblCount->setText(QStringLiteral("0"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    NameByValue(lblTotal);
    lblTotal->setText(QStringLiteral("of ") + QString::number(Count));
    lblTotal->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(btnCancel, &QPushButton::clicked, this, &ProgressDialog::OnCancelClick);

    auto* counts = new QHBoxLayout;
    counts->setSpacing(4);
    counts->addWidget(lblCount, 1);
    counts->addWidget(lblTotal, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(InfoLabel, 1);
    layout->addWidget(progressBar1, 0, Qt::AlignHCenter);
    layout->addLayout(counts);
    layout->addSpacing(8);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
}

void ProgressDialog::UpdateProgress(int cDone) {
    // Widgets may only be touched on their own thread, so reports from a worker thread are queued
    // as a lambda to the dialog's thread.
    if (QThread::currentThread() == thread()) {
        setProgress(cDone);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, cDone] { setProgress(cDone); }, Qt::QueuedConnection);
}

void ProgressDialog::setProgress(int cDone) {
    // Out-of-range counts are clamped: with Count 12, a report of 15 shows 12 and -1 shows 0.
    cDone = qBound(progressBar1->minimum(), cDone, progressBar1->maximum());
    progressBar1->setValue(cDone);
    lblCount->setText(QString::number(cDone));
}

void ProgressDialog::OnCancelClick() {
    // Only the flag is raised; the dialog stays open until its owner calls Close.
    cancelling->store(true);
}

void ProgressDialog::Close() {
    // closing is set before done so that closeEvent lets the close through and a later exec
    // returns without showing the dialog.
    closing = true;
    done(QDialog::Accepted);
}

int ProgressDialog::exec() {
    // A run that ended before the dialog was shown has closed it already.
    if (closing)
        return result();
    return QDialog::exec();
}

void ProgressDialog::reject() {
    // Escape: the dialog stays until its owner closes it; Cancel is the way to stop.
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    // A close from the window manager is refused unless Close started it.
    if (!closing)
        event->ignore();
}

} // namespace Lodrex
