/*
 * Builds the main window's widgets in code. A horizontal splitter holds the folder pane
 * (navigation buttons, picture list, item count) and the rename pane (name box, extension,
 * buttons, and a vertical splitter with the picture over the comment box); a status bar of
 * captioned panels sits at the bottom. build runs the pane builders and buildStatusBar before
 * nameControls, because nameControls reads every pointer they set; the tab order and the starting
 * disabled states also expect all controls to exist. The returned MainWindowUi holds raw pointers,
 * and the widgets belong to Qt's parent chain under the window.
 */
#include "mainwindowui.h"

#include "core/valuelabel.h"
#include "picturelist.h"
#include "rename/commentbox.h"
#include "statuspanels.h"
#include "view/picturepanel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace Lodrex {

namespace {

// The height stays at the design's value, and setFixedSize makes the button ignore layout stretch.
QPushButton* makeButton(const QString& text, QSize size, const QString& toolTip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // The design's size, wider only where a translation's text would not fit in it.
    size.setWidth(std::max(size.width(), b->fontMetrics().horizontalAdvance(text) + 5));
    b->setFixedSize(size);
    b->setToolTip(toolTip);
    // Enter on a focused button presses that button, as on the desktop this window came from.
    b->setAutoDefault(true);
    return b;
}

} // namespace

// Returns a copy of pointers only; the widgets themselves stay with their Qt parents.
MainWindowUi MainWindowUi::build(QMainWindow& window, Questions& questions) {
    MainWindowUi ui;
    ui.pnlMain = new QSplitter(Qt::Horizontal, &window);
    ui.pnlMain->setHandleWidth(3);
    ui.pnlMain->setChildrenCollapsible(false);
    // The splitter becomes the central widget, and the window takes ownership of it.
    window.setCentralWidget(ui.pnlMain);
    ui.buildFolderPane(ui.pnlMain);
    ui.buildRenamePane(ui.pnlMain, questions);
    // Adding the panes in this order fixes indexes 0 and 1, which the stretch factors below rely
    // on.
    ui.pnlMain->addWidget(ui.pnlDir);
    ui.pnlMain->addWidget(ui.pnlRename);
    // When the window resizes, the folder pane keeps its width and the rename pane takes the
    // change.
    ui.pnlMain->setStretchFactor(0, 0);
    ui.pnlMain->setStretchFactor(1, 1);
    ui.pnlMain->setSizes({136, 500});
    // nameControls needs the status panels, so the status bar is built first.
    ui.buildStatusBar(window);
    ui.nameControls();

    // The rhythm by keys: name, Tab, comment, Tab, Enter. Enter inside the comment box is a line
    // break, so the Tab after the comment must land on OK, not on a button such as "Open Folder...".
    QWidget::setTabOrder(ui.tbxNewname, ui.tbxInfo);
    // tbxInfo sets tabChangesFocus, so Tab leaves the comment box for OK instead of typing a tab
    // character.
    QWidget::setTabOrder(ui.tbxInfo, ui.btnOK);
    QWidget::setTabOrder(ui.btnOK, ui.btnCancel);
    QWidget::setTabOrder(ui.btnCancel, ui.PrevPic);
    QWidget::setTabOrder(ui.PrevPic, ui.NextPic);
    // No folder and no picture yet.
    for (QWidget* control : std::initializer_list<QWidget*>{ui.btnOK, ui.btnCancel, ui.tbxInfo, ui.tbxNewname,
                                                            ui.btnRefresh, ui.btnPrev, ui.btnNext})
        control->setEnabled(false);
    // Each control is enabled later by whatever opens a folder or shows a picture.
    return ui;
}

void MainWindowUi::buildFolderPane(QWidget* parent) {
    pnlDir = new QFrame(parent);
    pnlDir->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlDir->setMinimumWidth(5);
    // The sizes given are the design's widths and heights; makeButton widens them only for longer
    // text.
    btnOpenFolder = makeButton(tr("Open Folder..."), {88, 23}, tr("Open a folder to view pictures"), pnlDir);
    btnPrev = makeButton(tr("Prev"), {40, 23}, tr("Move to the previous folder"), pnlDir);
    btnNext = makeButton(tr("Next"), {40, 23}, tr("Move to the next folder"), pnlDir);
    btnRefresh = makeButton(tr("Refresh"), {88, 23}, tr("Reload the list of files"), pnlDir);
    lbxPictures = new PictureList(pnlDir);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(8.25);
    lbxPictures->setFont(listFont);
    // The Size column is 60 wide and every other column is 120.
    for (int column = 0; column < ColumnCount; ++column)
        lbxPictures->setColumnWidth(column, column == Size ? 60 : 120);
    // With this policy the list emits customContextMenuRequested, which MainMenus turns into its
    // list context menu.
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
    // Stretch 1 gives the list all of the pane's spare height, while the buttons and the count
    // keep their size.
    dirLayout->addWidget(lbxPictures, 1);
    dirLayout->addWidget(ItemCount);
}

