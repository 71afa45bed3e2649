/*
 * Builds the main window's controls and status bar, then creates its helpers, which share one
 * file-operation lock and one undo record: the thumbnail chain, the picture editor, the menus and
 * the checked-files commands. They are wired with lambdas that read the window's current folder,
 * file and item at the moment they are called. The window opens the command-line argument on its
 * first load and saves its settings before it may close. It maps Enter and Escape to the OK and
 * Cancel buttons and acts on Alt+arrow keys when they are released. It also keeps the status bar's
 * sizes. Many members only pass the call on to the thumbnail chain, the look-ahead, the editor or
 * the window settings.
 */
#include "form1.h"

#include "checkedfiles.h"
#include "core/desktop.h"
#include "core/error.h"
#include "core/questions.h"
#include "files/filehelpers.h"
#include "files/filewatch.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturebufferpool.h"
#include "files/renameundo.h"
#include "lookahead.h"
#include "mainmenus.h"
#include "rename/commentbox.h"
#include "rename/pictureeditor.h"
#include "thumbnailchain.h"
#include "view/about.h"
#include "view/configedit.h"
#include "view/externaleditor.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"
#include "windowsettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

namespace Lodrex {

// The window owns the file-operation lock and the undo record. The thumbnails, the editor and the
// checked-files commands each get the shared lock, and the editor and checked files get a plain
// pointer to the undo record.
Form1::Form1(Questions& questions, QString commandLine, QWidget* parent)
    : QMainWindow(parent)
    , questions(questions)
    , commandLine(std::move(commandLine))
    , fileOperationLock(std::make_shared<LockObject>())
    , undoRecord(std::make_unique<RenameUndo>())
    , lookAhead(std::make_unique<LookAhead>()) {
    setWindowTitle(QStringLiteral("Lodrex"));
    setWindowIcon(QIcon(QStringLiteral(":/lodrex.png")));
    BuildControls();
    BuildStatusBar();
    // The thumbnails get a lambda instead of the folder itself, so they always see the folder
    // current when they run.
    thumbnails = std::make_unique<ThumbnailChain>(*c.lbxPictures, fileOperationLock,
                                                  [this] { return currentdirectory; });
    editor = std::make_unique<PictureEditor>(
        PictureEditor::Widgets{c.tbxNewname, c.extension, static_cast<CommentBox*>(c.tbxInfo), c.pnlText,
                               c.pnlPicInfo, menuBar()},
        questions, fileOperationLock,
        PictureEditor::Hooks{[this] { return CurrentFile; },
                             [this] { UpdateList(CurrentIndex(), *CurrentFile); },
                             [this] { DisableFSWatch(); }, undoRecord.get()});
    // The menus take the editor, so the editor must be built first. The checked-files commands are
    // connected below to menu items the menus create.
    menu = std::make_unique<MainMenus>(*this, *c.lbxPictures, *editor, c.pnlPic);
    menu->leaveKeysToMenus({c.tbxNewname, c.tbxNewname->lineEdit(), c.tbxInfo});
    checked = std::make_unique<CheckedFiles>(CheckedFilesHooks{
        .owner = this,
        .list = c.lbxPictures,
        .itemCount = c.ItemCount,
        .questions = &questions,
        .fileOperationLock = fileOperationLock,
        .currentFolder = [this] { return currentdirectory ? currentdirectory->FullName() : QString(); },
        .currentFile = [this] { return CurrentFile; },
        .currentItem = [this] { return CurrentItem; },
        .checkAndSave = [this] { return CheckAndSave(); },
        .clearPicture =
            [this] {
                // The shown picture and the status bar are cleared before the current file and
                // item are dropped.
                ClearPicture();
                ClearStatusBar();
                CurrentFile.reset();
                CurrentItem.reset();
            },
        .updateList = [this](int index, const LodrexFileset& file) { UpdateList(index, file); },
        .showCurrentName =
            [this](const QString& name) {
                // The new-name box gets the name without its extension through BaseName, and the
                // status bar shows the full name.
                c.tbxNewname->setEditText(BaseName(name));
                c.statusBarCurrentStatus->setText(name);
            },
        .undo = undoRecord.get(),
    });
    checked->connectMenu(menu->menuItem3, menu->ToggleFile, menu->TagAll, menu->UntagAll, menu->MoveTagged,
                         menu->CopyTagged, menu->TrashTagged, menu->DeleteTagged, menu->MenuBulkRename);
    // Single-shot with a one-second interval: one save by the editor leads to one reload a second
    // later.
    reloadTimer = new QTimer(this);
    reloadTimer->setSingleShot(true);
    reloadTimer->setInterval(1000);
    connect(reloadTimer, &QTimer::timeout, this, &Form1::ReloadWatchedPicture);
    setMinimumSize(592, 337);
    // The height adds the menu bar's and status bar's own heights to 333. With a 20-pixel menu bar
    // and a 22-pixel status bar, the window starts 640 by 375.
    resize(640, 333 + menuBar()->sizeHint().height() + c.statusBar1->sizeHint().height());
    // Settings come last. Until this line, settings is null, which the resize and move handlers
    // test for.
    settings = std::make_unique<WindowSettings>(*this, *editor, questions);
}

Form1::~Form1() {
    // Workers are waited for by their owners, which never process events: nothing acts on a window
    // half gone. The reload of an edited picture is called off and the watch stopped first.
    reloadTimer->stop();
    DisableFSWatch();
}

void Form1::OpenCurrentInNewWindow() {
    // The image already on screen is passed along with the file.
    if (CurrentFile)
        OpenNewWindow(c.pnlPic->Image(), *CurrentFile, questions);
}

void Form1::OpenSelectedInNewWindow() {
    // The selected entry can differ from the current picture, and only its file is passed.
    if (const PictureItemPtr item = c.lbxPictures->selectedItem())
        OpenNewWindow(*item->file, questions);
}

void Form1::EditCurrentImage() {
    if (!CurrentFile)
        return;
    // The watch is set before the editor starts, so that no save of the editor goes unnoticed.
    WatchCurrentFile();
    StartEditor(CurrentFile->FullName(), questions);
}

void Form1::ConfigureEditor() {
    ConfigEdit(questions, this).exec();
}

void Form1::ShowAbout() {
    About(questions, this).exec();
}

void Form1::OnPictureSizeChanged() {
    QSize image = c.pnlPic->ImageSize();
    const QSize display = c.pnlPic->DisplaySize();
    // A RAW shown from its preview gives the size of what its sensor recorded, turned as the picture
    // on screen is (by the file's orientation and the user's turns).
    if (const std::optional<QSize> sensor =
            CurrentFile && c.pnlPic->HaveImage() ? CurrentFile->SensorSize() : std::nullopt)
        image = (sensor->width() > sensor->height()) == (image.width() > image.height())
                    ? *sensor
                    : sensor->transposed();
    c.statusBarImageWidth->setText(QString::number(image.width()));
    c.statusBarImageHeight->setText(QString::number(image.height()));
    c.statusBarDisplayWidth->setText(QString::number(display.width()));
    c.statusBarDisplayHeight->setText(QString::number(display.height()));
    c.statusBarDisplayPercent->setText(QString::number(c.pnlPic->PictureScale()) + QStringLiteral(" %"));
}

// ---- Enable rules ----

void Form1::SetDirectoryControlsEnabled(bool value) {
    for (QWidget* w : {static_cast<QWidget*>(c.btnRefresh), static_cast<QWidget*>(c.btnPrev),
                       static_cast<QWidget*>(c.btnNext)})
        w->setEnabled(value);
}

void Form1::SetPictureControlsEnabled(bool value) {
    for (QWidget* w : {static_cast<QWidget*>(c.btnOK), static_cast<QWidget*>(c.btnCancel),
                       static_cast<QWidget*>(c.tbxInfo), static_cast<QWidget*>(c.tbxNewname)})
        w->setEnabled(value);
}

// ---- Load, close and the window's own commands ----

void Form1::OnLoad() {
    // The loaded flag makes every later call return at once, so settings are restored and the
    // argument opened only once.
    if (loaded)
        return;
    loaded = true;
    RestoreSettings();

    QString argument = commandLine;
    // Double quotes around the argument are removed from both ends.
    while (argument.startsWith(QLatin1Char('"')))
        argument.remove(0, 1);
    while (argument.endsWith(QLatin1Char('"')))
        argument.chop(1);
    // A folder argument opens that folder. An existing file opens its folder and selects the entry
    // with the same name before the last dot. An empty or missing argument leads to the Open
    // Folder dialog.
    if (!argument.isEmpty()) {
        const QFileInfo info(argument);
        if (info.isDir()) {
            LoadDirectory(std::make_shared<LodrexDirectory>(info.absoluteFilePath()));
            return;
        }
        if (info.exists()) {
            // A bare file name is taken in the working folder, where the user named it.
            LoadDirectory(std::make_shared<LodrexDirectory>(info.absolutePath()));
            // "IMG_7.CR2" gives "IMG_7", which selects "IMG_7.jpg"; "README", without a dot, stays
            // whole.
            const QString wanted = info.completeBaseName().isEmpty()
                                       ? info.fileName()
                                       : info.fileName().left(info.fileName().lastIndexOf(QLatin1Char('.')));
            for (int row = 0; row < c.lbxPictures->count(); ++row) {
                const QString name = c.lbxPictures->item(row)->text;
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                if ((dot < 0 ? name : name.left(dot)) == wanted) {
                    c.lbxPictures->select(row);
                    return;
                }
            }
            questions.inform(QStringLiteral("No image file was found for file ") + argument,
                             QStringLiteral("No Image Found"));
            return;
        }
    }
    OpenDirectory();
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    settings->OnShow();
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (settings)
        settings->OnFormResize();
}

void Form1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (settings)
        settings->OnFormMove();
}

