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
#include "rename/commentbox.h"
#include "statuspanels.h"
#include "view/about.h"
#include "view/configedit.h"
#include "view/externaleditor.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace Lodrex {

namespace {

QPushButton* makeButton(const QString& text, QSize size, const QString& toolTip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFixedSize(size);
    b->setToolTip(toolTip);
    // Enter on a focused button presses that button, as on the desktop this window came from.
    b->setAutoDefault(true);
    return b;
}

} // namespace

Form1::Form1(Questions& questions, QString commandLine, QWidget* parent)
    : QMainWindow(parent)
    , questions(questions)
    , commandLine(std::move(commandLine))
    , fileOperationLock(std::make_shared<LockObject>())
    , nextFileLock(std::make_shared<LockObject>())
    // One kept buffer is enough: the shown picture's goes to the decode of the next one.
    , pictureBuffers(std::make_shared<PictureBufferPool>(1)) {
    setWindowTitle(QStringLiteral("Lodrex"));
    setWindowIcon(QIcon(QStringLiteral(":/lodrex.png")));
    BuildControls();
    BuildStatusBar();
    BuildMenus();
    setMinimumSize(592, 337);
    // A window manager maximizes the window within moments of its showing; after this the layout
    // stays as the user leaves it.
    layoutSettleTimer = new QTimer(this);
    layoutSettleTimer->setSingleShot(true);
    layoutSettleTimer->setInterval(3000);
    connect(layoutSettleTimer, &QTimer::timeout, this, &Form1::EndLayoutSettling);
    // An editor writes in several steps; the reload of its picture waits for it to finish.
    reloadTimer = new QTimer(this);
    reloadTimer->setSingleShot(true);
    reloadTimer->setInterval(1000);
    connect(reloadTimer, &QTimer::timeout, this, &Form1::ReloadWatchedPicture);
    resize(640, 333 + menuBar()->sizeHint().height() + statusBar1->sizeHint().height());
    windowbounds = QRect(pos(), size());
}

Form1::~Form1() {
    // Nothing may act on the window once it is going: the reload of an edited picture is called off
    // and the watch stopped before the wait below hands events out; the handlers that could still
    // run look at closing, and the user's input is left alone meanwhile.
    closing = true;
    reloadTimer->stop();
    DisableFSWatch();
    // A thumbnail worker may be waiting for this thread to take its thumbnail.
    waitForThumbnails();
    // The look-ahead workers share what they use; they are waited for so none outlives the program.
    for (QFuture<void>& running : lookAheads)
        running.waitForFinished();
}

