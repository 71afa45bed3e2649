#include "widgetquestions.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QThread>

namespace Lodrex {

namespace {

QMessageBox::StandardButtons standardButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton standardButton(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    case Answer::None:
        break;
    }
    return QMessageBox::NoButton;
}

Answer answerFor(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return Answer::None;
    }
}

QMessageBox::Icon messageIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

WidgetQuestions::WidgetQuestions(QObject* parent)
    : QObject(parent) {}

QWidget* WidgetQuestions::owner() const {
    // A question asked while a modal dialog is up (a worker's question under the progress dialog)
    // belongs to that dialog, so it shows above it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return owner_ ? owner_.data() : QApplication::activeWindow();
}

Answer WidgetQuestions::ask(const MessageQuestion& question) {
    if (QThread::currentThread() == thread())
        return askHere(question);
    Answer answer = Answer::None;
    QMetaObject::invokeMethod(
        this, [&] { answer = askHere(question); }, Qt::BlockingQueuedConnection);
    return answer;
}

QString WidgetQuestions::choosePath(const FileQuestion& question) {
    if (QThread::currentThread() == thread())
        return choosePathHere(question);
    QString path;
    QMetaObject::invokeMethod(
        this, [&] { path = choosePathHere(question); }, Qt::BlockingQueuedConnection);
    return path;
}

std::optional<QFont> WidgetQuestions::chooseFont(const QFont& initial) {
    if (QThread::currentThread() == thread())
        return chooseFontHere(initial);
    std::optional<QFont> font;
    QMetaObject::invokeMethod(
        this, [&] { font = chooseFontHere(initial); }, Qt::BlockingQueuedConnection);
    return font;
}

Answer WidgetQuestions::askHere(const MessageQuestion& question) {
    QMessageBox box(messageIcon(question.icon), question.caption, question.text,
                    standardButtons(question.buttons), owner());
    if (question.defaultAnswer != Answer::None)
        box.setDefaultButton(standardButton(question.defaultAnswer));
    // A question during a long operation shows the normal cursor, not the operation's wait cursor.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int button = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return answerFor(button);
}

QString WidgetQuestions::choosePathHere(const FileQuestion& question) {
    const QString filter = question.filters.join(QStringLiteral(";;"));
    switch (question.kind) {
    case FileDialogKind::OpenFile:
        return QFileDialog::getOpenFileName(owner(), question.title, question.startPath, filter);
    case FileDialogKind::SaveFile:
        return QFileDialog::getSaveFileName(owner(), question.title, question.startPath, filter);
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(owner(), question.title, question.startPath);
    }
    return {};
}

std::optional<QFont> WidgetQuestions::chooseFontHere(const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner());
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace Lodrex
