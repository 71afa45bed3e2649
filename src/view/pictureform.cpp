/*
 * Implements the stand-alone picture window. The base constructor builds the menu bar, the picture
 * panel as the central widget, the Image menu over that panel and a status bar label, then sizes
 * the window to its designed client area. The delegating constructors add the picture, the path
 * and the title. Just before the first show, the size and maximised state are read from the
 * settings, and later resizes and state changes write them back, so the next window opens at the
 * last size. OpenNewWindow obtains the picture, reports a failure, and otherwise shows a new
 * window.
 */
#include "view/pictureform.h"

#include "core/questions.h"
#include "core/valuelabel.h"
#include "files/lodrexfileset.h"
#include "settings/settingsstore.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"
#include "view/windowbounds.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace Lodrex {

namespace {
constexpr QSize DesignedClientSize(464, 305);
constexpr int StatusBarHeight = 22;
} // namespace

PictureForm::PictureForm(Questions& questions) {
    setObjectName(QStringLiteral("PictureForm"));
    // Each window deletes itself when closed, so nothing else has to free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("PictureForm"));
    setWindowIcon(QIcon(QStringLiteral(":/lodrex.png")));
    setMinimumSize(MinimumWindowSize);

    mainMenu1 = menuBar();
    menuItem1 = mainMenu1->addMenu(tr("&File"));
    menuItem1->setObjectName(QStringLiteral("menuItem1"));
    menuItem2 = menuItem1->addAction(tr("E&xit"));
    menuItem2->setObjectName(QStringLiteral("menuItem2"));
    connect(menuItem2, &QAction::triggered, this, &PictureForm::OnExit);

    PPanel = new Lodrex1::PicturePanel(questions, this);
    PPanel->setObjectName(QStringLiteral("PPanel"));
    PPanel->setAccessibleName(tr("Picture"));
    // The window's only control that takes the keyboard focus: it carries the zoom keys.
    PPanel->setFocusPolicy(Qt::StrongFocus);
    // The filter passes the panel's key releases to OnKeyUp, which lets the zoom keys reach the
    // Image menu.
    PPanel->installEventFilter(this);
    PPanel->setFit(FitType::FitWindow);
    setCentralWidget(PPanel);

    ViewMenu = new PicturePanelViewMenu(PPanel, this);
    mainMenu1->addMenu(ViewMenu); // after File: the bar reads File, Image

    SBar = statusBar();
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setFixedHeight(StatusBarHeight);
    SBar->setSizeGripEnabled(true);
    SBarText = new QLabel(SBar);
    SBarText->setObjectName(QStringLiteral("SBarText"));
    NameByValue(SBarText, tr("Path"));
    SBar->addWidget(SBarText, 1);

    // The designed size is the client area only, so the menu bar and status bar heights are added.
    // With a 25-pixel menu bar this gives 464 x (305 + 25 + 22) = 464 x 352.
    resize(DesignedClientSize + QSize(0, mainMenu1->sizeHint().height() + StatusBarHeight));
    // Stays the designed size when no stored size can be read.
    windowbounds = size();
}

PictureForm::PictureForm(Questions& questions, QImage windowImage, const QString& fullName,
                         const QString& name)
    : PictureForm(questions) {
    PPanel->setImage(std::move(windowImage));
    SBarText->setText(fullName);
    setWindowTitle(name);
}

PictureForm::PictureForm(Questions& questions, LodrexFileset& file)
    : PictureForm(questions, file.Picture(), file.FullName(), file.Name()) {}

void PictureForm::CloseAll() {
    // The list is taken before any window closes, so closing windows does not disturb the loop.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* form = qobject_cast<PictureForm*>(w))
            form->close();
    }
}

QString PictureForm::statusText() const {
    return SBarText->text();
}

void PictureForm::setVisible(bool visible) {
    // The settings are restored only while loading is still in progress, which is before the first
    // show, so the window appears at its stored size. Later show calls skip this step.
    if (visible && loadInProgress)
        RestoreSettings();
    QMainWindow::setVisible(visible);
    if (visible)
        PPanel->setFocus();
}

