#pragma once

// The main window's controls as a test finds them: by the object names the window gives them (the
// names of its design: btnOK, tbxNewname, lbxPictures, ...), as desktop automation would.
#include "app/picturelist.h"
#include "rename/commentbox.h"
#include "view/picturepanel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QWidget>

class WindowControls {
    const QWidget* window_; // first: the controls below are found in it as they are initialized

public:
    explicit WindowControls(const QWidget* window)
        : window_(window) {}

#define LODREX_CONTROL(Type, name) Type* const name = find<Type>(#name)
    LODREX_CONTROL(QStatusBar, statusBar1);
    LODREX_CONTROL(QLabel, statusBarCurrentStatus);
    LODREX_CONTROL(QLabel, statusBarDate);
    LODREX_CONTROL(QLabel, statusBarSizeLabel);
    LODREX_CONTROL(QLabel, statusBarSize);
    LODREX_CONTROL(QLabel, statusBarImageLabel);
    LODREX_CONTROL(QLabel, statusBarImageWidth);
    LODREX_CONTROL(QLabel, statusBarImageHeight);
    LODREX_CONTROL(QLabel, statusBarDisplayLabel);
    LODREX_CONTROL(QLabel, statusBarDisplayWidth);
    LODREX_CONTROL(QLabel, statusBarDisplayHeight);
    LODREX_CONTROL(QLabel, statusBarSpacer1);
    LODREX_CONTROL(QLabel, statusBarDisplayPercent);
    LODREX_CONTROL(QLabel, statusBarSpacer2);
    LODREX_CONTROL(QSplitter, pnlMain);
    LODREX_CONTROL(QFrame, pnlDir);
    LODREX_CONTROL(QPushButton, btnOpenFolder);
    LODREX_CONTROL(QPushButton, btnPrev);
    LODREX_CONTROL(QPushButton, btnNext);
    LODREX_CONTROL(QPushButton, btnRefresh);
    LODREX_CONTROL(Lodrex::PictureList, lbxPictures);
    LODREX_CONTROL(QLabel, ItemCount);
    LODREX_CONTROL(QFrame, pnlRename);
    LODREX_CONTROL(QLabel, lbNewName);
    LODREX_CONTROL(QComboBox, tbxNewname);
    LODREX_CONTROL(QLabel, extension);
    LODREX_CONTROL(QPushButton, btnOK);
    LODREX_CONTROL(QPushButton, btnCancel);
    LODREX_CONTROL(QPushButton, PrevPic);
    LODREX_CONTROL(QPushButton, NextPic);
    LODREX_CONTROL(QSplitter, pnlPicInfo);
    LODREX_CONTROL(Lodrex1::PicturePanel, pnlPic);
    LODREX_CONTROL(QFrame, pnlText);
    LODREX_CONTROL(QLabel, label1);
    LODREX_CONTROL(Lodrex::CommentBox, tbxInfo);
#undef LODREX_CONTROL

private:
    template <class Type> Type* find(const char* name) const {
        auto* found = window_->findChild<Type*>(QLatin1String(name));
        if (!found)
            qFatal("The main window has no %s named %s", Type::staticMetaObject.className(), name);
        return found;
    }
};

// The controls of a main window, looked up afresh.
inline WindowControls ui(const QWidget* window) {
    return WindowControls(window);
}
