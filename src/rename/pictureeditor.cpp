// The current picture's editor: renaming under the file-operation lock, the save check, saving and
// loading the comment, and the comment pane's height.
#include "pictureeditor.h"

#include "core/waitcursor.h"

#include "core/error.h"
#include "core/fileops.h"
#include "core/questions.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/renameundo.h"
#include "rename/commentbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <limits>

namespace Lodrex {

namespace {

constexpr int MaxNames = 100; // entries of the new-name history

// A comment's length limit leaves the user between 512 K and 2 M characters to add.
constexpr int LimitLowRoom = 524288;
constexpr int LimitRoom = 1048576;
constexpr int LimitHighRoom = 2097152;

const QStringList SaveFilters{QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*.*)")};

// Focus that moves because a menu or another window opened is not the user moving between controls.
bool movesBetweenControls(const QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        return false;
    default:
        return true;
    }
}

} // namespace

PictureEditor::PictureEditor(Widgets widgets, Questions& questions,
                             std::shared_ptr<LockObject> fileOperationLock, Hooks hooks)
    : w(widgets)
    , questions(questions)
    , fileOperationLock(std::move(fileOperationLock))
    , hooks(std::move(hooks)) {
    // The history is offered in the drop-down list only: completing inline would change the name the
    // user is typing.
    w.tbxNewname->setCompleter(nullptr);
    for (QObject* control :
         {static_cast<QObject*>(w.tbxNewname), static_cast<QObject*>(w.tbxNewname->lineEdit()),
          static_cast<QObject*>(w.tbxInfo), static_cast<QObject*>(w.menuBar)})
        control->installEventFilter(this);
}

PictureEditor::~PictureEditor() = default;

