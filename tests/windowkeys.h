#pragma once

// The window's own keys from each control of the main window, the focus given as a user gives it and
// the key sent to the focused widget. Text boxes claim some of these keys as their own text keys, by
// the platform's key bindings: Ctrl+A everywhere, Ctrl+U and Ctrl+E under X11 as well. So
// tst_mainwindow runs these rows offscreen and tst_desktop again on an X display.
#include "files/lodrexfileset.h"
#include "view/picturepanel.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace WindowKeys {

inline void addRows() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("keys");
    for (const char* place : {"list", "name box", "comment box", "picture", "OK button"})
        for (const char* keys : {"Ctrl+A", "Ctrl+U", "Ctrl+E", "Alt+Down"})
            QTest::addRow("%s, %s", keys, place) << QString(place) << QString(keys);
}

inline void check() {
    QFETCH(QString, place);
    QFETCH(QString, keys);
    WindowFixture f;
    // Not a program: Ctrl+E shows that it tried to start it.
    const QString editor = f.folder.writeFile("editor.txt", "not a program");
    f.store("Editor", editor);
    f.folder.writeFile("a.txt", "a comment");
    // Larger than the panel: a click on the picture shows it at 100 %, with scroll bars.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        f.folder.makePicture(name, {.size = QSize(1200, 900)});
    Lodrex::Form1* w = f.startActive(f.folder.path());
    QVERIFY(w);
    const Lodrex::Form1::Controls& c = w->controls();
    Lodrex::PictureListModel* model = c.lbxPictures->model();
    if (keys == "Ctrl+U")
        for (int row = 0; row < model->rowCount(); ++row)
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);

    QWidget* focus = nullptr;
    if (place == "list") {
        auto* view = static_cast<QAbstractItemView*>(c.lbxPictures->currentView());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(model->index(0, 0)).center());
        focus = view;
    } else if (place == "name box") {
        QTest::mouseClick(c.tbxNewname->lineEdit(), Qt::LeftButton);
        focus = c.tbxNewname;
    } else if (place == "picture") {
        QTest::mouseClick(c.pnlPic->viewport(), Qt::LeftButton, {}, c.pnlPic->viewport()->rect().center());
        focus = c.pnlPic;
    } else {
        QTest::mouseClick(c.tbxInfo->viewport(), Qt::LeftButton);
        focus = c.tbxInfo;
        if (place == "OK button") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focus = c.btnOK;
        }
    }
    QCOMPARE(QApplication::focusWidget(), focus);

    const QKeyCombination key = QKeySequence::fromString(keys)[0];
    if (keys == "Ctrl+E")
        f.questions.expect(Lodrex::Answer::Ok);
    if (keys == "Alt+Down") {
        // Alt let go a moment before the arrow, as people often type it (and xdotool does).
        QTest::keyPress(focus, Qt::Key_Down, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Down, Qt::NoModifier);
    } else {
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    }

    QStringList checked;
    for (const Lodrex::PictureItemPtr& item : model->items())
        if (item->checked)
            checked << item->text;
    const QStringList all{"a.jpg", "b.jpg", "c.jpg"};
    QCOMPARE(checked, keys == "Ctrl+A" ? all : QStringList());
    if (keys == "Alt+Down") {
        QCOMPARE(w->currentItem()->text, QString("b.jpg"));
        return;
    }
    QCOMPARE(w->currentItem()->text, QString("a.jpg"));
    // The boxes keep their text: the key was the window's, not a text key.
    QCOMPARE(c.tbxNewname->currentText(), QString("a"));
    QCOMPARE(c.tbxInfo->toPlainText(), QString("a comment"));
    if (keys == "Ctrl+E") {
        QCOMPARE(f.questions.asked.size(), 1);
        QCOMPARE(f.questions.asked.first().caption, QString("Error starting editor"));
    } else {
        QCOMPARE(f.questions.asked.size(), 0);
    }
}

} // namespace WindowKeys
