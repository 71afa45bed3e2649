/*
 * Tests the Image menu of a shown picture window: its items and texts, which items are enabled and
 * checked for each fit rule with and without a picture, the Zoom submenu, and the rotate and zoom
 * keys. Each test builds a fresh WindowFixture, which sets up sandboxed settings and scripted
 * questions, creates a PictureForm, loads a 2000 x 1500 picture when asked, and shows the window.
 * The tests then trigger actions or send keys and read the panel's fit, zoom state, scale and
 * image size back.
 */
#include "scriptedquestions.h"
#include "settingssandbox.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"

#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using Lodrex::PictureForm;
using Lodrex::PicturePanelViewMenu;

namespace {

// Turns a menu into one string per action, with separators as "-", so a whole menu can be checked
// against a single list.
QStringList texts(const QMenu* menu) {
    QStringList result;
    for (const QAction* a : menu->actions())
        result << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return result;
}

// Only the size of this picture matters: rotation swaps it, and the fitted scale is derived from
// it.
QImage picture(QSize size) {
    QImage p(size, QImage::Format_ARGB32_Premultiplied);
    p.fill(Qt::darkGreen);
    return p;
}

// A shown picture window: the real owner of an Image menu and of the zoom keys.
struct WindowFixture {
    // Members are built in declaration order, so the settings sandbox and the scripted questions
    // exist before the form that uses them.
    SettingsSandbox settings;
    ScriptedQuestions questions;
    PictureForm* form = new PictureForm(questions);
    // These references point into the form and stay valid until the destructor deletes it.
    PicturePanelViewMenu& menu = *form->viewMenu();
    Lodrex1::PicturePanel& panel = *form->PPanel;

    // Without a picture the panel stays empty, which is the case where the tests expect disabled
    // items and a 0 x 0 image size.
    explicit WindowFixture(bool withPicture) {
        if (withPicture)
            panel.setImage(picture({2000, 1500}));
        form->show();
        form->activateWindow();
        // A window that never becomes active only logs a warning, so the test goes on and its own
        // checks decide the result.
        if (!QTest::qWaitForWindowActive(form))
            qWarning("picture window not active");
    }
    ~WindowFixture() { delete form; }

    // Opens the Image menu as a user would, so its pop-up rules run, and closes it again.
    void openMenu(QMenu* m) {
        // QTRY_VERIFY keeps polling until the pop-up is visible, so the menu has really been shown
        // before it is closed.
        m->popup(QPoint(0, 0));
        QTRY_VERIFY(m->isVisible());
        m->close();
    }
};

} // namespace

class TestImageMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsAndTexts();
    void enabledStatesAndCheckMarks_data();
    void enabledStatesAndCheckMarks();
    void zoomSubmenu();
    void rotationShortcuts();
    void zoomKeys_data();
    void zoomKeys();
};

void TestImageMenu::itemsAndTexts() {
    WindowFixture f(true);
    QCOMPARE(f.menu.title(), "&Image");
    const QList<QAction*> bar = f.form->menuBar()->actions();
    // The bar holds exactly two menus, File and then this Image menu.
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), "&File");
    QCOMPARE(bar[1]->menu(), &f.menu);
    // Texts are compared character by character, including the tab that separates each rotate item
    // from its shortcut.
    QCOMPARE(texts(&f.menu), (QStringList{"Rotate &Left\tCtrl+L", "Rotate &Right\tCtrl+R", "-", "&Full Size",
                                          "Fit to &Window", "Fit W&idth", "Fit &Height", "-", "Zoom"}));
    // The Zoom submenu is reached through the last action of the Image menu.
    QMenu* zoom = f.menu.actions().last()->menu();
    QVERIFY(zoom);
    // Here the zoom shortcuts are padded with spaces, not tabs, so these strings must match
    // exactly.
    QCOMPARE(texts(zoom), (QStringList{"Reset", "x 4", "x 2", "x 1.25   Ctrl+Plus", "x 0.8     Ctrl+Minus",
                                       "x 0.5", "x 0.25"}));
    // The panel's context menu runs the same commands under its own texts.
    QCOMPARE(f.panel.contextMenu(), f.menu.contextMenu());
}

// Each fit rule is paired with a picture or no picture, so both the enabled states and the check
// marks are covered.
void TestImageMenu::enabledStatesAndCheckMarks_data() {
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<FitType>("fit");
    QTest::newRow("picture, fit height") << true << FitType::FitHeight;
    QTest::newRow("picture, full size") << true << FitType::FullSize;
    QTest::newRow("no picture, fit width") << false << FitType::FitWidth;
    QTest::newRow("no picture, fit window") << false << FitType::FitWindow;
}

void TestImageMenu::enabledStatesAndCheckMarks() {
    QFETCH(bool, withPicture);
    QFETCH(FitType, fit);
    WindowFixture f(withPicture);
    f.panel.setFit(fit);
    f.openMenu(&f.menu);
    PicturePanelViewMenu& m = f.menu;
    QAction* zoom = m.actions().last();
    // Every item, the Zoom submenu's action included, is enabled exactly when a picture is loaded.
    for (QAction* item : {m.RotateLeft, m.RotateRight, m.menuItemFull, m.menuItemFit, m.menuItemWidth,
                          m.menuItemHeight, zoom})
        QCOMPARE(item->isEnabled(), withPicture);
    // Only the item whose fit matches the panel's fit is checked. In the row "picture, fit
    // height", for example, only menuItemHeight is checked.
    const std::pair<QAction*, FitType> fits[] = {{m.menuItemFull, FitType::FullSize},
                                                 {m.menuItemFit, FitType::FitWindow},
                                                 {m.menuItemWidth, FitType::FitWidth},
                                                 {m.menuItemHeight, FitType::FitHeight}};
    for (const auto& [item, itsFit] : fits)
        QCOMPARE(item->isChecked(), itsFit == fit);

    if (withPicture) {
        // A fit item sets the rule on the panel and moves the one check mark.
        m.menuItemWidth->trigger();
        QCOMPARE(f.panel.Fit(), FitType::FitWidth);
        QVERIFY(m.menuItemWidth->isChecked());
        QVERIFY(!m.menuItemFull->isChecked() && !m.menuItemFit->isChecked() &&
                !m.menuItemHeight->isChecked());
    }
}