bool PictureEditor::eventFilter(QObject* watched, QEvent* event) {
    const bool nameBox = watched == w.tbxNewname || watched == w.tbxNewname->lineEdit();
    switch (event->type()) {
    case QEvent::FocusIn:
        if (nameBox || watched == w.tbxInfo) {
            focusBeforeMenuBar.clear();
            if (watched == w.tbxInfo && movesBetweenControls(static_cast<QFocusEvent*>(event)))
                OnTbxInfoEnter();
        }
        break;
    case QEvent::FocusOut: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (watched == w.menuBar) {
            focusBeforeMenuBar.clear();
        } else if (focus->reason() == Qt::MenuBarFocusReason) {
            focusBeforeMenuBar = static_cast<QWidget*>(watched);
        } else if (watched == w.tbxInfo && movesBetweenControls(focus)) {
            OnTbxInfoLeave();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// ---- OK, Cancel and the rename ----

bool PictureEditor::Rename() {
    const std::shared_ptr<LodrexFileset> file = hooks.currentFile();
    if (!file)
        return true;
    const QString typed = w.tbxNewname->currentText();
    const QString name = file->Name();
    // Letter case counts: 'img_1' for 'IMG_1.JPG' is a rename.
    if (typed.isEmpty() || typed == BaseName(name))
        return true;
    try {
        WaitCursor wait;
        ObjectLock lock(fileOperationLock, true, fileLockTimeout.value_or(ObjectLock::DefaultTimeout));
        UndoRecorder recorder;
        const TransferOutcome renamed = file->SetName(typed + Extension(name), questions);
        recorder.record(*file, renamed);
        if (!renamed.kept.isEmpty())
            questions.inform(renamed.keptText(), TransferOutcome::keptCaption(), MessageIcon::Warning);
        if (hooks.undo) {
            if (std::optional<UndoStep> step = recorder.stepFor(*file))
                hooks.undo->record(UndoKind::Rename, {std::move(*step)});
        }
        hooks.renamed();
        previousnewname = typed;
        if (w.tbxNewname->count() >= MaxNames)
            w.tbxNewname->removeItem(w.tbxNewname->count() - 1);
        w.tbxNewname->insertItem(0, previousnewname);
        // Inserting into an empty list makes the entry current; the box goes on showing the name.
        w.tbxNewname->setCurrentIndex(-1);
        w.tbxNewname->setEditText(typed);
    } catch (const LodrexError& e) {
        questions.ask({e.userText(), QStringLiteral("Could not rename file"), Buttons::Ok, MessageIcon::Error,
                       Answer::None});
        return false;
    }
    return true;
}

void PictureEditor::btnCancelClick() {
    if (const std::shared_ptr<LodrexFileset> file = hooks.currentFile())
        w.tbxNewname->setEditText(BaseName(file->Name()));
}

void PictureEditor::RetrieveValue() {
    if (previousnewname.isEmpty())
        return;
    w.tbxNewname->setEditText(previousnewname);
    w.tbxNewname->lineEdit()->selectAll();
}

// ---- The save check ----

bool PictureEditor::CheckAndSave(bool AllowCancel) {
    hooks.leavingPicture();
    const std::shared_ptr<LodrexFileset> file = hooks.currentFile();
    if (!file)
        return true;
    const Buttons buttons = AllowCancel ? Buttons::YesNoCancel : Buttons::YesNo;
    // Yes saves (and may fail), No goes on without saving, anything else stays where it is.
    auto offer = [&](const QString& text, const QString& caption, auto save) {
        switch (questions.ask({text, caption, buttons, MessageIcon::Question, Answer::None})) {
        case Answer::Yes:
            return save();
        case Answer::No:
            return true;
        default:
            return false;
        }
    };
    bool result = true;
    if (w.tbxInfo->document()->isModified())
        result = offer(QStringLiteral("Do you want to save your changes to the comment text?"),
                       QStringLiteral("Save Changes?"), [this] { return SaveComments(); });
    const QString typed = w.tbxNewname->currentText();
    if (result && !typed.isEmpty() && typed != BaseName(file->Name()))
        result = offer(QStringLiteral("Do you want to save your change to the filename?"),
                       QStringLiteral("Rename File?"), [this] { return Rename(); });
    return result;
}

// ---- Saving and loading the comment ----

QString PictureEditor::CommentText() const {
    // The document's plain text turns non-breaking spaces into blanks; the raw text keeps every
    // character the user typed and marks line breaks with the paragraph separator.
    QString text = w.tbxInfo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool PictureEditor::HaveCommentText() const {
    return !w.tbxInfo->toPlainText().trimmed().isEmpty();
}

bool PictureEditor::SaveComments() {
    const std::shared_ptr<LodrexFileset> file = hooks.currentFile();
    if (!w.tbxInfo->document()->isModified() || !file)
        return true;
    if (HaveCommentText()) {
        try {
            file->SetText(CommentText());
            w.tbxInfo->document()->setModified(false);
            return true;
        } catch (const LodrexError& e) {
            const Answer answer = questions.ask(
                {QStringLiteral("An error occurred trying to save the text.\n") + e.userText() +
                     QStringLiteral(
                         "\n\nClick OK save it to another location. You can copy it back after fixing "
                         "the problem.\n") +
                     QStringLiteral("Click Cancel to discard your changes"),
                 QStringLiteral("Error saving text"), Buttons::OkCancel, MessageIcon::Warning, Answer::None});
            if (answer == Answer::Ok)
                return AlternateSaveComments();
            // The user gave the text up; it stays in the box, still marked as changed.
            return true;
        }
    }
    try {
        file->SetText(std::nullopt);
        w.tbxInfo->document()->setModified(false);
    } catch (const LodrexError& e) {
        questions.ask({QStringLiteral("An error occurred trying to delete the text.\n\n") + e.userText(),
                       QStringLiteral("Error saving text"), Buttons::Ok, MessageIcon::Warning, Answer::None});
    }
    return true;
}

bool PictureEditor::AlternateSaveComments() {
    for (;;) {
        const QString path = questions.choosePath(
            {FileDialogKind::SaveFile, QStringLiteral("Save As"), QString(), SaveFilters});
        if (path.isEmpty())
            return false;
        try {
            Fs::writeFileReplacing(path, CommentText().toUtf8());
            w.tbxInfo->document()->setModified(false);
            return true;
        } catch (const LodrexError& e) {
            questions.ask({QStringLiteral("An error occurred trying to save the file.\n\n") + e.userText(),
                           QStringLiteral("Error saving file"), Buttons::Ok, MessageIcon::Warning,
                           Answer::None});
        }
    }
}

int PictureEditor::commentLimit() const {
    return w.tbxInfo->maxLength();
}

void PictureEditor::LoadCommentText() {
    const std::shared_ptr<LodrexFileset> file = hooks.currentFile();
    if (!file)
        return;
    w.tbxInfo->setReadOnly(false);
    // A comment that cannot be read fails the picture's load as a whole.
    const std::optional<QString> text = file->Text();
    if (text) {
        // Text boxes here hold any length, so a long comment is never cut; only the limit on what the
        // user may add follows the comment's length.
        CommentBox* box = w.tbxInfo;
        const int length =
            int(std::min<qsizetype>(text->size(), std::numeric_limits<int>::max() - LimitHighRoom));
        if (length + LimitLowRoom > box->maxLength())
            box->setMaxLength(length + LimitRoom);
        if (length + LimitHighRoom < box->maxLength())
            box->setMaxLength(length + LimitRoom);
        w.tbxInfo->setPlainText(*text);
        SetCommentPaneHeight(cySplit);
    } else {
        SetCommentPaneHeight(w.pnlText->minimumHeight());
    }
    w.tbxInfo->document()->clearUndoRedoStacks();
    w.tbxInfo->document()->setModified(false);
}

void PictureEditor::ReloadCommentText() {
    if (!w.tbxInfo->document()->isModified())
        LoadCommentText();
}

// ---- The comment pane ----

void PictureEditor::SetCommentPaneHeight(int height) {
    const int total = w.pnlPicInfo->height() - w.pnlPicInfo->handleWidth();
    w.pnlPicInfo->setSizes({std::max(0, total - height), height});
}

void PictureEditor::OnTbxInfoEnter() {
    SetCommentPaneHeight(cySplit);
    if (HaveCommentText()) {
        QTextCursor start = w.tbxInfo->textCursor();
        start.movePosition(QTextCursor::Start);
        w.tbxInfo->setTextCursor(start);
    }
}

void PictureEditor::OnTbxInfoLeave() {
    if (!HaveCommentText())
        SetCommentPaneHeight(w.pnlText->minimumHeight());
}

void PictureEditor::SetTbxInfoSize() {
    // One line of the box with its frame and margins, inside the pane's own frame and margins, and
    // the splitter's height as in the window's first design.
    const int margins = int(2 * w.tbxInfo->document()->documentMargin());
    const int oneLine = w.tbxInfo->fontMetrics().lineSpacing() + margins + 2 * w.tbxInfo->frameWidth();
    const QMargins pane = w.pnlText->layout() ? w.pnlText->layout()->contentsMargins() : QMargins();
    const int minimum =
        oneLine + pane.top() + pane.bottom() + 2 * w.pnlText->frameWidth() + w.pnlPicInfo->handleWidth();
    w.pnlText->setMinimumHeight(minimum);
    if (w.pnlText->height() < minimum && w.pnlPicInfo->isVisible())
        SetCommentPaneHeight(minimum);
}

void PictureEditor::FontSelect() {
    if (const std::optional<QFont> font = questions.chooseFont(w.tbxInfo->font()))
        w.tbxInfo->setFont(*font);
    SetTbxInfoSize();
}

} // namespace Lodrex
