#include "keyrouter.h"

#include "browsecontext.h"
#include "core/error.h"
#include "folderbrowser.h"
#include "view/picturepanelviewmenu.h"

#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

namespace Lodrex {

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

KeyRouter::KeyRouter(Widgets widgets, BrowseContext& context, FolderBrowser& folders,
                     PicturePanelViewMenu& imageMenu, QObject* parent)
    : QObject(parent)
    , w(widgets)
    , context(context)
    , folders(folders)
    , imageMenu(imageMenu) {}

void KeyRouter::watch(std::initializer_list<QObject*> controls) {
    for (QObject* control : controls)
        control->installEventFilter(this);
}

void KeyRouter::RememberKeyDown(const QKeyEvent* event) {
    keysDown.insert(event->key(), event->modifiers() & ~Qt::KeypadModifier);
}

bool KeyRouter::keyPress(const QKeyEvent* event) {
    RememberKeyDown(event);
    // The window's accept and cancel buttons: Enter anywhere (the comment box keeps its line breaks,
    // it never passes Enter on) and Escape.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && w.btnOK->isEnabled()) {
        w.btnOK->click();
        return true;
    }
    if (event->key() == Qt::Key_Escape && w.btnCancel->isEnabled()) {
        w.btnCancel->click();
        return true;
    }
    return false;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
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
    return QObject::eventFilter(watched, event);
}

bool KeyRouter::OnKeyUp(const QKeyEvent* event, const QObject* source) {
    if (event->isAutoRepeat())
        return false;
    const int key = event->key();
    // The combination is the one held when the key went down: people often let go of Alt a moment
    // before the arrow key, and the release alone would then read as a plain arrow.
    const auto mods = keysDown.contains(key) ? keysDown.take(key) : event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Left:
            if (w.btnPrev->isEnabled())
                folders.OnClickPrev();
            return true;
        case Qt::Key_Right:
            if (w.btnNext->isEnabled())
                folders.OnClickNext();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (context.list().selectedIndex() < 0)
                return true;
            context.step(key == Qt::Key_Up ? -1 : 1);
            if (source != w.lbxPictures->detailsView() && source != w.lbxPictures->iconView())
                context.focusNewName();
            return true;
        default:
            return false;
        }
    }
    if (ZoomKeyUp(imageMenu, key, mods))
        return true;
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) &&
        (key == Qt::Key_1 || key == Qt::Key_Exclam))
        throw ApplicationException(QStringLiteral("Test exception for bug reporting"));
    return false;
}

} // namespace Lodrex
