// Renaming and commenting the current picture: OK and Cancel, the save check every action makes
// before it leaves the picture, saving and loading the comment, the comment pane's height, the Edit
// menu's text commands, the comment font and Clear History.
#include "app/form1.h"
#include "core/waitcursor.h"

#include "core/error.h"
#include "core/fileops.h"
#include "core/questions.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "rename/commentbox.h"
#include "rename/patternhistory.h"
#include "settings/settingsstore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardPaths>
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

// The keys of the Edit menu's text commands. The name and comment boxes would take them for their
// own commands; the window's shortcuts must get them, so that the menu's rule decides.
const QKeySequence EditKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_X),
                                 QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
                                 QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::Key_I)};

const QStringList TemplateFilters{QStringLiteral("txt files (*.txt)"), QStringLiteral("All files (*.*)")};
const QStringList SaveFilters{QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*.*)")};

// Hands the events of the rename row and the comment box to the window before the controls see them.
class RenameEventFilter : public QObject {
public:
    explicit RenameEventFilter(std::function<bool(QObject*, QEvent*)> handler)
        : handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> handler_;
};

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

void Form1::WireRenameControls() {
    // The history is offered in the drop-down list only: completing inline would change the name the
    // user is typing.
    tbxNewname->setCompleter(nullptr);
    renameEvents = std::make_unique<RenameEventFilter>(
        [this](QObject* watched, QEvent* event) { return RenameControlsEvent(watched, event); });
    for (QObject* control : {static_cast<QObject*>(tbxNewname), static_cast<QObject*>(tbxNewname->lineEdit()),
                             static_cast<QObject*>(tbxInfo), static_cast<QObject*>(menuBar())})
        control->installEventFilter(renameEvents.get());
}

bool Form1::RenameControlsEvent(QObject* watched, QEvent* event) {
    const bool nameBox = watched == tbxNewname || watched == tbxNewname->lineEdit();
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (nameBox || watched == tbxInfo) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const QKeySequence& editKey : EditKeys)
                if (pressed == editKey)
                    return true; // left unclaimed: the window's shortcut acts
        }
        break;
    case QEvent::FocusIn:
        if (nameBox || watched == tbxInfo) {
            focusBeforeMenuBar.clear();
            if (watched == tbxInfo && movesBetweenControls(static_cast<QFocusEvent*>(event)))
                OnTbxInfoEnter();
        }
        break;
    case QEvent::FocusOut: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (watched == menuBar()) {
            focusBeforeMenuBar.clear();
        } else if (focus->reason() == Qt::MenuBarFocusReason) {
            focusBeforeMenuBar = static_cast<QWidget*>(watched);
        } else if (watched == tbxInfo && movesBetweenControls(focus)) {
            OnTbxInfoLeave();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

QWidget* Form1::EditFocus() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus == menuBar() && focusBeforeMenuBar)
        return focusBeforeMenuBar;
    // The new-name box's line edit hands its focus to the box.
    if (focus && focus == tbxNewname->lineEdit())
        return tbxNewname;
    return focus;
}

// ---- OK, Cancel and the rename ----

void Form1::OnRenameClick() {
    if (!CurrentFile)
        return;
    DisableFSWatch();
    // A changed comment is saved without asking.
    if (!SaveComments())
        return;
    if (!Rename())
        return;
    const int row = CurrentIndex();
    if (row < 0)
        return;
    if (row < lbxPictures->count() - 1) {
        lbxPictures->select(row + 1);
        tbxNewname->setFocus();
        tbxNewname->lineEdit()->selectAll();
        return;
    }
    statusBarCurrentStatus->setText(CurrentFile->Name());
    if (questions.ask(
            {QStringLiteral("That was the last file in this directory. Move to the next directory?"),
             QStringLiteral("Last File"), Buttons::YesNo, MessageIcon::Question, Answer::None}) ==
        Answer::Yes)
        OnClickNext();
}

bool Form1::Rename() {
    if (!CurrentFile)
        return true;
    const QString typed = tbxNewname->currentText();
    const QString name = CurrentFile->Name();
    // Letter case counts: 'img_1' for 'IMG_1.JPG' is a rename.
    if (typed.isEmpty() || typed == BaseName(name))
        return true;
    try {
        WaitCursor wait;
        ObjectLock lock(fileOperationLock, true, fileLockTimeout.value_or(ObjectLock::DefaultTimeout));
        CurrentFile->SetName(typed + Extension(name), questions);
        UpdateList(CurrentIndex(), *CurrentFile);
        previousnewname = typed;
        if (tbxNewname->count() >= MaxNames)
            tbxNewname->removeItem(tbxNewname->count() - 1);
        tbxNewname->insertItem(0, previousnewname);
        // Inserting into an empty list makes the entry current; the box goes on showing the name.
        tbxNewname->setCurrentIndex(-1);
        tbxNewname->setEditText(typed);
    } catch (const LodrexError& e) {
        questions.ask({e.userText(), QStringLiteral("Could not rename file"), Buttons::Ok, MessageIcon::Error,
                       Answer::None});
        return false;
    }
    return true;
}

