#include "form1.h"

#include "core/desktop.h"
#include "core/error.h"
#include "core/questions.h"
#include "files/filewatch.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturebufferpool.h"
#include "lookahead.h"
#include "mainmenus.h"
#include "rename/commentbox.h"
#include "rename/pictureeditor.h"
#include "statuspanels.h"
#include "thumbnailchain.h"
#include "view/picturepanel.h"
#include "windowsettings.h"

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
    , lookAhead(std::make_unique<LookAhead>()) {
    setWindowTitle(QStringLiteral("Lodrex"));
    setWindowIcon(QIcon(QStringLiteral(":/lodrex.png")));
    BuildControls();
    BuildStatusBar();
    thumbnails = std::make_unique<ThumbnailChain>(*c.lbxPictures, fileOperationLock,
                                                  [this] { return currentdirectory; });
    editor = std::make_unique<PictureEditor>(
        PictureEditor::Widgets{c.tbxNewname, c.extension, static_cast<CommentBox*>(c.tbxInfo), c.pnlText,
                               c.pnlPicInfo, menuBar()},
        questions, fileOperationLock,
        PictureEditor::Hooks{[this] { return CurrentFile; },
                             [this] { UpdateList(CurrentIndex(), *CurrentFile); },
                             [this] { DisableFSWatch(); }});
    menu = std::make_unique<MainMenus>(*this, *c.lbxPictures, *editor);
    setMinimumSize(592, 337);
    resize(640, 333 + menuBar()->sizeHint().height() + c.statusBar1->sizeHint().height());
    settings = std::make_unique<WindowSettings>(*this, *editor, questions);
}

Form1::~Form1() {
    // Workers are waited for by their owners, which never process events: nothing acts on a window
    // half gone.
    DisableFSWatch();
}

