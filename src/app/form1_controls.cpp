// The main window's controls, their layout and accessible names, and the status bar's panels.
#include "form1.h"

#include "core/valuelabel.h"
#include "files/picturebufferpool.h"
#include "lookahead.h"
#include "rename/commentbox.h"
#include "statuspanels.h"
#include "view/picturepanel.h"
#include "windowsettings.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace Lodrex {

namespace {

// Creates a fixed-size button with a tool tip. The button is parented to the pane, so Qt deletes
// it along with that pane.
QPushButton* makeButton(const QString& text, QSize size, const QString& toolTip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFixedSize(size);
    b->setToolTip(toolTip);
    // Enter on a focused button presses that button, as on the desktop this window came from.
    b->setAutoDefault(true);
    return b;
}

} // namespace

// Builds the window's two panes inside a horizontal splitter. On the left is the folder pane with
// its buttons, the picture list and the item count. On the right is the rename pane: a name row
// above a vertical splitter that holds the picture and the comment box. It then sets accessible
// names and the tab order, starts both control groups disabled, connects the signals and installs
// this window's event filter on the controls. Every control member of c is assigned here before
// this method first reads it.
void Form1::BuildControls() {
    c.pnlMain = new QSplitter(Qt::Horizontal, this);
    c.pnlMain->setHandleWidth(3);
    // Neither pane can be dragged down to nothing; the splitter stops at the minimum widths set on
    // the panes below.
    c.pnlMain->setChildrenCollapsible(false);
    setCentralWidget(c.pnlMain);

    // The folder pane.
    c.pnlDir = new QFrame(c.pnlMain);
    c.pnlDir->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A 5-pixel minimum leaves a sliver of the folder pane in view even when it is dragged almost
    // shut.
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
    // The Size column is 60 pixels wide; every other column is 120.
    for (int column = 0; column < ColumnCount; ++column)
        c.lbxPictures->setColumnWidth(column, column == Size ? 60 : 120);
    // The list emits customContextMenuRequested instead of showing Qt's default menu.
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
    // The stretch keeps Prev and Next packed to the left at their fixed widths.
    prevNext->addStretch();
    dirLayout->addLayout(prevNext);
    dirLayout->addWidget(c.btnRefresh);
    // Stretch factor 1 gives the list all spare height; the buttons and the count keep their
    // natural size.
    dirLayout->addWidget(c.lbxPictures, 1);
    dirLayout->addWidget(c.ItemCount);

    // The rename pane.
    c.pnlRename = new QFrame(c.pnlMain);
    c.pnlRename->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Together with the non-collapsible splitter, this keeps at least 400 pixels for the name row
    // and the picture.
    c.pnlRename->setMinimumWidth(400);
    c.lbNewName = new QLabel(QStringLiteral("New name:"), c.pnlRename);
    c.tbxNewname = new QComboBox(c.pnlRename);
    c.tbxNewname->setEditable(true);
    // Pressing Enter in the box does not add the typed text to its drop-down; the drop-down holds
    // at most 100 entries.
    c.tbxNewname->setInsertPolicy(QComboBox::NoInsert);
    c.tbxNewname->setMaxCount(100);
    QFont nameFont(QStringLiteral("Courier New"));
    // If Courier New is missing, the monospace hint still makes Qt pick a fixed-pitch font.
    nameFont.setStyleHint(QFont::Monospace);
    nameFont.setPointSize(9);
    c.tbxNewname->setFont(nameFont);
    c.tbxNewname->setToolTip(QStringLiteral("The new name for the file - without the extension"));
    c.tbxNewname->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c.extension = new QLabel(c.pnlRename);
    // The fixed width stops the name box from changing width when extensions of different lengths
    // are shown.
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
    // With the scroll bar always shown, the text area keeps one width whether or not the comment
    // overflows.
    c.tbxInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the comment box instead of typing a tab character; the tab order set below
    // depends on this.
    c.tbxInfo->setTabChangesFocus(true);
    QFont commentFont(QStringLiteral("Microsoft Sans Serif"));
    commentFont.setStyleHint(QFont::SansSerif);
    commentFont.setPointSizeF(9.75);
    c.tbxInfo->setFont(commentFont);
    auto* textLayout = new QHBoxLayout(c.pnlText);
    textLayout->setContentsMargins(2, 2, 2, 2);
    // The "Text:" caption stays at the top of the panel when the comment box grows taller.
    textLayout->addWidget(c.label1, 0, Qt::AlignTop);
    textLayout->addWidget(c.tbxInfo, 1);
    c.pnlPicInfo->addWidget(c.pnlPic);
    c.pnlPicInfo->addWidget(c.pnlText);
    // On resize, the picture takes all the extra height and the text panel keeps its height.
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
    // Widening the window widens only the rename pane. The 136 and 500 start sizes are then fitted
    // by the splitter to the room available and to the minimum widths.
    c.pnlMain->setStretchFactor(0, 0);
    c.pnlMain->setStretchFactor(1, 1);
    c.pnlMain->setSizes({136, 500});

    // Screen readers and desktop automation find each control by the name a user sees beside it; the
    // arrow buttons by what their tool tips say.
    c.lbNewName->setBuddy(c.tbxNewname);
    c.label1->setBuddy(c.tbxInfo);
    // The picture list gets the name on itself and on both of its views, so whichever view holds
    // the focus reads as "Pictures". An editable combo box passes its focus to its inner line
    // edit, so that edit is named too.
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
        {c.btnOK, QStringLiteral("OK")},
        {c.btnCancel, QStringLiteral("Cancel")},
        {c.PrevPic, QStringLiteral("Previous Image")},
        {c.NextPic, QStringLiteral("Next Image")},
        {c.pnlPic, QStringLiteral("Picture")},
        {c.tbxInfo, QStringLiteral("Text")},
    };
    // Each pair's name is set on its control; the two buddies above do this through their labels
    // instead.
    for (const auto& [control, name] : names)
        control->setAccessibleName(name);
    // The extension and the picture count say what they are by their values (".jpg", "12 Images").
    NameByValue(c.extension);
    NameByValue(c.ItemCount);

    // The rhythm by keys: name, Tab, comment, Tab, Enter. Enter inside the comment box is a line
    // break, so the Tab after the comment must land on OK, not on a button such as "Open Folder...".
    setTabOrder(c.tbxNewname, c.tbxInfo);
    // Each call puts its second control right after its first, giving the chain name, comment, OK,
    // Cancel, <, >.
    setTabOrder(c.tbxInfo, c.btnOK);
    setTabOrder(c.btnOK, c.btnCancel);
    setTabOrder(c.btnCancel, c.PrevPic);
    setTabOrder(c.PrevPic, c.NextPic);

    SetPictureControlsEnabled(false);
    SetDirectoryControlsEnabled(false);

    connect(c.btnOpenFolder, &QPushButton::clicked, this, &Form1::OpenDirectory);
    connect(c.btnPrev, &QPushButton::clicked, this, &Form1::OnClickPrev);
    connect(c.btnNext, &QPushButton::clicked, this, &Form1::OnClickNext);
    connect(c.btnRefresh, &QPushButton::clicked, this, &Form1::ReloadList);
    // The flag gives the direction: false steps to the previous image, true to the next.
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
    c.pnlPic->setFullImageSource([this] { BringFullPicture(); });
    // The two splitters report to different settings methods: moving the inner splitter calls
    // OnSplitter2Move, and moving the outer one calls EndLayoutSettling.
    connect(c.pnlPicInfo, &QSplitter::splitterMoved, this, [this] { settings->OnSplitter2Move(); });
    connect(c.pnlMain, &QSplitter::splitterMoved, this, [this] { settings->EndLayoutSettling(); });

    // Keys the window acts on when they are released, whichever control has the focus; the picture
    // too, which would scroll on Alt+Down's press.
    for (QObject* control : std::initializer_list<QObject*>{
             c.tbxNewname, c.tbxNewname->lineEdit(), c.btnOK, c.btnCancel, c.PrevPic, c.NextPic, c.btnRefresh,
             c.btnOpenFolder, c.btnPrev, c.btnNext, c.lbxPictures->detailsView(), c.lbxPictures->iconView(),
             c.pnlPic, c.tbxInfo})
        control->installEventFilter(this);
}

