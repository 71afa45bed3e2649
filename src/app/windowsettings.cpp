#include "windowsettings.h"

#include "form1.h"
#include "rename/pictureeditor.h"

#include "core/error.h"
#include "core/questions.h"
#include "settings/settingsstore.h"
#include "view/picturepanel.h"
#include "view/windowbounds.h"

#include <QComboBox>
#include <QFrame>
#include <QLocale>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QWindow>

namespace Lodrex {

namespace {

constexpr int MinimumWidth = 592;
constexpr int MinimumHeight = 337;
constexpr int MinimumFolderPane = 104;
constexpr int RightPaneReserve = 400;
constexpr int MinimumColumn = 20;

enum FontStyleBits { Bold = 1, Italic = 2, Underline = 4, Strikeout = 8 };

// Where the program cannot place windows, the stored position is left as it was, for the next
// session that can.
QRect boundsOf(const QWidget& window, const QRect& before) {
    return QRect(WindowBounds::CanPlaceWindows() ? window.pos() : before.topLeft(), window.size());
}

} // namespace

WindowSettings::WindowSettings(Form1& window, PictureEditor& editor, Questions& questions)
    : window(window)
    , editor(editor)
    , questions(questions)
    , layoutSettleTimer(new QTimer(this)) {
    // A window manager maximizes the window within moments of its showing; after this the layout
    // stays as the user leaves it.
    layoutSettleTimer->setSingleShot(true);
    layoutSettleTimer->setInterval(3000);
    connect(layoutSettleTimer, &QTimer::timeout, this, &WindowSettings::EndLayoutSettling);
    windowbounds = QRect(window.pos(), window.size());
}

void WindowSettings::RestoreSettings() {
    const Form1::Controls& c = window.controls();
    if (settingsRestored)
        return;
    settingsRestored = true;
    SettingsStore store(SettingsStore::IfUnreadable::OpenEmpty);
    if (const LodrexError* error = store.readError()) {
        // This run keeps the defaults and never saves them over settings it could not read.
        settingsUnreadable = true;
        questions.ask({error->userText() +
                           QStringLiteral("\nLodrex starts with its default settings and leaves the stored "
                                          "ones as they are."),
                       QStringLiteral("Settings Not Read"), Buttons::Ok, MessageIcon::Warning, Answer::None});
    }

    // The window's bounds, as one block.
    try {
        const int X = store.value(Settings::X), Y = store.value(Settings::Y);
        const int H = store.value(Settings::H), W = store.value(Settings::W);
        const QRect area = WindowBounds::WorkArea();
        int width = std::min(std::max(W, MinimumWidth), area.width());
        int height = std::min(std::max(H, MinimumHeight), area.height());
        int x = std::max(X, 0), y = std::max(Y, 0);
        if (x + width > area.x() + area.width())
            x -= x + width - (area.x() + area.width());
        if (y + height > area.y() + area.height())
            y -= y + height - (area.y() + area.height());
        // The position is the window's outer corner on the desktop, the size its inside; the frame is
        // fitted into the work area too once the window manager has put it on.
        if (WindowBounds::CanPlaceWindows())
            window.move(x, y);
        window.resize(width, height);
        windowbounds = QRect(x, y, width, height);
        frameClampPending = true;
    } catch (const SettingTypeError&) {
        // The designed bounds stay.
    }

    try {
        if (const std::optional<QString> folder = store.find(Settings::Folder))
            folderBrowserStart = *folder;
    } catch (const SettingTypeError&) {
    }

    try {
        const QString fit = store.value(Settings::Fit);
        if (fit == QLatin1String("Full"))
            c.pnlPic->setFit(FitType::FullSize);
        else if (fit == QLatin1String("Width"))
            c.pnlPic->setFit(FitType::FitWidth);
        else if (fit == QLatin1String("Height"))
            c.pnlPic->setFit(FitType::FitHeight);
    } catch (const SettingTypeError&) {
    }

    // The comment font, only when all three values are there; anything odd keeps the designed font.
    try {
        const auto family = store.find(Settings::Font);
        const auto size = store.find(Settings::FontSize);
        const auto style = store.find(Settings::FontStyle);
        if (family && size && style) {
            bool ok = false;
            const double points = QLocale::system().toDouble(*size, &ok);
            if (ok && points > 0) {
                QFont font(*family);
                font.setPointSizeF(points);
                font.setBold(*style & Bold);
                font.setItalic(*style & Italic);
                font.setUnderline(*style & Underline);
                font.setStrikeOut(*style & Strikeout);
                c.tbxInfo->setFont(font);
            }
        }
    } catch (const SettingTypeError&) {
    }

    try {
        if (store.value(Settings::Window) == QLatin1String("Maximized"))
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
    } catch (const SettingTypeError&) {
    }

    // Splitters and columns depend on the size the window finally has.
    pendingLayout = true;
    if (window.isVisible())
        RestoreLayout();

    try {
        c.lbxPictures->setDetails(store.value(Settings::View) == QLatin1String("Details"));
    } catch (const SettingTypeError&) {
        c.lbxPictures->setDetails(false);
    }

    editor.SetTbxInfoSize();

    try {
        c.tbxNewname->clear();
        c.tbxNewname->addItems(store.readHistory(Settings::NameHistory));
        c.tbxNewname->setCurrentIndex(-1);
    } catch (const SettingTypeError&) {
        // A history entry of the wrong type ends the history there.
    }
}

void WindowSettings::RestoreLayout() {
    if (!pendingLayout)
        return;
    pendingLayout = false;
    SettingsStore store(SettingsStore::IfUnreadable::OpenEmpty);
    try {
        storedLayout.split = store.value(Settings::Split);
        storedLayout.ySplit = store.value(Settings::YSplit);
    } catch (const SettingTypeError&) {
        // A Split read before the error still counts, as when the block was applied value by value.
        storedLayout.ySplit.reset();
    }
    try {
        const Settings::IntSetting* keys[ColumnCount] = {&Settings::Col0, &Settings::Col1, &Settings::Col2,
                                                         &Settings::Col3};
        QList<int> widths;
        for (const Settings::IntSetting* key : keys)
            widths.append(store.value(*key));
        storedLayout.columns = widths;
    } catch (const SettingTypeError&) {
        storedLayout.columns.reset();
    }
    ApplyLayout();
    // On a desktop the window manager maximizes the window after it first shows: the layout is
    // fitted again to each size the window takes while it settles, so that it ends up clamped to the
    // maximized size, not to the normal one it showed with.
    if (window.windowState() & Qt::WindowMaximized) {
        layoutSettling = true;
        layoutSettleTimer->start();
    }
}

void WindowSettings::ApplyLayout() {
    const Form1::Controls& c = window.controls();
    const int windowWidth = window.width();
    const int minimum = c.pnlText->minimumHeight();

    if (storedLayout.split) {
        const int pane =
            std::min(std::max(*storedLayout.split, MinimumFolderPane), windowWidth - RightPaneReserve);
        const int total = c.pnlMain->width() - c.pnlMain->handleWidth();
        c.pnlMain->setSizes({pane, std::max(0, total - pane)});
    }
    // The default is four times the splitter's designed minimum: the comment font's real minimum is
    // set after the splitters in a restore, although here the splitters wait for the window's size.
    const int cySplit = storedLayout.ySplit
                            ? std::min(std::max(*storedLayout.ySplit, minimum), c.pnlPicInfo->height() / 2)
                            : Settings::YSplit.defaultValue;
    editor.setCommentSplit(cySplit);

    // The comment panel starts collapsed; a picture with a comment, or the box being typed in, opens
    // it to cySplit.
    const int height = editor.HaveCommentText() || c.tbxInfo->hasFocus() ? cySplit : minimum;
    const int total = c.pnlPicInfo->height() - c.pnlPicInfo->handleWidth();
    c.pnlPicInfo->setSizes({std::max(0, total - height), height});

    if (storedLayout.columns) {
        for (int column = 0; column < ColumnCount; ++column)
            c.lbxPictures->setColumnWidth(
                column, std::min(std::max(storedLayout.columns->at(column), MinimumColumn), windowWidth));
    }
}

void WindowSettings::EndLayoutSettling() {
    layoutSettling = false;
    layoutSettleTimer->stop();
}

void WindowSettings::ClampFrameToWorkArea() {
    // The stored size is clamped as the window's inside before it shows; only once the window
    // manager has framed the window is the frame known, and the frame is what must fit.
    if (!frameClampPending || window.windowState() != Qt::WindowNoState || !window.isVisible() ||
        !window.windowHandle())
        return;
    const QMargins frame = window.windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    frameClampPending = false;
    const QRect area = WindowBounds::WorkArea();
    const int frameWidth = window.width() + frame.left() + frame.right();
    const int frameHeight = window.height() + frame.top() + frame.bottom();
    const int insideWidth = window.width() - std::max(0, frameWidth - area.width());
    const int insideHeight = window.height() - std::max(0, frameHeight - area.height());
    const int fittedWidth = std::min(frameWidth, area.width()),
              fittedHeight = std::min(frameHeight, area.height());
    const QPoint corner = window.pos();
    const int x = std::max(area.x(), std::min(corner.x(), area.x() + area.width() - fittedWidth));
    const int y = std::max(area.y(), std::min(corner.y(), area.y() + area.height() - fittedHeight));
    if (QSize(insideWidth, insideHeight) != window.size())
        window.resize(insideWidth, insideHeight);
    if (QPoint(x, y) != corner && WindowBounds::CanPlaceWindows())
        window.move(x, y);
}

void WindowSettings::OnShow() {
    RestoreLayout();
    ClampFrameToWorkArea();
}

bool WindowSettings::SaveSettings() {
    const Form1::Controls& c = window.controls();
    if (!window.CheckAndSave())
        return false;
    if (settingsUnreadable)
        return true;
    try {
        SettingsStore store;
        store.write(Settings::Window,
                    window.isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
        store.write(Settings::X, windowbounds.x());
        store.write(Settings::Y, windowbounds.y());
        store.write(Settings::H, windowbounds.height());
        store.write(Settings::W, windowbounds.width());
        store.write(Settings::Col0, c.lbxPictures->columnWidth(Filename));
        store.write(Settings::Col1, c.lbxPictures->columnWidth(Size));
        store.write(Settings::Col2, c.lbxPictures->columnWidth(Modified));
        store.write(Settings::Col3, c.lbxPictures->columnWidth(Date));
        store.write(Settings::Split, c.pnlDir->width());
        store.write(Settings::YSplit, editor.commentSplit());
        store.write(Settings::Folder, folderBrowserStart);
        static const char* const fits[] = {"Full", "Fit", "Width", "Height"};
        store.write(Settings::Fit, QLatin1String(fits[int(c.pnlPic->Fit())]));
        const QFont font = c.tbxInfo->font();
        store.write(Settings::Font, font.family());
        store.write(Settings::FontSize, QLocale::system().toString(font.pointSizeF()));
        store.write(Settings::FontStyle, (font.bold() ? Bold : 0) | (font.italic() ? Italic : 0) |
                                             (font.underline() ? Underline : 0) |
                                             (font.strikeOut() ? Strikeout : 0));
        store.write(Settings::View,
                    c.lbxPictures->isDetails() ? QStringLiteral("Details") : QStringLiteral("Thumbnail"));
        QStringList names;
        for (int i = 0; i < c.tbxNewname->count(); ++i)
            names.append(c.tbxNewname->itemText(i));
        store.writeHistory(Settings::NameHistory, names);
        store.sync();
    } catch (const LodrexError& e) {
        // The window still closes: its settings are not worth keeping the user from quitting.
        questions.ask({QStringLiteral("The settings could not be saved.\n") + e.userText(),
                       QStringLiteral("Error"), Buttons::Ok, MessageIcon::Error, Answer::None});
    }
    return true;
}

void WindowSettings::OnFormResize() {
    if (window.windowState() == Qt::WindowNoState && window.isVisible())
        windowbounds = boundsOf(window, windowbounds);
    if (layoutSettling)
        ApplyLayout();
    ClampFrameToWorkArea();
}

void WindowSettings::OnFormMove() {
    if (window.windowState() == Qt::WindowNoState && window.isVisible())
        windowbounds = boundsOf(window, windowbounds);
    ClampFrameToWorkArea();
}

void WindowSettings::OnSplitter2Move() {
    const Form1::Controls& c = window.controls();
    // The user has taken over the layout.
    EndLayoutSettling();
    if (editor.HaveCommentText())
        editor.setCommentSplit(c.pnlText->height());
}

} // namespace Lodrex
