// The main window on a desktop with a window manager (run by run-with-wm.sh): the window manager
// maximizes the window only after it shows, and puts a frame around it; text boxes claim keys by the
// X11 key bindings.
#include "view/pictureform.h"
#include "windowfixture.h"
#include "windowkeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QWindow>
#include <QtTest>

using Lodrex::Form1;

class TestDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void maximizedLayout();
    void frameInWorkArea_data();
    void frameInWorkArea();
    void windowKeysFromEveryControl_data();
    void windowKeysFromEveryControl();
    void pictureWindowBesideMaximized();
};

namespace {
QRect workArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString frameText(const QWidget* window) {
    const QRect r = window->frameGeometry();
    return QStringLiteral("frame %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

void TestDesktop::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display with a window manager: run through run-with-wm.sh");
}

// Stored values that only a maximized window has room for come back as stored, and are what
// closing writes again.
void TestDesktop::maximizedLayout() {
    WindowFixture f;
    f.store("Split", 800);
    f.store("YSplit", 300);
    f.store("Col0", 1024);
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    QTRY_VERIFY2(w->width() > 1000, "the window manager did not maximize the window");
    QTRY_COMPARE(w->controls().pnlDir->width(), 800);
    QTRY_COMPARE(w->commentSplit(), 300);
    QTRY_COMPARE(w->controls().lbxPictures->columnWidth(0), 1024);
    QTRY_VERIFY(!w->layoutIsSettling());
    QCOMPARE(w->controls().pnlDir->width(), 800);
    QVERIFY(w->close());

    Lodrex::SettingsStore s;
    QCOMPARE(s.readText("Window"), std::optional<QString>("Maximized"));
    QCOMPARE(s.readInt("Split"), std::optional<qint32>(800));
    QCOMPARE(s.readInt("YSplit"), std::optional<qint32>(300));
    QCOMPARE(s.readInt("Col0"), std::optional<qint32>(1024));
}

// A stored size or place that would leave the frame (and the status bar with it) off-screen.
void TestDesktop::frameInWorkArea_data() {
    QTest::addColumn<QRect>("stored");
    const QRect area = workArea();
    QTest::newRow("larger than the work area") << QRect(0, 0, 100000, 100000);
    QTest::newRow("as large as the work area") << QRect(area.x(), area.y(), area.width(), area.height());
    QTest::newRow("at the right and bottom edges")
        << QRect(area.x() + area.width() - 600, area.y() + area.height() - 400, 600, 400);
}

void TestDesktop::frameInWorkArea() {
    QFETCH(QRect, stored);
    WindowFixture f;
    f.store("Window", QString("Normal"));
    f.store("X", stored.x());
    f.store("Y", stored.y());
    f.store("W", stored.width());
    f.store("H", stored.height());
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    QTRY_VERIFY2(!w->windowHandle()->frameMargins().isNull(), "the window manager gave the window no frame");
    QTRY_VERIFY2(workArea().contains(w->frameGeometry()), qPrintable(frameText(w)));
    // The bounds closing stores are those the window has now.
    QTRY_COMPARE(w->windowBounds(), QRect(w->pos(), w->size()));
}

// Ctrl+U and Ctrl+E are text keys of a line edit under X11; in the main window they are the window's.
void TestDesktop::windowKeysFromEveryControl_data() {
    WindowKeys::addRows();
}

void TestDesktop::windowKeysFromEveryControl() {
    WindowKeys::check();
}

// A maximized main window has no side or bottom borders: a picture window sized from its frame before
// it has one of its own would stick out of the work area by the borders it then gets.
void TestDesktop::pictureWindowBesideMaximized() {
    WindowFixture f;
    f.store("NewWindowW", 100000);
    f.store("NewWindowH", 100000);
    Form1* w = f.startOn({"a.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    QTRY_VERIFY2(w->isMaximized() && w->width() > 1000, "the window manager did not maximize the window");
    Q_EMIT w->menus().mFile->aboutToShow();
    QVERIFY(w->menus().mNewWindow->isEnabled());
    w->menus().mNewWindow->trigger();
    QPointer<Lodrex::PictureForm> picture;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<Lodrex::PictureForm*>(top))
            picture = form;
    }
    QVERIFY(picture);
    QTRY_VERIFY2(!picture->windowHandle()->frameMargins().isNull(),
                 "the window manager gave the window no frame");
    QTRY_VERIFY2(workArea().contains(picture->frameGeometry()), qPrintable(frameText(picture)));
    picture->close();
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