void Form1::BuildControls() {
    c.pnlMain = new QSplitter(Qt::Horizontal, this);
    c.pnlMain->setHandleWidth(3);
    c.pnlMain->setChildrenCollapsible(false);
    setCentralWidget(c.pnlMain);

    // The folder pane.
    c.pnlDir = new QFrame(c.pnlMain);
    c.pnlDir->setFrameStyle(QFrame::Box | QFrame::Plain);
    c.pnlDir->setMinimumWidth(5);
    c.btnOpenFolder = makeButton(QStringLiteral("Open Folder..."), {88, 23},
                                 QStringLiteral("Open a folder to view pictures"), c.pnlDir);
    c.btnPrev =
        makeButton(QStringLiteral("Prev"), {40, 23}, QStringLiteral("Move to the previous folder"), c.pnlDir);
    c.btnNext =
        makeButton(QStringLiteral("Next"), {40, 23}, QStringLiteral("Move to the next folder"), c.pnlDir);
    c.btnRefresh =
        makeButton(QStringLiteral("Refresh"), {88, 23}, QStringLiteral("Reload the list of files"), c.pnlDir);
    c.lbxPictures = new PictureList(c.pnlDir);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(8.25);
    c.lbxPictures->setFont(listFont);
    for (int column = 0; column < ColumnCount; ++column)
        c.lbxPictures->setColumnWidth(column, column == Size ? 60 : 120);
    c.lbxPictures->setContextMenuPolicy(Qt::CustomContextMenu);
    c.ItemCount = new QLabel(c.pnlDir);

    auto* dirLayout = new QVBoxLayout(c.pnlDir);
    dirLayout->setContentsMargins(4, 4, 4, 4);
    dirLayout->setSpacing(4);
    dirLayout->addWidget(c.btnOpenFolder);
    auto* prevNext = new QHBoxLayout;
    prevNext->setSpacing(8);
    prevNext->addWidget(c.btnPrev);
    prevNext->addWidget(c.btnNext);
    prevNext->addStretch();
    dirLayout->addLayout(prevNext);
    dirLayout->addWidget(c.btnRefresh);
    dirLayout->addWidget(c.lbxPictures, 1);
    dirLayout->addWidget(c.ItemCount);

    // The rename pane.
    c.pnlRename = new QFrame(c.pnlMain);
    c.pnlRename->setFrameStyle(QFrame::Box | QFrame::Plain);
    c.pnlRename->setMinimumWidth(400);
    c.lbNewName = new QLabel(QStringLiteral("New name:"), c.pnlRename);
    c.tbxNewname = new QComboBox(c.pnlRename);
    c.tbxNewname->setEditable(true);
    c.tbxNewname->setInsertPolicy(QComboBox::NoInsert);
    c.tbxNewname->setMaxCount(100);
    QFont nameFont(QStringLiteral("Courier New"));
    nameFont.setStyleHint(QFont::Monospace);
    nameFont.setPointSize(9);
    c.tbxNewname->setFont(nameFont);
    c.tbxNewname->setToolTip(QStringLiteral("The new name for the file - without the extension"));
    c.tbxNewname->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c.extension = new QLabel(c.pnlRename);
    c.extension->setFixedWidth(32);
    c.btnOK = makeButton(
        QStringLiteral("OK"), {72, 24},
        QStringLiteral("If a new name has been entered, rename this file.\nMove to the next file."),
        c.pnlRename);
    c.btnCancel =
        makeButton(QStringLiteral("Cancel"), {72, 24}, QStringLiteral("Reset the new name"), c.pnlRename);
    c.PrevPic = makeButton(QStringLiteral("<"), {24, 23}, QStringLiteral("Previous Image"), c.pnlRename);
    c.NextPic = makeButton(QStringLiteral(">"), {24, 23}, QStringLiteral("Next Image"), c.pnlRename);

    c.pnlPicInfo = new QSplitter(Qt::Vertical, c.pnlRename);
    c.pnlPicInfo->setHandleWidth(4);
    c.pnlPicInfo->setChildrenCollapsible(false);
    c.pnlPic = new Lodrex1::PicturePanel(questions, c.pnlPicInfo);
    c.pnlPic->setFocusPolicy(Qt::ClickFocus); // not reachable with Tab
    c.pnlPic->setMinimumHeight(100);
    c.pnlPic->setFit(FitType::FitWindow);
    c.pnlText = new QFrame(c.pnlPicInfo);
    c.pnlText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    c.pnlText->setMinimumHeight(25);
    c.label1 = new QLabel(QStringLiteral("Text:"), c.pnlText);
    c.tbxInfo = new CommentBox(c.pnlText);
    c.tbxInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.tbxInfo->setTabChangesFocus(true);
    QFont commentFont(QStringLiteral("Microsoft Sans Serif"));
    commentFont.setStyleHint(QFont::SansSerif);
    commentFont.setPointSizeF(9.75);
    c.tbxInfo->setFont(commentFont);
    auto* textLayout = new QHBoxLayout(c.pnlText);
    textLayout->setContentsMargins(2, 2, 2, 2);
    textLayout->addWidget(c.label1, 0, Qt::AlignTop);
    textLayout->addWidget(c.tbxInfo, 1);
    c.pnlPicInfo->addWidget(c.pnlPic);
    c.pnlPicInfo->addWidget(c.pnlText);
    c.pnlPicInfo->setStretchFactor(0, 1);
    c.pnlPicInfo->setStretchFactor(1, 0);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(c.lbNewName);
    top->addWidget(c.tbxNewname, 1);
    top->addWidget(c.extension);
    top->addWidget(c.btnOK);
    top->addWidget(c.btnCancel);
    top->addWidget(c.PrevPic);
    top->addWidget(c.NextPic);
    auto* renameLayout = new QVBoxLayout(c.pnlRename);
    renameLayout->setContentsMargins(4, 4, 4, 4);
    renameLayout->addLayout(top);
    renameLayout->addWidget(c.pnlPicInfo, 1);

    c.pnlMain->addWidget(c.pnlDir);
    c.pnlMain->addWidget(c.pnlRename);
    c.pnlMain->setStretchFactor(0, 0);
    c.pnlMain->setStretchFactor(1, 1);
    c.pnlMain->setSizes({136, 500});

    // Screen readers and desktop automation find each control by the name a user sees beside it; the
    // arrow buttons by what their tool tips say.
    c.lbNewName->setBuddy(c.tbxNewname);
    c.label1->setBuddy(c.tbxInfo);
    const std::pair<QWidget*, QString> names[] = {
        {c.btnOpenFolder, QStringLiteral("Open Folder")},
        {c.btnPrev, QStringLiteral("Prev")},
        {c.btnNext, QStringLiteral("Next")},
        {c.btnRefresh, QStringLiteral("Refresh")},
        {c.lbxPictures, QStringLiteral("Pictures")},
        {c.lbxPictures->detailsView(), QStringLiteral("Pictures")},
        {c.lbxPictures->iconView(), QStringLiteral("Pictures")},
        {c.tbxNewname, QStringLiteral("New name")},
        {c.tbxNewname->lineEdit(), QStringLiteral("New name")},
        {c.extension, QStringLiteral("Extension")},
        {c.btnOK, QStringLiteral("OK")},
        {c.btnCancel, QStringLiteral("Cancel")},
        {c.PrevPic, QStringLiteral("Previous Image")},
        {c.NextPic, QStringLiteral("Next Image")},
        {c.pnlPic, QStringLiteral("Picture")},
        {c.tbxInfo, QStringLiteral("Text")},
        {c.ItemCount, QStringLiteral("Number of pictures")},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(name);

    SetPictureControlsEnabled(false);
    SetDirectoryControlsEnabled(false);

    connect(c.btnOpenFolder, &QPushButton::clicked, this, &Form1::OpenDirectory);
    connect(c.btnPrev, &QPushButton::clicked, this, &Form1::OnClickPrev);
    connect(c.btnNext, &QPushButton::clicked, this, &Form1::OnClickNext);
    connect(c.btnRefresh, &QPushButton::clicked, this, &Form1::ReloadList);
    connect(c.PrevPic, &QPushButton::clicked, this, [this] { ClickChangePic(false); });
    connect(c.NextPic, &QPushButton::clicked, this, [this] { ClickChangePic(true); });
    connect(c.btnOK, &QPushButton::clicked, this, &Form1::OnRenameClick);
    connect(c.btnCancel, &QPushButton::clicked, this, &Form1::btnCancelClick);
    connect(c.lbxPictures, &PictureList::selectionChanged, this, &Form1::FileSelected);
    connect(c.lbxPictures, &PictureList::mouseMoved, this, &Form1::OnLbxPicturesMouseMove);
    connect(c.lbxPictures, &PictureList::columnClicked, this, &Form1::LbxColumnClick);
    connect(c.pnlPic, &Lodrex1::PicturePanel::OnSizePicture, this, &Form1::OnPictureSizeChanged);
    // Pictures the panel lets go of give their buffers to the next decode.
    c.pnlPic->setPictureReleaser(
        [pool = lookAhead->buffers()](QImage&& picture) { pool->give(std::move(picture)); });
    connect(c.pnlPicInfo, &QSplitter::splitterMoved, this, [this] { settings->OnSplitter2Move(); });
    connect(c.pnlMain, &QSplitter::splitterMoved, this, [this] { settings->EndLayoutSettling(); });

    // Keys the window acts on when they are released, whichever of these controls has the focus.
    for (QObject* control : std::initializer_list<QObject*>{
             c.tbxNewname, c.tbxNewname->lineEdit(), c.btnOK, c.btnCancel, c.btnRefresh, c.btnOpenFolder,
             c.btnPrev, c.btnNext, c.lbxPictures->detailsView(), c.lbxPictures->iconView(), c.tbxInfo})
        control->installEventFilter(this);
}

void Form1::BuildStatusBar() {
    c.statusBar1 = new QStatusBar(this);
    c.statusBar1->setFixedHeight(24);
    c.statusBar1->setSizeGripEnabled(true);
    setStatusBar(c.statusBar1);
    auto* panels = new StatusPanels(c.statusBar1);
    c.statusBar1->addWidget(panels, 1);
    using K = StatusPanels::Kind;
    const auto L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    c.statusBarCurrentStatus = panels->addPanel(K::Status, {}, L, 130, true);
    c.statusBarDate = panels->addPanel(K::Figure, {}, L, 30, true);
    c.statusBarSizeLabel = panels->addPanel(K::Caption, QStringLiteral("File Size:"), R, 75, false);
    c.statusBarSize = panels->addPanel(K::Figure, {}, C, 50, true);
    c.statusBarImageLabel = panels->addPanel(K::Caption, QStringLiteral("Image Size:"), R, 74, false,
                                             QStringLiteral("Full size image dimensions"));
    c.statusBarImageWidth = panels->addPanel(K::Figure, {}, C, 40, true);
    c.statusBarImageHeight = panels->addPanel(K::Figure, {}, C, 40, true);
    c.statusBarDisplayLabel = panels->addPanel(K::Caption, QStringLiteral("Displaying:"), R, 70, false,
                                               QStringLiteral("Dimensions of image on screen"));
    c.statusBarDisplayWidth = panels->addPanel(K::Figure, {}, C, 40, true);
    c.statusBarDisplayHeight = panels->addPanel(K::Figure, {}, C, 40, true);
    c.statusBarSpacer1 = panels->addPanel(K::Spacer, {}, L, 10, false);
    c.statusBarDisplayPercent = panels->addPanel(K::Figure, {}, C, 10, true);
    c.statusBarSpacer2 = panels->addPanel(K::Spacer, {}, L, 15, false);
    const std::pair<QLabel*, QString> names[] = {
        {c.statusBarCurrentStatus, QStringLiteral("Status")},
        {c.statusBarDate, QStringLiteral("Date taken")},
        {c.statusBarSize, QStringLiteral("File Size")},
        {c.statusBarImageWidth, QStringLiteral("Image width")},
        {c.statusBarImageHeight, QStringLiteral("Image height")},
        {c.statusBarDisplayWidth, QStringLiteral("Displayed width")},
        {c.statusBarDisplayHeight, QStringLiteral("Displayed height")},
        {c.statusBarDisplayPercent, QStringLiteral("Displayed scale")},
    };
    for (const auto& [panel, name] : names)
        panel->setAccessibleName(name);
}

void Form1::NotYetAvailable() {
    questions.inform(QStringLiteral("This command is not available yet."), QStringLiteral("Lodrex"));
}

void Form1::OnPictureSizeChanged() {
    const QSize image = c.pnlPic->ImageSize(), display = c.pnlPic->DisplaySize();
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
    if (!SaveSettings()) {
        event->ignore();
        return;
    }
    event->accept();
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
            if (selected < 0)
                return true;
            if (key == Qt::Key_Up && selected > 0)
                c.lbxPictures->select(selected - 1);
            else if (key == Qt::Key_Down && selected < c.lbxPictures->count() - 1)
                c.lbxPictures->select(selected + 1);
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
    if (mods == Qt::ControlModifier && (key == Qt::Key_Plus || key == Qt::Key_Equal)) {
        c.pnlPic->Zoom(1.25);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_Minus) {
        c.pnlPic->Zoom(0.8);
        return true;
    }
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