void Form1::closeEvent(QCloseEvent* event) {
    // If saving the settings fails, the close is refused and the window stays open.
    if (!SaveSettings()) {
        event->ignore();
        return;
    }
    event->accept();
    // Picture windows are closed only once the close has been accepted.
    PictureForm::CloseAll(); // picture windows end with the program
    QMainWindow::closeEvent(event);
}

void Form1::CloseApp() {
    close();
}

void Form1::OpenHelp() {
    // An empty text from Help means the help opened.
    if (const QString error = Help::open(); !error.isEmpty())
        ShowError(error, QStringLiteral("Error"));
}

void Form1::OpenReadme() {
    if (const QString error = Help::openReadme(); !error.isEmpty())
        ShowError(error, QStringLiteral("Error"));
}

void Form1::ShowError(const QString& text, const QString& caption) {
    questions.ask({text, caption, Buttons::Ok, MessageIcon::Error, Answer::None});
}

// ---- Keys ----

void Form1::RememberKeyDown(const QKeyEvent* event) {
    // Records, for each key, the modifiers held when it went down. The keypad flag is dropped, so
    // keypad arrows count the same, and a repeated press replaces the earlier entry.
    keysDown.insert(event->key(), event->modifiers() & ~Qt::KeypadModifier);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    RememberKeyDown(event);
    // The window's accept and cancel buttons: Enter anywhere (the comment box keeps its line breaks,
    // it never passes Enter on) and Escape.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && c.btnOK->isEnabled()) {
            c.btnOK->click();
            return;
        }
        if (event->key() == Qt::Key_Escape && c.btnCancel->isEnabled()) {
            c.btnCancel->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void Form1::keyReleaseEvent(QKeyEvent* event) {
    // Releases that reach the window itself are handled with the window as their source.
    if (!OnKeyUp(event, this))
        QMainWindow::keyReleaseEvent(event);
}

namespace {
bool isWindowKey(const QKeyEvent* e) {
    // Only Alt with an arrow counts; any other modifier along with Alt does not.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return mods == Qt::AltModifier;
    default:
        return false;
    }
}
} // namespace