// Builds the status bar as a single StatusPanels widget. Its panels are created one by one, and
// each value panel is then given an accessible name.
void Form1::BuildStatusBar() {
    c.statusBar1 = new QStatusBar(this);
    // The status bar keeps a fixed height of 24 pixels, and its size grip lets the window be
    // resized from its corner.
    c.statusBar1->setFixedHeight(24);
    c.statusBar1->setSizeGripEnabled(true);
    setStatusBar(c.statusBar1);
    auto* panels = new StatusPanels(c.statusBar1);
    // Stretch 1 lets the panels widget fill the whole width of the status bar.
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
    // Only the value panels are listed here; the "File Size:"-style caption panels and the two
    // spacers get no name from this list.
    const std::pair<QLabel*, QString> captions[] = {
        {c.statusBarCurrentStatus, QStringLiteral("Status")},
        {c.statusBarDate, QStringLiteral("Date taken")},
        {c.statusBarSize, QStringLiteral("File size")},
        {c.statusBarImageWidth, QStringLiteral("Image width")},
        {c.statusBarImageHeight, QStringLiteral("Image height")},
        {c.statusBarDisplayWidth, QStringLiteral("Displayed width")},
        {c.statusBarDisplayHeight, QStringLiteral("Displayed height")},
        {c.statusBarDisplayPercent, QStringLiteral("Displayed scale")},
    };
    // Each value panel is named by NameByValue together with its caption, such as "File size".
    for (const auto& [panel, caption] : captions)
        NameByValue(panel, caption);
}

} // namespace Lodrex