void MainWindowUi::buildRenamePane(QWidget* parent, Questions& questions) {
    pnlRename = new QFrame(parent);
    pnlRename->setFrameStyle(QFrame::Box | QFrame::Plain);
    // With setChildrenCollapsible(false) on the splitter, this minimum keeps the pane from being
    // dragged narrower than 400.
    pnlRename->setMinimumWidth(400);
    lbNewName = new QLabel(tr("New name:"), pnlRename);
    tbxNewname = new QComboBox(pnlRename);
    tbxNewname->setEditable(true);
    // Text typed and confirmed with Enter is not added to the drop-down list automatically.
    tbxNewname->setInsertPolicy(QComboBox::NoInsert);
    // QComboBox keeps at most 100 entries and drops inserts beyond that.
    tbxNewname->setMaxCount(100);
    QFont nameFont(QStringLiteral("Courier New"));
    nameFont.setStyleHint(QFont::Monospace);
    nameFont.setPointSize(9);
    tbxNewname->setFont(nameFont);
    tbxNewname->setToolTip(tr("The new name for the file - without the extension"));
    tbxNewname->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    extension = new QLabel(pnlRename);
    // Fixed width keeps the name box's edge steady as the extension text changes.
    extension->setFixedWidth(32);
    btnOK = makeButton(tr("OK"), {72, 24},
                       tr("If a new name has been entered, rename this file.\nMove to the next file."),
                       pnlRename);
    btnCancel = makeButton(tr("Cancel"), {72, 24}, tr("Reset the new name"), pnlRename);
    PrevPic = makeButton(QStringLiteral("<"), {24, 23}, tr("Previous Image"), pnlRename);
    NextPic = makeButton(QStringLiteral(">"), {24, 23}, tr("Next Image"), pnlRename);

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
    label1 = new QLabel(tr("Text:"), pnlText);
    tbxInfo = new CommentBox(pnlText);
    tbxInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would insert a tab character and the tab order set in build would never
    // leave the comment box.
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
    // The picture takes any height the splitter gains; the comment panel keeps its own.
    pnlPicInfo->setStretchFactor(0, 1);
    pnlPicInfo->setStretchFactor(1, 0);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    for (QWidget* control : std::initializer_list<QWidget*>{lbNewName, tbxNewname, extension, btnOK,
                                                            btnCancel, PrevPic, NextPic})
        top->addWidget(control, control == tbxNewname ? 1 : 0);
    auto* renameLayout = new QVBoxLayout(pnlRename);
    renameLayout->setContentsMargins(4, 4, 4, 4);
    renameLayout->addLayout(top);
    renameLayout->addWidget(pnlPicInfo, 1);
}

void MainWindowUi::buildStatusBar(QMainWindow& window) {
    statusBar1 = new QStatusBar(&window);
    // A fixed height keeps the bar from growing with the panels' contents.
    statusBar1->setFixedHeight(24);
    statusBar1->setSizeGripEnabled(true);
    window.setStatusBar(statusBar1);
    auto* panels = new StatusPanels(statusBar1);
    statusBar1->addWidget(panels, 1);
    using K = StatusPanels::Kind;
    const auto L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    // Caption panels carry fixed text such as "File Size:", while the Figure and Status panels
    // start empty for values set later.
    statusBarCurrentStatus = panels->addPanel(K::Status, {}, L, 130, true);
    statusBarDate = panels->addPanel(K::Figure, {}, L, 30, true);
    statusBarSizeLabel = panels->addPanel(K::Caption, tr("File Size:"), R, 75, false);
    statusBarSize = panels->addPanel(K::Figure, {}, C, 50, true);
    statusBarImageLabel =
        panels->addPanel(K::Caption, tr("Image Size:"), R, 74, false, tr("Full size image dimensions"));
    statusBarImageWidth = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarImageHeight = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarDisplayLabel =
        panels->addPanel(K::Caption, tr("Displaying:"), R, 70, false, tr("Dimensions of image on screen"));
    statusBarDisplayWidth = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarDisplayHeight = panels->addPanel(K::Figure, {}, C, 40, true);
    statusBarSpacer1 = panels->addPanel(K::Spacer, {}, L, 10, false);
    statusBarDisplayPercent = panels->addPanel(K::Figure, {}, C, 10, true);
    statusBarSpacer2 = panels->addPanel(K::Spacer, {}, L, 15, false);
}