// Presses are remembered for the controls this filter watches too, and releases are handled with
// the control as their source, so OnKeyUp can tell whether the key came from the list.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        RememberKeyDown(static_cast<QKeyEvent*>(event));
        // The window acts on these when they are released; the controls must not act on the press
        // too (the list would move its selection, the new-name box would open its list).
        if (isWindowKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        if (OnKeyUp(static_cast<QKeyEvent*>(event), watched))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Form1::OnKeyUp(QKeyEvent* event, QObject* source) {
    // Repeated releases while a key is held are ignored, and the remembered press stays for the
    // final release, so each press acts once.
    if (event->isAutoRepeat())
        return false;
    const int key = event->key();
    // The combination is the one held when the key went down: people often let go of Alt a moment
    // before the arrow key, and the release alone would then read as a plain arrow.
    const auto mods = keysDown.contains(key) ? keysDown.take(key) : event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Left:
            // The key counts as handled even when the button is disabled, so the arrow never
            // reaches the control.
            if (c.btnPrev->isEnabled())
                OnClickPrev();
            return true;
        case Qt::Key_Right:
            if (c.btnNext->isEnabled())
                OnClickNext();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int selected = c.lbxPictures->selectedIndex();
            // With nothing selected, or at either end of the list, the key is consumed and no move
            // is made.
            if (selected < 0)
                return true;
            if (key == Qt::Key_Up && selected > 0)
                c.lbxPictures->select(selected - 1);
            else if (key == Qt::Key_Down && selected < c.lbxPictures->count() - 1)
                c.lbxPictures->select(selected + 1);
            // From any control other than the list, focus goes to the new-name box with its text
            // selected, so the user can type the next name at once. From the list itself, focus
            // stays in the list.
            if (source != c.lbxPictures->detailsView() && source != c.lbxPictures->iconView()) {
                c.tbxNewname->setFocus();
                c.tbxNewname->lineEdit()->selectAll();
            }
            return true;
        }
        default:
            return false;
        }
    }
    if (ZoomKeyUp(*menu->ImageMenu, key, mods))
        return true;
    // Shift+1 reports '!' on many keyboard layouts, so both keys are accepted. The exception is
    // thrown on purpose for testing the bug report.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) &&
        (key == Qt::Key_1 || key == Qt::Key_Exclam))
        throw ApplicationException(QStringLiteral("Test exception for bug reporting"));
    return false;
}