void TestImageMenu::zoomSubmenu() {
    WindowFixture f(true);
    PicturePanelViewMenu& m = f.menu;
    QMenu* zoom = m.actions().last()->menu();
    // The scale after fitting the 2000 x 1500 picture into the window, which is the base that zoom
    // factors multiply.
    const int fitted = f.panel.PictureScale();
    f.openMenu(zoom);
    // Reset stays disabled until some zoom has been applied.
    QVERIFY(!m.mZoomReset->isEnabled());
    QVERIFY(m.mZoomX2->isEnabled());

    m.mZoomX2->trigger();
    QVERIFY(f.panel.Zooming());
    // x 2 doubles the fitted scale. A fitted scale of 25 gives int(25 / 100.0 * 2 * 100) = 50.
    QCOMPARE(f.panel.PictureScale(), int(fitted / 100.0 * 2 * 100));
    f.openMenu(zoom);
    QVERIFY(m.mZoomReset->isEnabled());
    m.mZoomReset->trigger();
    QVERIFY(!f.panel.Zooming());
    // Reset returns exactly to the fitted scale.
    QCOMPARE(f.panel.PictureScale(), fitted);
}

// Ctrl+L and Ctrl+R act through the window, after the enable rules: without a picture they do nothing.
void TestImageMenu::rotationShortcuts() {
    for (const bool withPicture : {true, false}) {
        WindowFixture f(withPicture);
        QTest::keyClick(f.form, Qt::Key_R, Qt::ControlModifier);
        // Ctrl+R turns 2000 x 1500 into 1500 x 2000. With no picture the size stays 0 x 0.
        QCOMPARE(f.panel.ImageSize(), withPicture ? QSize(1500, 2000) : QSize(0, 0));
        QCOMPARE(f.menu.RotateRight->isEnabled(), withPicture);
        QTest::keyClick(f.form, Qt::Key_L, Qt::ControlModifier);
        // Ctrl+L turns the picture back, so the size is 2000 x 1500 again.
        QCOMPARE(f.panel.ImageSize(), withPicture ? QSize(2000, 1500) : QSize(0, 0));
    }
}

void TestImageMenu::zoomKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<double>("factor"); // 0: no zoom
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto keypad = Qt::ControlModifier | Qt::KeypadModifier;
    // The rows expect 1.25 for plus and 0.8 for minus with Ctrl, with or without the keypad.
    // Adding Shift or Alt, or leaving out Ctrl, zooms nothing.
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << keypad << 1.25;
    QTest::newRow("main plus-equals key") << int(Qt::Key_Equal) << ctrl << 1.25;
    QTest::newRow("plus of a layout without Shift") << int(Qt::Key_Plus) << ctrl << 1.25;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << keypad << 0.8;
    QTest::newRow("main minus") << int(Qt::Key_Minus) << ctrl << 0.8;
    QTest::newRow("ctrl+shift+plus") << int(Qt::Key_Plus) << (Qt::ControlModifier | Qt::ShiftModifier) << 0.0;
    QTest::newRow("ctrl+shift+minus")
        << int(Qt::Key_Minus) << (Qt::ControlModifier | Qt::ShiftModifier) << 0.0;
    QTest::newRow("ctrl+alt+plus") << int(Qt::Key_Plus) << (Qt::ControlModifier | Qt::AltModifier) << 0.0;
    QTest::newRow("plus alone") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0.0;
}

// The keys act on release, with and without a picture: without one they reach the panel, which
// ignores them.
void TestImageMenu::zoomKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(double, factor);
    for (const bool withPicture : {true, false}) {
        WindowFixture f(withPicture);
        // FullSize starts the scale at 100, so after a zoom the scale is simply 100 times the
        // factor.
        f.panel.setFit(FitType::FullSize);
        QSignalSpy triggered125(f.menu.mZoomX125, &QAction::triggered);
        QSignalSpy triggered08(f.menu.mZoomX08, &QAction::triggered);
        // The key goes straight to the panel rather than to the form.
        QTest::keyPress(f.form->PPanel, Qt::Key(key), modifiers);
        QCOMPARE(triggered125.count() + triggered08.count(), 0); // not on the press
        QTest::keyRelease(f.form->PPanel, Qt::Key(key), modifiers);
        QCOMPARE(triggered125.count(), factor == 1.25 ? 1 : 0);
        QCOMPARE(triggered08.count(), factor == 0.8 ? 1 : 0);
        QCOMPARE(f.panel.Zooming(), withPicture && factor != 0.0);
        // With a picture, 1.25 gives 125, 0.8 gives 80, and no zoom leaves 100. Without a picture
        // the panel reports 0.
        QCOMPARE(f.panel.PictureScale(), withPicture ? int(100 * (factor != 0.0 ? factor : 1.0)) : 0);
    }
}

QTEST_MAIN(TestImageMenu)
#include "tst_imagemenu.moc"
