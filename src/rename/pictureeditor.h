#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QSplitter;
class QWidget;

namespace Lodrex {

class CommentBox;
class LockObject;
class LodrexFileset;
class Questions;
class RenameUndo;

// The current picture's editor: its new name and its comment. Renames under the file-operation lock,
// saves and loads the comment, runs the save check every action makes before the picture is left,
// sizes the comment pane, and carries the Edit menu's text commands, the comment font and Clear
// History. The window owns the controls; the editor sees their events first.
class PictureEditor : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QComboBox* tbxNewname;
        QLabel* extension;
        CommentBox* tbxInfo;
        QFrame* pnlText;       // the comment pane, holding its label and tbxInfo
        QSplitter* pnlPicInfo; // the picture above the comment pane
        QWidget* menuBar;      // focus passes through it while the menus are worked from the keyboard
    };
    struct Hooks {
        std::function<std::shared_ptr<LodrexFileset>()> currentFile;
        std::function<void()> renamed;        // the current file set has its new name
        std::function<void()> leavingPicture; // a save check starts
        RenameUndo* undo = nullptr;           // takes the record of each rename
    };

    PictureEditor(Widgets widgets, Questions& questions, std::shared_ptr<LockObject> fileOperationLock,
                  Hooks hooks);
    ~PictureEditor() override;

    // False when the rename failed (the user has been told).
    bool Rename();
    void btnCancelClick();
    void RetrieveValue();
    // The save check before the current picture is left: false when the caller must abandon its
    // action. Without AllowCancel the questions offer only Yes and No.
    bool CheckAndSave(bool AllowCancel = true);
    // False when the user gave up saving the text elsewhere.
    bool SaveComments();
    bool AlternateSaveComments();
    void LoadCommentText();
    // The same for a picture shown again after its file changed: a comment with changes not saved
    // stays as typed, with its undo history, for the save check to offer.
    void ReloadCommentText();
    bool HaveCommentText() const;
    void OnTbxInfoEnter();
    void OnTbxInfoLeave();
    void SetTbxInfoSize();
    void SetCommentPaneHeight(int height);
    void FontSelect();
    void OnInsertTemplateClick();
    void ClearHistory();

    // The Edit menu's text commands act on the box being typed in.
    enum class EditCommand { Cut, Copy, Paste };
    void UndoEdit();
    void CopyCutPaste(EditCommand command);
    struct EditMenuState {
        bool undo, cut, copy, paste, retrieve, insertTemplate;
    };
    EditMenuState editMenuState() const;

    QString previousNewName() const { return previousnewname; }
    // The comment box's current length limit.
    int commentLimit() const;
    // How long a rename waits for the file-operation lock; tests shorten it.
    void setFileLockTimeout(int milliseconds) { fileLockTimeout = milliseconds; }
    // The comment pane's height while a comment shows or is being typed.
    int commentSplit() const { return cySplit; }
    void setCommentSplit(int height) { cySplit = height; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control that has the keyboard focus, looking through the menu bar while the menus are
    // worked from the keyboard.
    QWidget* EditFocus() const;
    // The comment box's text exactly as typed.
    QString CommentText() const;

    Widgets w;
    Questions& questions;
    std::shared_ptr<LockObject> fileOperationLock;
    Hooks hooks;
    QString previousnewname;            // the last new name applied in this run
    std::optional<int> fileLockTimeout; // none: the usual time-out
    int cySplit = 100;
    QPointer<QWidget> focusBeforeMenuBar;
};

} // namespace Lodrex