// Runs once, after every builder, because each of the lists below reads the pointers those
// builders set.
void MainWindowUi::nameControls() {
    // Screen readers and desktop automation find each control by the name a user sees beside it; the
    // arrow buttons by what their tool tips say.
    lbNewName->setBuddy(tbxNewname);
    label1->setBuddy(tbxInfo);
    // The list, its details view and its icon view all get the same name, since either view may
    // hold the focus; the combo box and its line edit are paired in the same way.
    const std::pair<QWidget*, QString> names[] = {
        {btnOpenFolder, tr("Open Folder")},
        {btnPrev, tr("Prev")},
        {btnNext, tr("Next")},
        {btnRefresh, tr("Refresh")},
        {lbxPictures, tr("Pictures")},
        {lbxPictures->detailsView(), tr("Pictures")},
        {lbxPictures->iconView(), tr("Pictures")},
        {tbxNewname, tr("New name")},
        {tbxNewname->lineEdit(), tr("New name")},
        {btnOK, tr("OK")},
        {btnCancel, tr("Cancel")},
        {PrevPic, tr("Previous Image")},
        {NextPic, tr("Next Image")},
        {pnlPic, tr("Picture")},
        {tbxInfo, tr("Text")},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(name);
    // The extension and the picture count say what they are by their values (".jpg", "12 Images").
    NameByValue(extension);
    NameByValue(ItemCount);
    // The status figures get a caption as well, since a bare value such as a width in pixels does
    // not say what it measures.
    const std::pair<QLabel*, QString> captions[] = {
        {statusBarCurrentStatus, tr("Status")},
        {statusBarDate, tr("Date taken")},
        {statusBarSize, tr("File size")},
        {statusBarImageWidth, tr("Image width")},
        {statusBarImageHeight, tr("Image height")},
        {statusBarDisplayWidth, tr("Displayed width")},
        {statusBarDisplayHeight, tr("Displayed height")},
        {statusBarDisplayPercent, tr("Displayed scale")},
    };
    for (const auto& [panel, caption] : captions)
        NameByValue(panel, caption);

    // Each control answers to its own name, for whoever looks it up in the window.
    const std::pair<QObject*, const char*> objects[] = {
        {statusBar1, "statusBar1"},
        {statusBarCurrentStatus, "statusBarCurrentStatus"},
        {statusBarDate, "statusBarDate"},
        {statusBarSizeLabel, "statusBarSizeLabel"},
        {statusBarSize, "statusBarSize"},
        {statusBarImageLabel, "statusBarImageLabel"},
        {statusBarImageWidth, "statusBarImageWidth"},
        {statusBarImageHeight, "statusBarImageHeight"},
        {statusBarDisplayLabel, "statusBarDisplayLabel"},
        {statusBarDisplayWidth, "statusBarDisplayWidth"},
        {statusBarDisplayHeight, "statusBarDisplayHeight"},
        {statusBarSpacer1, "statusBarSpacer1"},
        {statusBarDisplayPercent, "statusBarDisplayPercent"},
        {statusBarSpacer2, "statusBarSpacer2"},
        {pnlMain, "pnlMain"},
        {pnlDir, "pnlDir"},
        {btnOpenFolder, "btnOpenFolder"},
        {btnPrev, "btnPrev"},
        {btnNext, "btnNext"},
        {btnRefresh, "btnRefresh"},
        {lbxPictures, "lbxPictures"},
        {ItemCount, "ItemCount"},
        {pnlRename, "pnlRename"},
        {lbNewName, "lbNewName"},
        {tbxNewname, "tbxNewname"},
        {extension, "extension"},
        {btnOK, "btnOK"},
        {btnCancel, "btnCancel"},
        {PrevPic, "PrevPic"},
        {NextPic, "NextPic"},
        {pnlPicInfo, "pnlPicInfo"},
        {pnlPic, "pnlPic"},
        {pnlText, "pnlText"},
        {label1, "label1"},
        {tbxInfo, "tbxInfo"},
    };
    // The names are ASCII literals, so QLatin1String turns them into QStrings without a decoding
    // step.
    for (const auto& [object, name] : objects)
        object->setObjectName(QLatin1String(name));
}

} // namespace Lodrex
