#include "form1.h"

#include "core/desktop.h"
#include "core/questions.h"
#include "files/lodrexdirectory.h"
#include "files/objectlock.h"
#include "files/renameundo.h"
#include "keyrouter.h"
#include "mainwindowui.h"
#include "rename/commentbox.h"
#include "view/about.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>

namespace Lodrex {

Form1::Form1(Questions& questions, QString commandLine, QWidget* parent)
    : QMainWindow(parent)
    , questions(questions)
    , commandLine(std::move(commandLine))
    , ui(std::make_unique<MainWindowUi>(MainWindowUi::build(*this, questions)))
    , fileOperationLock(std::make_shared<LockObject>())
    , undoRecord(std::make_unique<RenameUndo>()) {
    setWindowTitle(QStringLiteral("Lodrex"));
    setWindowIcon(QIcon(QStringLiteral(":/lodrex.png")));
    BuildCollaborators();
    ConnectControls();
    ConnectCommands();
    setMinimumSize(592, 337);
    resize(640, 333 + menuBar()->sizeHint().height() + ui->statusBar1->sizeHint().height());
    windowSettings = std::make_unique<WindowSettings>(
        *this,
        WindowSettings::Widgets{ui->pnlMain, ui->pnlDir, ui->lbxPictures, ui->tbxNewname, ui->pnlPicInfo,
                                ui->pnlPic, ui->pnlText, ui->tbxInfo},
        *pictureEditor, folderBrowser->folderBrowserStart, [this] { return CheckAndSave(); }, questions);
}

// Workers are waited for by their owners, which never process events: nothing acts on a window half
// gone. The external editor's watch stops with its owner.
Form1::~Form1() = default;

void Form1::BuildCollaborators() {
    const MainWindowUi& c = *ui;
    context = std::make_unique<BrowseContext>(
        BrowseContext::Widgets{c.lbxPictures, c.tbxNewname, c.ItemCount, c.statusBarCurrentStatus});
    pictureLoader = std::make_unique<PictureLoader>(*c.pnlPic);
    thumbnailChain = std::make_unique<ThumbnailChain>(*context, fileOperationLock);
    pictureEditor = std::make_unique<PictureEditor>(
        PictureEditor::Widgets{c.tbxNewname, c.extension, c.tbxInfo, c.pnlText, c.pnlPicInfo, menuBar()},
        *context, questions, fileOperationLock, undoRecord.get());
    pictureBrowser = std::make_unique<PictureBrowser>(
        PictureBrowser::Widgets{c.pnlPic, c.tbxNewname, c.extension, c.tbxInfo, c.btnOK, c.btnCancel,
                                c.statusBarDate, c.statusBarSize, c.statusBarImageWidth,
                                c.statusBarImageHeight, c.statusBarDisplayWidth, c.statusBarDisplayHeight,
                                c.statusBarDisplayPercent},
        *context, *pictureLoader, *pictureEditor, questions);
    folderBrowser = std::make_unique<FolderBrowser>(
        FolderBrowser::Widgets{c.btnRefresh, c.btnPrev, c.btnNext, c.btnOK, c.pnlPic}, *context,
        *pictureEditor, *thumbnailChain, questions);
    editorWatch = std::make_unique<EditorWatch>(*context, *pictureLoader, *pictureBrowser, questions, this);
    undoController = std::make_unique<UndoController>(*context, *pictureEditor, *folderBrowser, *undoRecord,
                                                      fileOperationLock, questions);
    menu = std::make_unique<MainMenus>(*this, *context,
                                       MainMenus::Commands{folderBrowser.get(), pictureBrowser.get(),
                                                           pictureEditor.get(), undoController.get(),
                                                           editorWatch.get()},
                                       c.pnlPic);
    keys = std::make_unique<KeyRouter>(
        KeyRouter::Widgets{c.btnOK, c.btnCancel, c.btnPrev, c.btnNext, c.lbxPictures}, *context,
        *folderBrowser, *menu->ImageMenu);
    checked = std::make_unique<CheckedFiles>(*context, *pictureEditor, questions, fileOperationLock,
                                             undoRecord.get(), this);
}

void Form1::ConnectControls() {
    const MainWindowUi& c = *ui;
    FolderBrowser* folders = folderBrowser.get();
    PictureBrowser* pictures = pictureBrowser.get();
    connect(c.btnOpenFolder, &QPushButton::clicked, folders, &FolderBrowser::OpenDirectory);
    connect(c.btnPrev, &QPushButton::clicked, folders, &FolderBrowser::OnClickPrev);
    connect(c.btnNext, &QPushButton::clicked, folders, &FolderBrowser::OnClickNext);
    connect(c.btnRefresh, &QPushButton::clicked, folders, &FolderBrowser::ReloadList);
    connect(c.lbxPictures, &PictureList::mouseMoved, folders, &FolderBrowser::OnLbxPicturesMouseMove);
    connect(c.lbxPictures, &PictureList::columnClicked, folders, &FolderBrowser::LbxColumnClick);
    connect(c.lbxPictures, &PictureList::selectionChanged, pictures, &PictureBrowser::FileSelected);
    connect(c.PrevPic, &QPushButton::clicked, pictures, [pictures] { pictures->ClickChangePic(false); });
    connect(c.NextPic, &QPushButton::clicked, pictures, [pictures] { pictures->ClickChangePic(true); });
    connect(c.pnlPic, &Lodrex1::PicturePanel::OnSizePicture, pictures, &PictureBrowser::OnPictureSizeChanged);
    connect(c.btnOK, &QPushButton::clicked, pictureEditor.get(), &PictureEditor::OnRenameClick);
    connect(c.btnCancel, &QPushButton::clicked, pictureEditor.get(), &PictureEditor::btnCancelClick);
    connect(c.pnlPicInfo, &QSplitter::splitterMoved, this, [this] { windowSettings->OnSplitter2Move(); });
    connect(c.pnlMain, &QSplitter::splitterMoved, this, [this] { windowSettings->EndLayoutSettling(); });

    // Keys the window acts on when they are released, whichever control has the focus; the picture
    // too, which would scroll on Alt+Down's press.
    keys->watch({c.tbxNewname, c.tbxNewname->lineEdit(), c.btnOK, c.btnCancel, c.PrevPic, c.NextPic,
                 c.btnRefresh, c.btnOpenFolder, c.btnPrev, c.btnNext, c.lbxPictures->detailsView(),
                 c.lbxPictures->iconView(), c.pnlPic, c.tbxInfo});
    menu->leaveKeysToMenus({c.tbxNewname, c.tbxNewname->lineEdit(), c.tbxInfo});
}

void Form1::ConnectCommands() {
    connect(pictureEditor.get(), &PictureEditor::leavingPicture, editorWatch.get(),
            &EditorWatch::DisableFSWatch);
    connect(pictureEditor.get(), &PictureEditor::nextFolderWanted, folderBrowser.get(),
            &FolderBrowser::OnClickNext);
    connect(context.get(), &BrowseContext::folderChanged, this,
            [this] { setWindowTitle(QStringLiteral("Lodrex: ") + context->folder()->FullName()); });
    connect(menu->Exit, &QAction::triggered, this, &Form1::CloseApp);
    connect(menu->menuItem12, &QAction::triggered, this, &Form1::OpenHelp);
    connect(menu->menuItem7, &QAction::triggered, this, &Form1::OpenReadme);
    connect(menu->menuItem13, &QAction::triggered, this, &Form1::ShowAbout);
    checked->connectMenu(menu->menuItem3, menu->ToggleFile, menu->TagAll, menu->UntagAll, menu->MoveTagged,
                         menu->CopyTagged, menu->TrashTagged, menu->DeleteTagged, menu->MenuBulkRename);
}

void Form1::OnLoad() {
    if (loaded)
        return;
    loaded = true;
    RestoreSettings();
    folderBrowser->OpenCommandLine(commandLine);
}

// ---- The window's events ----

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    windowSettings->OnShow();
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (windowSettings)
        windowSettings->OnFormResize();
}

void Form1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (windowSettings)
        windowSettings->OnFormMove();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!SaveSettings()) {
        event->ignore();
        return;
    }
    event->accept();
    PictureForm::CloseAll(); // picture windows end with the program
    QMainWindow::closeEvent(event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (!keys->keyPress(event))
        QMainWindow::keyPressEvent(event);
}

void Form1::keyReleaseEvent(QKeyEvent* event) {
    if (!keys->OnKeyUp(event, this))
        QMainWindow::keyReleaseEvent(event);
}

// ---- The window's own commands ----

void Form1::CloseApp() {
    close();
}

void Form1::OpenHelp() {
    if (const QString error = Help::open(); !error.isEmpty())
        ShowError(error);
}

void Form1::OpenReadme() {
    if (const QString error = Help::openReadme(); !error.isEmpty())
        ShowError(error);
}

void Form1::ShowAbout() {
    About(questions, this).exec();
}

void Form1::ShowError(const QString& text) {
    questions.ask({text, tr("Error"), Buttons::Ok, MessageIcon::Error, Answer::None});
}

} // namespace Lodrex
