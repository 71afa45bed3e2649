#pragma once

#include <QCoreApplication>

class QComboBox;
class QFrame;
class QLabel;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QWidget;
namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class CommentBox;
class PictureList;
class Questions;

// The main window's controls, laid out; the menus are MainMenus'. A name's prefix tells the kind (btn
// button, tbx text box, lbx list, lb label, pnl panel); each control carries its name as its object
// name, and the name a user sees beside it as its accessible name.
struct MainWindowUi {
    Q_DECLARE_TR_FUNCTIONS(Lodrex::MainWindowUi)

public:
    QStatusBar* statusBar1;
    QLabel *statusBarCurrentStatus, *statusBarDate, *statusBarSizeLabel, *statusBarSize, *statusBarImageLabel,
        *statusBarImageWidth, *statusBarImageHeight, *statusBarDisplayLabel, *statusBarDisplayWidth,
        *statusBarDisplayHeight, *statusBarSpacer1, *statusBarDisplayPercent, *statusBarSpacer2;
    QSplitter* pnlMain; // the list beside the rename and picture side
    QFrame* pnlDir;
    QPushButton *btnOpenFolder, *btnPrev, *btnNext, *btnRefresh;
    PictureList* lbxPictures;
    QLabel* ItemCount;
    QFrame* pnlRename;
    QLabel* lbNewName;
    QComboBox* tbxNewname;
    QLabel* extension;
    QPushButton *btnOK, *btnCancel, *PrevPic, *NextPic;
    QSplitter* pnlPicInfo; // the picture above the comment
    Lodrex1::PicturePanel* pnlPic;
    QFrame* pnlText;
    QLabel* label1;
    CommentBox* tbxInfo;

    // Builds the controls into the window, as the window shows before any folder is open.
    static MainWindowUi build(QMainWindow& window, Questions& questions);

private:
    void buildFolderPane(QWidget* parent);
    void buildRenamePane(QWidget* parent, Questions& questions);
    void buildStatusBar(QMainWindow& window);
    void nameControls();
};

} // namespace Lodrex