void Form1::btnCancelClick() {
    if (CurrentFile)
        tbxNewname->setEditText(BaseName(CurrentFile->Name()));
}

void Form1::RetrieveValue() {
    if (previousnewname.isEmpty())
        return;
    tbxNewname->setEditText(previousnewname);
    tbxNewname->lineEdit()->selectAll();
}

// ---- The save check ----

bool Form1::CheckAndSave(bool AllowCancel) {
    DisableFSWatch();
    if (!CurrentFile)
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
    if (tbxInfo->document()->isModified())
        result = offer(QStringLiteral("Do you want to save your changes to the comment text?"),
                       QStringLiteral("Save Changes?"), [this] { return SaveComments(); });
    const QString typed = tbxNewname->currentText();
    if (result && !typed.isEmpty() && typed != BaseName(CurrentFile->Name()))
        result = offer(QStringLiteral("Do you want to save your change to the filename?"),
                       QStringLiteral("Rename File?"), [this] { return Rename(); });
    return result;
}

// ---- Saving and loading the comment ----

QString Form1::CommentText() const {
    // The document's plain text turns non-breaking spaces into blanks; the raw text keeps every
    // character the user typed and marks line breaks with the paragraph separator.
    QString text = tbxInfo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool Form1::HaveCommentText() const {
    return !tbxInfo->toPlainText().trimmed().isEmpty();
}

bool Form1::SaveComments() {
    if (!tbxInfo->document()->isModified() || !CurrentFile)
        return true;
    if (HaveCommentText()) {
        try {
            CurrentFile->SetText(CommentText());
            tbxInfo->document()->setModified(false);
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
        CurrentFile->SetText(std::nullopt);
        tbxInfo->document()->setModified(false);
    } catch (const LodrexError& e) {
        questions.ask({QStringLiteral("An error occurred trying to delete the text.\n\n") + e.userText(),
                       QStringLiteral("Error saving text"), Buttons::Ok, MessageIcon::Warning, Answer::None});
    }
    return true;
}

bool Form1::AlternateSaveComments() {
    for (;;) {
        const QString path = questions.choosePath(
            {FileDialogKind::SaveFile, QStringLiteral("Save As"), QString(), SaveFilters});
        if (path.isEmpty())
            return false;
        try {
            Fs::writeFileReplacing(path, CommentText().toUtf8());
            tbxInfo->document()->setModified(false);
            return true;
        } catch (const LodrexError& e) {
            questions.ask({QStringLiteral("An error occurred trying to save the file.\n\n") + e.userText(),
                           QStringLiteral("Error saving file"), Buttons::Ok, MessageIcon::Warning,
                           Answer::None});
        }
    }
}

int Form1::commentLimit() const {
    return static_cast<const CommentBox*>(tbxInfo)->maxLength();
}

void Form1::LoadCommentText() {
    if (!CurrentFile)
        return;
    tbxInfo->setReadOnly(false);
    // A comment that cannot be read fails the picture's load as a whole.
    const std::optional<QString> text = CurrentFile->Text();
    if (text) {
        // Text boxes here hold any length, so a long comment is never cut; only the limit on what the
        // user may add follows the comment's length.
        auto* box = static_cast<CommentBox*>(tbxInfo);
        const int length =
            int(std::min<qsizetype>(text->size(), std::numeric_limits<int>::max() - LimitHighRoom));
        if (length + LimitLowRoom > box->maxLength())
            box->setMaxLength(length + LimitRoom);
        if (length + LimitHighRoom < box->maxLength())
            box->setMaxLength(length + LimitRoom);
        tbxInfo->setPlainText(*text);
        SetCommentPaneHeight(cySplit);
    } else {
        SetCommentPaneHeight(pnlText->minimumHeight());
    }
    tbxInfo->document()->clearUndoRedoStacks();
    tbxInfo->document()->setModified(false);
}

// ---- The comment pane ----

void Form1::SetCommentPaneHeight(int height) {
    const int total = pnlPicInfo->height() - pnlPicInfo->handleWidth();
    pnlPicInfo->setSizes({std::max(0, total - height), height});
}

void Form1::OnTbxInfoEnter() {
    SetCommentPaneHeight(cySplit);
    if (HaveCommentText()) {
        QTextCursor start = tbxInfo->textCursor();
        start.movePosition(QTextCursor::Start);
        tbxInfo->setTextCursor(start);
    }
}

void Form1::OnTbxInfoLeave() {
    if (!HaveCommentText())
        SetCommentPaneHeight(pnlText->minimumHeight());
}

void Form1::SetTbxInfoSize() {
    // One line of the box with its frame and margins, inside the pane's own frame and margins, and
    // the splitter's height as in the window's first design.
    const int margins = int(2 * tbxInfo->document()->documentMargin());
    const int oneLine = tbxInfo->fontMetrics().lineSpacing() + margins + 2 * tbxInfo->frameWidth();
    const QMargins pane = pnlText->layout() ? pnlText->layout()->contentsMargins() : QMargins();
    const int minimum =
        oneLine + pane.top() + pane.bottom() + 2 * pnlText->frameWidth() + pnlPicInfo->handleWidth();
    pnlText->setMinimumHeight(minimum);
    if (pnlText->height() < minimum && pnlPicInfo->isVisible())
        SetCommentPaneHeight(minimum);
}

void Form1::FontSelect() {
    if (const std::optional<QFont> font = questions.chooseFont(tbxInfo->font()))
        tbxInfo->setFont(*font);
    SetTbxInfoSize();
}

// ---- The Edit menu ----

void Form1::OnEditMenuPopup() {
    const QWidget* focus = EditFocus();
    const bool inName = focus == tbxNewname;
    const bool inComment = focus == tbxInfo;
    const bool nameSelection = inName && tbxNewname->lineEdit()->hasSelectedText();
    const bool commentSelection = inComment && tbxInfo->textCursor().hasSelection();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    EditUndo->setEnabled((inComment && tbxInfo->document()->isUndoAvailable()) ||
                         (inName && tbxNewname->lineEdit()->isUndoAvailable()));
    EditCut->setEnabled(nameSelection || commentSelection);
    EditCopy->setEnabled(nameSelection || commentSelection);
    EditPaste->setEnabled((inName || inComment) && clip && clip->hasText());
    Retrieve->setEnabled(inName && !previousnewname.isEmpty());
    InsertTemplate->setEnabled(inComment);
    mEditPhoto->setEnabled(CurrentFile != nullptr);
    mConfigEditor->setEnabled(true);
}

void Form1::UndoEdit() {
    // Undo acts on the box the user is typing in.
    const QWidget* focus = EditFocus();
    if (focus == tbxInfo)
        tbxInfo->undo();
    else if (focus == tbxNewname)
        tbxNewname->lineEdit()->undo();
}

void Form1::CopyCutPaste(const QAction* item) {
    const QWidget* focus = EditFocus();
    if (focus == tbxNewname) {
        QLineEdit* name = tbxNewname->lineEdit();
        if (item == EditCopy)
            name->copy();
        else if (item == EditCut)
            name->cut();
        else if (item == EditPaste)
            name->paste();
    } else if (focus == tbxInfo) {
        if (item == EditCopy)
            tbxInfo->copy();
        else if (item == EditCut)
            tbxInfo->cut();
        else if (item == EditPaste)
            tbxInfo->paste();
    }
}

void Form1::OnInsertTemplateClick() {
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    try {
        SettingsStore store;
        // A stored path whose folder has gone is no place to start.
        if (const std::optional<QString> stored = store.find(Settings::Template);
            stored && !stored->isEmpty() && QFileInfo(*stored).isAbsolute() &&
            QFileInfo(QFileInfo(*stored).absolutePath()).isDir())
            start = *stored;
    } catch (const LodrexError&) {
    }
    const QString chosen =
        questions.choosePath({FileDialogKind::OpenFile, QStringLiteral("Open"), start, TemplateFilters});
    if (chosen.isEmpty())
        return;
    QString text;
    try {
        text = DecodeText(Fs::readFile(chosen));
    } catch (const LodrexError& e) {
        questions.ask({QStringLiteral("Error loading template: ") + e.userText(), QStringLiteral("Error"),
                       Buttons::Ok, MessageIcon::Error, Answer::None});
        return;
    }
    // The template goes in front wherever the caret is; as one edit, Undo takes it out again.
    QTextCursor front(tbxInfo->document());
    front.movePosition(QTextCursor::Start);
    front.insertText(text);
    tbxInfo->document()->setModified(true);
    try {
        SettingsStore store;
        store.write(Settings::Template, QFileInfo(chosen).absoluteFilePath());
        store.sync();
    } catch (const LodrexError&) {
        // Only the next dialog's starting place is lost.
    }
}

// ---- Clear History ----

void Form1::ClearHistory() {
    if (questions.ask({QStringLiteral("Clear the new name and bulk rename history?"),
                       QStringLiteral("Clear Histroy"), Buttons::YesNo, MessageIcon::Question, Answer::No}) !=
        Answer::Yes)
        return;
    // The name being typed is not history: it stays in the box.
    const QString typed = tbxNewname->currentText();
    tbxNewname->clear();
    tbxNewname->setEditText(typed);
    try {
        SettingsStore store;
        store.removeHistory(Settings::NameHistory);
        store.sync();
    } catch (const LodrexError&) {
    }
    ClearPatternHistory();
}

} // namespace Lodrex
