/*
 * Answers the program's questions with Qt dialogs. Each public method runs its dialog directly
 * when called on the object's own thread; from any other thread it posts a blocking queued call,
 * so the worker waits until the user has answered. The Here methods build the dialogs over the
 * widget that owner() picks. Local helpers translate the enums of the Questions seam to
 * QMessageBox buttons and icons and back. An open-file question with an executables filter gets
 * Qt's own file dialog with an ExecutablesProxy, and a save dialog keeps its default extension in
 * step with the chosen filter.
 */
#include "widgetquestions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QRegularExpression>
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
    // Reached only by a value outside the enumerators.
    return QMessageBox::Ok;
}

// Answer::None maps to NoButton; askHere skips setDefaultButton for None, so the box keeps its own
// default.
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

// Takes the int that QMessageBox::exec returns; any value other than these seven buttons becomes
// Answer::None.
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

// Lets one filter of a file dialog list executable files without an extension beside its own
// patterns. The dialog's model shows the files its patterns reject, disabled; this proxy hides them
// again, except those programs while that filter is chosen.
class ExecutablesProxy : public QSortFilterProxyModel {
public:
    ExecutablesProxy(QStringList executablesPatterns, QObject* parent)
        : QSortFilterProxyModel(parent)
        , patterns_(std::move(executablesPatterns)) {}

    // Disabling rather than removing rejected names keeps those rows in the model, so
    // filterAcceptsRow can still let the programs through.
    void setSourceModel(QAbstractItemModel* model) override {
        files_ = qobject_cast<QFileSystemModel*>(model);
        if (files_)
            files_->setNameFilterDisables(true);
        QSortFilterProxyModel::setSourceModel(model);
    }

    // The dialog sets the model's patterns when a filter is chosen; the rows must follow.
    void refilter() { invalidateFilter(); }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        // The model disables what its patterns reject; what this proxy lets through is choosable.
        return f | Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

protected:
    // With the filter "Programs (*.exe *.bin)" chosen, the model's patterns equal patterns_, so an
    // executable "tool" passes; under "Text (*.txt)" the patterns differ and "tool" is hidden.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // Over any other source model every row shows.
        if (!files_)
            return true;
        const QModelIndex index = files_->index(row, 0, parent);
        const QFileInfo info = files_->fileInfo(index);
        // Folders always stay, so the user can still move between them.
        if (info.isDir())
            return true;
        const QStringList patterns = files_->nameFilters();
        // An empty pattern list filters nothing.
        if (patterns.isEmpty() || QDir::match(patterns, info.fileName()))
            return true;
        // Both patterns_ and the model's patterns come from the filter's text split at spaces, so
        // they compare equal only while that filter is chosen.
        return patterns == patterns_ && info.suffix().isEmpty() && info.isExecutable();
    }

private:
    QStringList patterns_;
    QFileSystemModel* files_ = nullptr;
};

// The patterns of a dialog filter such as "Programs (*.exe *.bin)".
QStringList filterPatterns(const QString& filter) {
    // For "Programs (*.exe *.bin)": open is 9, close is 21, and the text between them splits into
    // "*.exe" and "*.bin". A filter without a closing parenthesis after an opening one is taken
    // whole as one pattern.
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {filter};
    return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Called only with an executablesFilter index inside filters; the proxy needs Qt's own dialog, as
// a native one takes no proxy model.
QString chooseExecutable(QWidget* owner, const FileQuestion& question) {
    QFileDialog dialog(owner, question.title, question.startPath);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(question.filters);
    auto* proxy =
        new ExecutablesProxy(filterPatterns(question.filters.value(question.executablesFilter)), &dialog);
    dialog.setProxyModel(proxy);
    QObject::connect(&dialog, &QFileDialog::filterSelected, proxy, &ExecutablesProxy::refilter);
    dialog.selectNameFilter(question.filters.value(0));
    // Refiltering here makes the rows match the first filter whether or not selecting it emitted
    // filterSelected.
    proxy->refilter();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The extension a save dialog adds to a name typed without one: the one extension a filter such as
// "Text files (*.txt)" names; none for "All files (*.*)".
QString filterSuffix(const QString& filter) {
    // "Text files (*.txt)" gives "txt"; "All files (*.*)" and "Images (*.png *.jpg)" do not match,
    // so captured(1) is empty and no extension is added.
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([^*?.\\s;()]+)\\)$"));
    return single.match(filter).captured(1);
}

} // namespace

WidgetQuestions::WidgetQuestions(QObject* parent)
    : QObject(parent) {}

QWidget* WidgetQuestions::owner() const {
    // A question asked while a modal dialog is up (a worker's question under the progress dialog)
    // belongs to that dialog, so it shows above it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // With neither a modal widget nor owner_, the active window owns the dialog, which may be
    // none.
    return owner_ ? owner_.data() : QApplication::activeWindow();
}

Answer WidgetQuestions::ask(const MessageQuestion& question) {
    // Posting a blocking call to its own thread would deadlock, so the dialog runs directly here.
    if (QThread::currentThread() == thread())
        return askHere(question);
    Answer answer = Answer::None;
    // The worker's frame waits until the lambda has run, which is what lets it capture question
    // and answer by reference.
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
        // An index outside the list falls back to the plain open dialog.
        if (question.executablesFilter >= 0 && question.executablesFilter < question.filters.size())
            return chooseExecutable(owner(), question);
        return QFileDialog::getOpenFileName(owner(), question.title, question.startPath, filter);
    case FileDialogKind::SaveFile: {
        // Built by hand rather than through a static helper so the default extension can follow
        // the filter the user picks.
        QFileDialog dialog(owner(), question.title, question.startPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Starts from the filter first selected; picking "All files (*.*)" later clears the
        // extension, so a typed name is kept as typed.
        dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected,
                         [&dialog](const QString& chosen) { dialog.setDefaultSuffix(filterSuffix(chosen)); });
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // value(0) gives an empty text if the accepted dialog selected nothing.
        return dialog.selectedFiles().value(0);
    }
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(owner(), question.title, question.startPath);
    }
    return {};
}

std::optional<QFont> WidgetQuestions::chooseFontHere(const QFont& initial) {
    bool ok = false;
    // ok stays false when the user cancels, which becomes nullopt as the Questions contract asks.
    const QFont font = QFontDialog::getFont(&ok, initial, owner());
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace Lodrex
