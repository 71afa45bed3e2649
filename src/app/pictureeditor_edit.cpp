// The picture editor's share of the Edit and Tools menus: the text commands on the box being typed
// in, Insert Template and Clear History.
#include "pictureeditor.h"

#include "core/error.h"
#include "core/fileops.h"
#include "core/questions.h"
#include "files/filehelpers.h"
#include "rename/commentbox.h"
#include "rename/patternhistory.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextCursor>

namespace Lodrex {

namespace {
QStringList templateFilters() {
    return {QCoreApplication::translate("Lodrex::PictureEditor", "txt files (*.txt)"),
            QCoreApplication::translate("Lodrex::PictureEditor", "All files (*.*)")};
}
} // namespace

QWidget* PictureEditor::EditFocus() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus == w.menuBar && focusBeforeMenuBar)
        return focusBeforeMenuBar;
    // The new-name box's line edit hands its focus to the box.
    if (focus && focus == w.tbxNewname->lineEdit())
        return w.tbxNewname;
    return focus;
}

// ---- The Edit menu ----

PictureEditor::EditMenuState PictureEditor::editMenuState() const {
    const QWidget* focus = EditFocus();
    const bool inName = focus == w.tbxNewname;
    const bool inComment = focus == w.tbxInfo;
    const bool nameSelection = inName && w.tbxNewname->lineEdit()->hasSelectedText();
    const bool commentSelection = inComment && w.tbxInfo->textCursor().hasSelection();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    const bool selection = nameSelection || commentSelection;
    return {(inComment && w.tbxInfo->document()->isUndoAvailable()) ||
                (inName && w.tbxNewname->lineEdit()->isUndoAvailable()),
            selection,
            selection,
            (inName || inComment) && clip && clip->hasText(),
            inName && !previousnewname.isEmpty(),
            inComment};
}

void PictureEditor::UndoEdit() {
    // Undo acts on the box the user is typing in.
    const QWidget* focus = EditFocus();
    if (focus == w.tbxInfo)
        w.tbxInfo->undo();
    else if (focus == w.tbxNewname)
        w.tbxNewname->lineEdit()->undo();
}

void PictureEditor::CopyCutPaste(EditCommand item) {
    const QWidget* focus = EditFocus();
    if (focus == w.tbxNewname) {
        QLineEdit* name = w.tbxNewname->lineEdit();
        if (item == EditCommand::Copy)
            name->copy();
        else if (item == EditCommand::Cut)
            name->cut();
        else if (item == EditCommand::Paste)
            name->paste();
    } else if (focus == w.tbxInfo) {
        if (item == EditCommand::Copy)
            w.tbxInfo->copy();
        else if (item == EditCommand::Cut)
            w.tbxInfo->cut();
        else if (item == EditCommand::Paste)
            w.tbxInfo->paste();
    }
}

void PictureEditor::OnInsertTemplateClick() {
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
        questions.choosePath({FileDialogKind::OpenFile, tr("Open"), start, templateFilters()});
    if (chosen.isEmpty())
        return;
    QString text;
    try {
        text = DecodeText(Fs::readFile(chosen));
    } catch (const LodrexError& e) {
        questions.ask({tr("Error loading template: %1").arg(e.userText()), tr("Error"), Buttons::Ok,
                       MessageIcon::Error, Answer::None});
        return;
    }
    // The template goes in front wherever the caret is; as one edit, Undo takes it out again.
    QTextCursor front(w.tbxInfo->document());
    front.movePosition(QTextCursor::Start);
    front.insertText(text);
    w.tbxInfo->document()->setModified(true);
    try {
        SettingsStore store;
        store.write(Settings::Template, QFileInfo(chosen).absoluteFilePath());
        store.sync();
    } catch (const LodrexError&) {
        // Only the next dialog's starting place is lost.
    }
}

// ---- Clear History ----

void PictureEditor::ClearHistory() {
    if (questions.ask({tr("Clear the new name and bulk rename history?"), tr("Clear Histroy"), Buttons::YesNo,
                       MessageIcon::Question, Answer::No}) != Answer::Yes)
        return;
    // The name being typed is not history: it stays in the box.
    const QString typed = w.tbxNewname->currentText();
    w.tbxNewname->clear();
    w.tbxNewname->setEditText(typed);
    try {
        SettingsStore store;
        store.removeHistory(Settings::NameHistory);
        store.sync();
    } catch (const LodrexError&) {
    }
    ClearPatternHistory();
}

} // namespace Lodrex