void PictureForm::RestoreSettings() {
    try {
        SettingsStore store;
        try {
            // A SettingTypeError from either read skips the restore, and the designed size stays.
            const int height = store.value(Settings::NewWindowH);
            const int width = store.value(Settings::NewWindowW);
            // The system places each new window; only the size is restored.
            windowbounds = WindowBounds(MinimumWindowSize).Restore(this, std::nullopt, {width, height}).size;
        } catch (const SettingTypeError&) {
            // The designed size stays.
        }
        try {
            // Maximised is added after the normal size is set, so un-maximising returns the window
            // to the stored size.
            if (store.find(Settings::NewWindow) == QStringLiteral("Maximized"))
                setWindowState(windowState() | Qt::WindowMaximized);
        } catch (const SettingTypeError&) {
        }
    } catch (const LodrexError& e) {
        qWarning() << "Picture window settings not read:" << e.message();
    }
    // Cleared even when reading fails, so OnResize starts saving from this point.
    loadInProgress = false;
}

void PictureForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // std::exchange returns the old value of shown, so a frame fit is requested only on the first
    // show.
    if (!std::exchange(shown, true))
        framePending = true;
    FitFrame();
}

void PictureForm::FitFrame() {
    // The size was fitted before the window manager framed the window, with a frame borrowed or
    // none; the frame it really got must fit the work area too. It is known after the window shows,
    // once the window manager has put the window in it (which moves the window).
    if (framePending && WindowBounds(MinimumWindowSize).RefitFramed(this, WindowBounds::CanPlaceWindows()))
        framePending = false;
}

void PictureForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // FitFrame runs on every move and resize until a refit succeeds; after that it does nothing.
    FitFrame();
}

void PictureForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    OnResize();
    FitFrame();
}

void PictureForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Some window managers report the new state after the resize that comes with it.
    if (event->type() == QEvent::WindowStateChange)
        OnResize();
}

void PictureForm::OnResize() {
    // Saving is skipped while loading, so the resizes caused by the restore itself do not
    // overwrite the stored values.
    if (loadInProgress)
        return;
    // Only a normal window updates the remembered size. A 600x400 window that is then maximised
    // still saves 600x400, with NewWindow set to Maximized.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        windowbounds = size();
    try {
        SettingsStore store;
        store.write(Settings::NewWindow,
                    isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
        store.write(Settings::NewWindowH, windowbounds.height());
        store.write(Settings::NewWindowW, windowbounds.width());
    } catch (const LodrexError& e) {
        qWarning() << "Picture window size not saved:" << e.message();
    }
}

void PictureForm::OnExit() {
    close();
}

bool PictureForm::eventFilter(QObject* watched, QEvent* event) {
    // Eats a key release only when OnKeyUp handled it; every other event goes on to the base
    // filter.
    if (watched == PPanel && event->type() == QEvent::KeyRelease && OnKeyUp(static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool PictureForm::OnKeyUp(QKeyEvent* event) {
    return ZoomKeyUp(*ViewMenu, event);
}

PictureForm* OpenNewWindow(QImage windowImage, const LodrexFileset& file, Questions& questions) {
    auto* form = new PictureForm(questions, std::move(windowImage), file.FullName(), file.Name());
    form->show();
    return form;
}

PictureForm* OpenNewWindow(LodrexFileset& file, Questions& questions) {
    // Decoding goes through the obtain function, so its failures are caught and reported in one
    // place.
    return OpenNewWindow(file, questions, [&file] { return file.Picture(); });
}

PictureForm* OpenNewWindow(const LodrexFileset& file, Questions& questions,
                           const std::function<QImage()>& obtain) {
    QImage picture;
    try {
        // Any exception leaves the picture null, and an obtain that returns a null image without
        // throwing gets the same message.
        picture = obtain();
    } catch (...) {
        // Any failure: gone, unreadable, not a picture, out of memory, the file set busy.
    }
    if (picture.isNull()) {
        questions.ask({PictureForm::tr("An error occurred loading image %1").arg(file.Name()),
                       PictureForm::tr("Error loading image"), Buttons::Ok, MessageIcon::Error,
                       Answer::None});
        return nullptr;
    }
    // The first overload constructs the window on the obtained picture and shows it.
    return OpenNewWindow(std::move(picture), file, questions);
}

} // namespace Lodrex