void Form1::BuildControls() {
    pnlMain = new QSplitter(Qt::Horizontal, this);
    pnlMain->setHandleWidth(3);
    pnlMain->setChildrenCollapsible(false);
    setCentralWidget(pnlMain);

    // The folder pane.
    pnlDir = new QFrame(pnlMain);
    pnlDir->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlDir->setMinimumWidth(5);
    btnOpenFolder = makeButton(QStringLiteral("Open Folder..."), {88, 23},
                               QStringLiteral("Open a folder to view pictures"), pnlDir);
    btnPrev =
        makeButton(QStringLiteral("Prev"), {40, 23}, QStringLiteral("Move to the previous folder"), pnlDir);
    btnNext = makeButton(QStringLiteral("Next"), {40, 23}, QStringLiteral("Move to the next folder"), pnlDir);
    btnRefresh =
        makeButton(QStringLiteral("Refresh"), {88, 23}, QStringLiteral("Reload the list of files"), pnlDir);
    lbxPictures = new PictureList(pnlDir);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(8.25);
    lbxPictures->setFont(listFont);
    for (int column = 0; column < ColumnCount; ++column)
        lbxPictures->setColumnWidth(column, column == Size ? 60 : 120);
    lbxPictures->setContextMenuPolicy(Qt::CustomContextMenu);
    ItemCount = new QLabel(pnlDir);

    auto* dirLayout = new QVBoxLayout(pnlDir);
    dirLayout->setContentsMargins(4, 4, 4, 4);
    dirLayout->setSpacing(4);
    dirLayout->addWidget(btnOpenFolder);
    auto* prevNext = new QHBoxLayout;
    prevNext->setSpacing(8);
    prevNext->addWidget(btnPrev);
    prevNext->addWidget(btnNext);
    prevNext->addStretch();
    dirLayout->addLayout(prevNext);
    dirLayout->addWidget(btnRefresh);
    dirLayout->addWidget(lbxPictures, 1);
    dirLayout->addWidget(ItemCount);

    // The rename pane.
    pnlRename = new QFrame(pnlMain);
    pnlRename->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlRename->setMinimumWidth(400);
    lbNewName = new QLabel(QStringLiteral("New name:"), pnlRename);
    tbxNewname = new QComboBox(pnlRename);
    tbxNewname->setEditable(true);
    tbxNewname->setInsertPolicy(QComboBox::NoInsert);
    tbxNewname->setMaxCount(100);
    QFont nameFont(QStringLiteral("Courier New"));
    nameFont.setStyleHint(QFont::Monospace);
    nameFont.setPointSize(9);
    tbxNewname->setFont(nameFont);
    tbxNewname->setToolTip(QStringLiteral("The new name for the file - without the extension"));
    tbxNewname->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    extension = new QLabel(pnlRename);
    extension->setFixedWidth(32);
    btnOK = makeButton(
        QStringLiteral("OK"), {72, 24},
        QStringLiteral("If a new name has been entered, rename this file.\nMove to the next file."),
        pnlRename);
    btnCancel =
        makeButton(QStringLiteral("Cancel"), {72, 24}, QStringLiteral("Reset the new name"), pnlRename);
    PrevPic = makeButton(QStringLiteral("<"), {24, 23}, QStringLiteral("Previous Image"), pnlRename);
    NextPic = makeButton(QStringLiteral(">"), {24, 23}, QStringLiteral("Next Image"), pnlRename);

    pnlPicInfo = new QSplitter(Qt::Vertical, pnlRename);
    pnlPicInfo->setHandleWidth(4);
    pnlPicInfo->setChildrenCollapsible(false);
    pnlPic = new Lodrex1::PicturePanel(questions, pnlPicInfo);
    pnlPic->setFocusPolicy(Qt::ClickFocus); // not reachable with Tab
    pnlPic->setMinimumHeight(100);
    pnlPic->setFit(FitType::FitWindow);
    pnlText = new QFrame(pnlPicInfo);
    pnlText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlText->setMinimumHeight(25);
    label1 = new QLabel(QStringLiteral("Text:"), pnlText);
    tbxInfo = new CommentBox(pnlText);
    tbxInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tbxInfo->setTabChangesFocus(true);
    QFont commentFont(QStringLiteral("Microsoft Sans Serif"));
    commentFont.setStyleHint(QFont::SansSerif);
    commentFont.setPointSizeF(9.75);
    tbxInfo->setFont(commentFont);
    auto* textLayout = new QHBoxLayout(pnlText);
    textLayout->setContentsMargins(2, 2, 2, 2);
    textLayout->addWidget(label1, 0, Qt::AlignTop);
    textLayout->addWidget(tbxInfo, 1);
    pnlPicInfo->addWidget(pnlPic);
    pnlPicInfo->addWidget(pnlText);
    pnlPicInfo->setStretchFactor(0, 1);
    pnlPicInfo->setStretchFactor(1, 0);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(lbNewName);
    top->addWidget(tbxNewname, 1);
    top->addWidget(extension);
    top->addWidget(btnOK);
    top->addWidget(btnCancel);
    top->addWidget(PrevPic);
    top->addWidget(NextPic);
    auto* renameLayout = new QVBoxLayout(pnlRename);
    renameLayout->setContentsMargins(4, 4, 4, 4);
    renameLayout->addLayout(top);
    renameLayout->addWidget(pnlPicInfo, 1);

    pnlMain->addWidget(pnlDir);
    pnlMain->addWidget(pnlRename);
    pnlMain->setStretchFactor(0, 0);
    pnlMain->setStretchFactor(1, 1);
    pnlMain->setSizes({136, 500});

    // Screen readers and desktop automation find each control by the name a user sees beside it; the
    // arrow buttons by what their tool tips say.
    lbNewName->setBuddy(tbxNewname);
    label1->setBuddy(tbxInfo);
    const std::pair<QWidget*, QString> names[] = {
        {btnOpenFolder, QStringLiteral("Open Folder")},
        {btnPrev, QStringLiteral("Prev")},
        {btnNext, QStringLiteral("Next")},
        {btnRefresh, QStringLiteral("Refresh")},
        {lbxPictures, QStringLiteral("Pictures")},
        {lbxPictures->detailsView(), QStringLiteral("Pictures")},
        {lbxPictures->iconView(), QStringLiteral("Pictures")},
        {tbxNewname, QStringLiteral("New name")},
        {tbxNewname->lineEdit(), QStringLiteral("New name")},
        {extension, QStringLiteral("Extension")},
        {btnOK, QStringLiteral("OK")},
        {btnCancel, QStringLiteral("Cancel")},
        {PrevPic, QStringLiteral("Previous Image")},
        {NextPic, QStringLiteral("Next Image")},
        {pnlPic, QStringLiteral("Picture")},
        {tbxInfo, QStringLiteral("Text")},
        {ItemCount, QStringLiteral("Number of pictures")},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(name);

    SetPictureControlsEnabled(false);
    SetDirectoryControlsEnabled(false);

    connect(btnOpenFolder, &QPushButton::clicked, this, &Form1::OpenDirectory);
    connect(btnPrev, &QPushButton::clicked, this, &Form1::OnClickPrev);
    connect(btnNext, &QPushButton::clicked, this, &Form1::OnClickNext);
    connect(btnRefresh, &QPushButton::clicked, this, &Form1::ReloadList);
    connect(PrevPic, &QPushButton::clicked, this, [this] { ClickChangePic(false); });
    connect(NextPic, &QPushButton::clicked, this, [this] { ClickChangePic(true); });
    connect(btnOK, &QPushButton::clicked, this, &Form1::OnRenameClick);
    connect(btnCancel, &QPushButton::clicked, this, &Form1::btnCancelClick);
    connect(lbxPictures, &PictureList::selectionChanged, this, &Form1::FileSelected);
    connect(lbxPictures, &PictureList::mouseMoved, this, &Form1::OnLbxPicturesMouseMove);
    connect(lbxPictures, &PictureList::columnClicked, this, &Form1::LbxColumnClick);
    connect(pnlPic, &Lodrex1::PicturePanel::OnSizePicture, this, &Form1::OnPictureSizeChanged);
    // Pictures the panel lets go of give their buffers to the next decode.
    pnlPic->setPictureReleaser([pool = pictureBuffers](QImage&& picture) { pool->give(std::move(picture)); });
    connect(pnlPicInfo, &QSplitter::splitterMoved, this, &Form1::OnSplitter2Move);
    connect(pnlMain, &QSplitter::splitterMoved, this, [this] { EndLayoutSettling(); });

    // Keys the window acts on when they are released, whichever of these controls has the focus.
    for (QObject* control : std::initializer_list<QObject*>{
             tbxNewname, tbxNewname->lineEdit(), btnOK, btnCancel, btnRefresh, btnOpenFolder, btnPrev,
             btnNext, lbxPictures->detailsView(), lbxPictures->iconView(), tbxInfo})
        control->installEventFilter(this);
    WireRenameControls();
}

void Form1::BuildStatusBar() {
    statusBar1 = new QStatusBar(this);
    statusBar1->setFixedHeight(24);
    statusBar1->setSizeGripEnabled(true);
    setStatusBar(statusBar1);
    auto* panels = new StatusPanels(statusBar1);
    statusBar1->addWidget(panels, 1);
    using K = StatusPanels::Kind;
    const auto L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    statusBarCurrentStatus = panels->addPanel(K::Status, {}, L, 130, true);
    statusBarDate = panels->addPanel(K::Figure, {}, L, 30, true);
    statusBarSizeLabel = panels->addPanel(K::Caption, QStringLiteral("File Size:"), R, 75, false);
    statusBarSize = panels->addPanel(K::Figure, {}, C, 50, true);
    statusBarImageLabel = panels->addPanel(K::Caption, QStringLiteral("Image Size:"), R, 74, false,
                                           QStringLiteral("Full size image dimensions"));
    statusBarImageWidth = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarImageHeight = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarDisplayLabel = panels->addPanel(K::Caption, QStringLiteral("Displaying:"), R, 70, false,
                                             QStringLiteral("Dimensions of image on screen"));
    statusBarDisplayWidth = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarDisplayHeight = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarSpacer1 = panels->addPanel(K::Spacer, {}, L, 10, false);
    statusBarDisplayPercent = panels->addPanel(K::Figure, {}, C, 10, true);
    statusBarSpacer2 = panels->addPanel(K::Spacer, {}, L, 15, false);
    const std::pair<QLabel*, QString> names[] = {
        {statusBarCurrentStatus, QStringLiteral("Status")},
        {statusBarDate, QStringLiteral("Date taken")},
        {statusBarSize, QStringLiteral("File Size")},
        {statusBarImageWidth, QStringLiteral("Image width")},
        {statusBarImageHeight, QStringLiteral("Image height")},
        {statusBarDisplayWidth, QStringLiteral("Displayed width")},
        {statusBarDisplayHeight, QStringLiteral("Displayed height")},
        {statusBarDisplayPercent, QStringLiteral("Displayed scale")},
    };
    for (const auto& [panel, name] : names)
        panel->setAccessibleName(name);
}

QAction* Form1::AddItem(QMenu* menu, const QString& text, void (Form1::*handler)(),
                        const QKeySequence& shortcut, bool shortcutShown) {
    // A shown shortcut is written after a tab, where the menu lines key names up; a hidden one is
    // already named in the text. Either way the key goes through a window shortcut, so the menu's
    // enable rule runs before the item acts and a disabled item's key does nothing.
    QString label = text;
    if (!shortcut.isEmpty() && shortcutShown)
        label += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
    auto* action = menu->addAction(label);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    if (!shortcut.isEmpty()) {
        auto* key = new QShortcut(shortcut, this);
        connect(key, &QShortcut::activated, this, [menu, action] {
            Q_EMIT menu->aboutToShow();
            if (action->isEnabled())
                action->trigger();
        });
    }
    return action;
}

void Form1::BuildMenus() {
    QMenuBar* menuMain = menuBar();

    mFile = menuMain->addMenu(QStringLiteral("&File"));
    mOpenFolder = AddItem(mFile, QStringLiteral("&Open Folder...           Ctrl+O"), &Form1::OpenDirectory,
                          QKeySequence(Qt::CTRL | Qt::Key_O), false);
    mRefresh = AddItem(mFile, QStringLiteral("&Refresh                      F5"), &Form1::ReloadList,
                       QKeySequence(Qt::Key_F5), false);
    mNext = AddItem(mFile, QStringLiteral("&Next Folder                Alt+Right"), &Form1::OnClickNext);
    mPrevious = AddItem(mFile, QStringLiteral("&Previous Folder          Alt+Left"), &Form1::OnClickPrev);
    MenuNextPic =
        AddItem(mFile, QStringLiteral("Next Picture               Alt+Down"), &Form1::OnClickNextPic);
    MenuPreviousPic =
        AddItem(mFile, QStringLiteral("Previous Picture         Alt+Up"), &Form1::OnClickPreviousPic);
    mNewWindow = AddItem(mFile, QStringLiteral("View in New &Window  Ctrl+N"), nullptr,
                         QKeySequence(Qt::CTRL | Qt::Key_N), false);
    connect(mNewWindow, &QAction::triggered, this, [this] {
        if (CurrentFile)
            OpenNewWindow(pnlPic->Image(), *CurrentFile, questions);
    });
    Exit = AddItem(mFile, QStringLiteral("E&xit"), &Form1::CloseApp);
    connect(mFile, &QMenu::aboutToShow, this, &Form1::OnFileMenuPopup);

    menuItem6 = menuMain->addMenu(QStringLiteral("&Edit"));
    EditUndo =
        AddItem(menuItem6, QStringLiteral("&Undo"), &Form1::UndoEdit, QKeySequence(Qt::CTRL | Qt::Key_Z));
    menuItem6->addSeparator();
    EditCut = AddItem(menuItem6, QStringLiteral("Cu&t"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy = AddItem(menuItem6, QStringLiteral("&Copy"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste = AddItem(menuItem6, QStringLiteral("&Paste"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_V));
    for (QAction* item : {EditCut, EditCopy, EditPaste})
        connect(item, &QAction::triggered, this, [this, item] { CopyCutPaste(item); });
    Retrieve = AddItem(menuItem6, QStringLiteral("&Retrieve"), &Form1::RetrieveValue,
                       QKeySequence(Qt::CTRL | Qt::Key_Y));
    InsertTemplate = AddItem(menuItem6, QStringLiteral("&Insert Template..."), &Form1::OnInsertTemplateClick,
                             QKeySequence(Qt::CTRL | Qt::Key_I));
    menuItem6->addSeparator();
    mEditPhoto = AddItem(menuItem6, QStringLiteral("&Edit Image (External Editor)"), nullptr,
                         QKeySequence(Qt::CTRL | Qt::Key_E));
    menuItem6->addSeparator();
    mConfigEditor = AddItem(menuItem6, QStringLiteral("Configure External Editor..."), nullptr);
    connect(mConfigEditor, &QAction::triggered, this, [this] { ConfigEdit(questions, this).exec(); });
    connect(menuItem6, &QMenu::aboutToShow, this, &Form1::OnEditMenuPopup);

    ViewMenu = menuMain->addMenu(QStringLiteral("&View"));
    DetailView = AddItem(ViewMenu, QStringLiteral("&Details"), &Form1::OnDetailViewClick);
    ThumbnailView = AddItem(ViewMenu, QStringLiteral("&Thumbnails"), &Form1::OnThumbnailViewClick);
    auto* views = new QActionGroup(this);
    for (QAction* a : {DetailView, ThumbnailView}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    connect(ViewMenu, &QMenu::aboutToShow, this, &Form1::OnViewPopup);

    menuItem3 = menuMain->addMenu(QStringLiteral("&Checked"));
    ToggleFile =
        AddItem(menuItem3, QStringLiteral("&Toggle File"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_T));
    TagAll = AddItem(menuItem3, QStringLiteral("Check &All"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_A));
    UntagAll =
        AddItem(menuItem3, QStringLiteral("&Uncheck All"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_U));
    MoveTagged = AddItem(menuItem3, QStringLiteral("&Move Checked..."), nullptr);
    CopyTagged = AddItem(menuItem3, QStringLiteral("&Copy Checked..."), nullptr);
    DeleteTagged = AddItem(menuItem3, QStringLiteral("&Delete Checked..."), nullptr);
    MenuBulkRename = AddItem(menuItem3, QStringLiteral("&Bulk Rename..."), nullptr);
    checked = std::make_unique<CheckedFiles>(CheckedFilesHooks{
        .owner = this,
        .list = lbxPictures,
        .itemCount = ItemCount,
        .questions = &questions,
        .fileOperationLock = fileOperationLock,
        .currentFolder = [this] { return currentdirectory ? currentdirectory->FullName() : QString(); },
        .currentFile = [this] { return CurrentFile; },
        .currentItem = [this] { return CurrentItem; },
        .checkAndSave = [this] { return CheckAndSave(); },
        .clearPicture =
            [this] {
                ClearPicture();
                ClearStatusBar();
                CurrentFile.reset();
                CurrentItem.reset();
            },
        .updateList = [this](int index, const LodrexFileset& file) { UpdateList(index, file); },
        .showCurrentName =
            [this](const QString& name) {
                tbxNewname->setEditText(BaseName(name));
                statusBarCurrentStatus->setText(name);
            },
    });
    checked->connectMenu(menuItem3, ToggleFile, TagAll, UntagAll, MoveTagged, CopyTagged, DeleteTagged,
                         MenuBulkRename);

    // The Image menu and the picture's context menu act on pnlPic alike.
    ImageMenu = new PicturePanelViewMenu(pnlPic, this);
    menuMain->addMenu(ImageMenu);

    mTools = menuMain->addMenu(QStringLiteral("&Tools"));
    mFont = AddItem(mTools, QStringLiteral("Comments &Font..."), &Form1::FontSelect);
    mClearHistory = AddItem(mTools, QStringLiteral("Clear &History..."), &Form1::ClearHistory);

    menuItem4 = menuMain->addMenu(QStringLiteral("&Help"));
    menuItem12 =
        AddItem(menuItem4, QStringLiteral("&Help Topics"), &Form1::OpenHelp, QKeySequence(Qt::Key_F1));
    menuItem7 = AddItem(menuItem4, QStringLiteral("View &Readme"), &Form1::OpenReadme);
    menuItem13 = AddItem(menuItem4, QStringLiteral("&About"), nullptr);
    connect(menuItem13, &QAction::triggered, this, [this] { About(questions, this).exec(); });

    listBoxMenu = new QMenu(this);
    mOpenNewWindow = AddItem(listBoxMenu, QStringLiteral("Open in New &Window"), nullptr);
    connect(mOpenNewWindow, &QAction::triggered, this, [this] {
        if (const PictureItemPtr item = lbxPictures->selectedItem())
            OpenNewWindow(*item->file, questions);
    });
    cmEditImage = AddItem(listBoxMenu, QStringLiteral("&Edit Image (External Editor)"), nullptr);
    // The watch is set up first, so that no save of the editor goes unnoticed.
    for (QAction* item : {mEditPhoto, cmEditImage})
        connect(item, &QAction::triggered, this, [this] {
            if (!CurrentFile)
                return;
            WatchCurrentFile();
            StartEditor(CurrentFile->FullName(), questions);
        });
    connect(listBoxMenu, &QMenu::aboutToShow, this, &Form1::OnListBoxMenuPopup);
    connect(lbxPictures, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { listBoxMenu->popup(lbxPictures->mapToGlobal(pos)); });
}

void Form1::OnPictureSizeChanged() {
    const QSize image = pnlPic->ImageSize(), display = pnlPic->DisplaySize();
    statusBarImageWidth->setText(QString::number(image.width()));
    statusBarImageHeight->setText(QString::number(image.height()));
    statusBarDisplayWidth->setText(QString::number(display.width()));
    statusBarDisplayHeight->setText(QString::number(display.height()));
    statusBarDisplayPercent->setText(QString::number(pnlPic->PictureScale()) + QStringLiteral(" %"));
}

// ---- Enable rules ----

void Form1::OnFileMenuPopup() {
    const bool haveFolder = currentdirectory != nullptr;
    for (QAction* a : {mRefresh, mNext, mPrevious})
        a->setEnabled(haveFolder);
    const int selected = lbxPictures->selectedIndex();
    const bool picture = haveFolder && selected >= 0;
    mNewWindow->setEnabled(picture);
    MenuNextPic->setEnabled(picture && selected < lbxPictures->count() - 1);
    MenuPreviousPic->setEnabled(picture && selected > 0);
}

void Form1::OnViewPopup() {
    DetailView->setChecked(lbxPictures->isDetails());
    ThumbnailView->setChecked(!lbxPictures->isDetails());
}

void Form1::OnListBoxMenuPopup() {
    mOpenNewWindow->setEnabled(lbxPictures->selectedIndex() >= 0);
    cmEditImage->setEnabled(CurrentFile != nullptr);
}

void Form1::SetDirectoryControlsEnabled(bool value) {
    for (QWidget* w :
         {static_cast<QWidget*>(btnRefresh), static_cast<QWidget*>(btnPrev), static_cast<QWidget*>(btnNext)})
        w->setEnabled(value);
}

void Form1::SetPictureControlsEnabled(bool value) {
    for (QWidget* w : {static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnCancel),
                       static_cast<QWidget*>(tbxInfo), static_cast<QWidget*>(tbxNewname)})
        w->setEnabled(value);
}

// ---- Load, close and the window's own commands ----

void Form1::OnLoad() {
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
    if (!argument.isEmpty()) {
        const QFileInfo info(argument);
        if (info.isDir()) {
            LoadDirectory(std::make_shared<LodrexDirectory>(info.absoluteFilePath()));
            return;
        }
        if (info.exists()) {
            // A bare file name is taken in the working folder, where the user named it.
            LoadDirectory(std::make_shared<LodrexDirectory>(info.absolutePath()));
            const QString wanted = info.completeBaseName().isEmpty()
                                       ? info.fileName()
                                       : info.fileName().left(info.fileName().lastIndexOf(QLatin1Char('.')));
            for (int row = 0; row < lbxPictures->count(); ++row) {
                const QString name = lbxPictures->item(row)->text;
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                if ((dot < 0 ? name : name.left(dot)) == wanted) {
                    lbxPictures->select(row);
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

void Form1::closeEvent(QCloseEvent* event) {
    if (!SaveSettings()) {
        event->ignore();
        return;
    }
    event->accept();
    PictureForm::CloseAll(); // picture windows end with the program
    QMainWindow::closeEvent(event);
}

void Form1::CloseApp() {
    close();
}

void Form1::OpenHelp() {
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
    keysDown.insert(event->key(), event->modifiers() & ~Qt::KeypadModifier);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    RememberKeyDown(event);
    // The window's accept and cancel buttons: Enter anywhere (the comment box keeps its line breaks,
    // it never passes Enter on) and Escape.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnOK->isEnabled()) {
            btnOK->click();
            return;
        }
        if (event->key() == Qt::Key_Escape && btnCancel->isEnabled()) {
            btnCancel->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void Form1::keyReleaseEvent(QKeyEvent* event) {
    if (!OnKeyUp(event, this))
        QMainWindow::keyReleaseEvent(event);
}

namespace {
bool isWindowKey(const QKeyEvent* e) {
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
    if (event->isAutoRepeat())
        return false;
    const int key = event->key();
    // The combination is the one held when the key went down: people often let go of Alt a moment
    // before the arrow key, and the release alone would then read as a plain arrow.
    const auto mods = keysDown.contains(key) ? keysDown.take(key) : event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Left:
            if (btnPrev->isEnabled())
                OnClickPrev();
            return true;
        case Qt::Key_Right:
            if (btnNext->isEnabled())
                OnClickNext();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int selected = lbxPictures->selectedIndex();
            if (selected < 0)
                return true;
            if (key == Qt::Key_Up && selected > 0)
                lbxPictures->select(selected - 1);
            else if (key == Qt::Key_Down && selected < lbxPictures->count() - 1)
                lbxPictures->select(selected + 1);
            if (source != lbxPictures->detailsView() && source != lbxPictures->iconView()) {
                tbxNewname->setFocus();
                tbxNewname->lineEdit()->selectAll();
            }
            return true;
        }
        default:
            return false;
        }
    }
    if (ZoomKeyUp(*ImageMenu, key, mods))
        return true;
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) &&
        (key == Qt::Key_1 || key == Qt::Key_Exclam))
        throw ApplicationException(QStringLiteral("Test exception for bug reporting"));
    return false;
}

} // namespace Lodrex
