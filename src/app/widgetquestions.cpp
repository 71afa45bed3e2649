/*
 * Turns the program's own question types into Qt message boxes, file dialogs and the font dialog,
 * and turns the clicked button back into an Answer. The enum mappings in the unnamed namespace are
 * used only by the dialog-showing methods. Each public method runs its "Here" counterpart directly
 * on the object's own thread; from any other thread it posts that call to the object's thread and
 * blocks until the dialog closes. Every dialog is parented to owner().
 */
#include "widgetquestions.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>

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
    // Reached only for a Buttons value outside the enumerators; an Ok-only box is the fallback.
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
    // Answer::None gives NoButton, so askHere never sets a default button for it.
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
    // Any button not listed, including NoButton, maps to Answer::None.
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

// The extension a save dialog adds to a name typed without one: the one extension a filter such as
// "Text files (*.txt)" names; none for "All files (*.*)".
QString filterSuffix(const QString& filter) {
    // The pattern must close the filter: "Text files (*.txt)" captures "txt", while "Images (*.png
    // *.jpg)" fails at the space and yields an empty suffix, so no extension is added.
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([^*?.\\s;()]+)\\)$"));
    return single.match(filter).captured(1);
}

} // namespace

WidgetQuestions::WidgetQuestions(QObject* parent)
    : QObject(parent) {}

QWidget* WidgetQuestions::owner() const {
    // Falls back to the active window when owner_ is empty, so dialogs still sit over whichever
    // window has focus.
    return owner_ ? owner_.data() : QApplication::activeWindow();
}

Answer WidgetQuestions::ask(const MessageQuestion& question) {
    // Calling directly on the object's own thread matters: a blocking queued call to the same
    // thread would wait on itself forever.
    if (QThread::currentThread() == thread())
        return askHere(question);
    Answer answer = Answer::None;
    // The lambda writes into the caller's local variable, which outlives the call because the
    // caller blocks until the lambda has run.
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
    // With no default answer, QMessageBox picks its own default button.
    if (question.defaultAnswer != Answer::None)
        box.setDefaultButton(standardButton(question.defaultAnswer));
    // exec() returns the pressed StandardButton as an int, which answerFor maps back; any other
    // value gives Answer::None.
    return answerFor(box.exec());
}

QString WidgetQuestions::choosePathHere(const FileQuestion& question) {
    // ";;" is the separator QFileDialog expects between name filters.
    const QString filter = question.filters.join(QStringLiteral(";;"));
    switch (question.kind) {
    case FileDialogKind::OpenFile:
        return QFileDialog::getOpenFileName(owner(), question.title, question.startPath, filter);
    case FileDialogKind::SaveFile: {
        QFileDialog dialog(owner(), question.title, question.startPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
        // The default suffix follows the filter the user switches to, so a name typed without an
        // extension gets the chosen filter's one.
        QObject::connect(&dialog, &QFileDialog::filterSelected,
                         [&dialog](const QString& chosen) { dialog.setDefaultSuffix(filterSuffix(chosen)); });
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // value(0) returns an empty string if no file was selected, the same result as a cancelled
        // dialog.
        return dialog.selectedFiles().value(0);
    }
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(owner(), question.title, question.startPath);
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

std::optional<QFont> WidgetQuestions::chooseFontHere(const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner());
    // A cancelled dialog gives nullopt rather than the initial font, so callers can tell "no
    // change" from a choice.
    if (!ok)
        return std::nullopt;
    return font;
}