// ---- Forwarded to the collaborators ----

PictureItemPtr Form1::FindFirstItem() const {
    return thumbnails->FindFirstItem();
}

void Form1::waitForThumbnails() {
    thumbnails->waitForThumbnails();
}

bool Form1::thumbnailsRunning() const {
    return thumbnails->running();
}

void Form1::waitForLookAhead() {
    lookAhead->wait();
}

const std::shared_ptr<LodrexFileset>& Form1::nextImage() const {
    return lookAhead->nextImage();
}

bool Form1::CheckAndSave(bool AllowCancel) {
    return editor->CheckAndSave(AllowCancel);
}

void Form1::btnCancelClick() {
    editor->btnCancelClick();
}

int Form1::commentLimit() const {
    return editor->commentLimit();
}

QString Form1::previousNewName() const {
    return editor->previousNewName();
}

void Form1::setFileLockTimeout(int milliseconds) {
    editor->setFileLockTimeout(milliseconds);
}

int Form1::commentSplit() const {
    return editor->commentSplit();
}

void Form1::RestoreSettings() {
    settings->RestoreSettings();
}

bool Form1::SaveSettings() {
    return settings->SaveSettings();
}

bool Form1::layoutIsSettling() const {
    return settings->layoutIsSettling();
}

QString Form1::openFolderStart() const {
    return settings->folderBrowserStart;
}

QRect Form1::windowBounds() const {
    return settings->windowBounds();
}

} // namespace Lodrex
