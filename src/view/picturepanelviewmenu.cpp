/*
 * Builds a picture panel's Image menu and its context menu from two tables, so each zoom or fit
 * command gets an item in both menus that carries its factor or fit rule in its data, and one
 * handler per kind reads that data back. Turn items carry a direction value the same way. Opening
 * either menu, or pressing one of its shortcuts, first runs the enable rules and refreshes the
 * check marks from the panel. The panel's FitChanged signal keeps all eight fit items checked on
 * the current rule. The free ZoomKeyUp functions let a window map released Ctrl+Plus and
 * Ctrl+Minus onto the x 1.25 and x 0.8 items.
 */
#include "view/picturepanelviewmenu.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QShortcut>

namespace Lodrex {

namespace {

using Menu = PicturePanelViewMenu;

// One zoom command: its item in the Image menu's Zoom submenu and in the context menu, in the order
// of the context menu.
struct ZoomItem {
    // The member of the menu that the constructor stores the new Image menu item in, through
    // this->*menuField.
    QAction* Menu::*menuField;
    const char* menuName;
    const char* menuText;
    const char* contextName;
    const char* contextText;
    // Kept in the item's data and passed to the panel's Zoom or ZoomAroundPress; 0.0 resets to the
    // fit.
    double factor;
};

// The order must match contextZoom in the constructor, which pairs each entry by index with a
// context menu field; reordering one without the other binds items to the wrong fields.
const ZoomItem ZoomItems[] = {
    {&Menu::mZoomReset, "mZoomReset", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Reset"),
     "cmResetZoom", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Reset Zoom"), 0.0},
    {&Menu::mZoomX4, "mZoomX4", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 4"), "cmZoomX4",
     QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 4"), 4.0},
    {&Menu::mZoomX2, "mZoomX2", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 2"), "cmZoomX2",
     QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 2"), 2.0},
    {&Menu::mZoomX125, "mZoomX125", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 1.25   Ctrl+Plus"),
     "cmZoomX125", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 1.25"), 1.25},
    {&Menu::mZoomX08, "mZoomX08", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 0.8     Ctrl+Minus"),
     "cmZoomX08", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 0.8"), 0.8},
    {&Menu::mZoomX05, "mZoomX05", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 0.5"), "cmZoomX05",
     QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 0.5"), 0.5},
    {&Menu::mZoomX025, "mZoomX025", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 0.25"), "cmZoomX025",
     QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "x 0.25"), 0.25},
};

// A fit rule's item in the Image menu and in the context menu; the fit is kept in the item's data
// as an int and read back by ShowFit and ChangeFit.
struct FitItem {
    QAction* Menu::*menuField;
    const char* menuName;
    const char* menuText;
    const char* contextName;
    const char* contextText;
    FitType fit;
};

// Index-matched with contextFit in the constructor, like ZoomItems with contextZoom.
const FitItem FitItems[] = {
    {&Menu::menuItemFull, "menuItemFull", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "&Full Size"),
     "cmFull", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Full Size"), FitType::FullSize},
    {&Menu::menuItemFit, "menuItemFit", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Fit to &Window"),
     "cmFit", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Fit to Window"), FitType::FitWindow},
    {&Menu::menuItemWidth, "menuItemWidth", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Fit W&idth"),
     "cmWidth", QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Fit Width"), FitType::FitWidth},
    {&Menu::menuItemHeight, "menuItemHeight",
     QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Fit &Height"), "cmHeight",
     QT_TRANSLATE_NOOP("Lodrex::PicturePanelViewMenu", "Fit Height"), FitType::FitHeight},
};

// Which way an item turns the picture, kept in the item's data.
constexpr int TurnClockwise = 1;
// Rotate compares only against TurnClockwise, so any other value turns counter-clockwise.
constexpr int TurnCounterClockwise = -1;

QAction* addNamedItem(QMenu* menu, const char* name, const QString& text) {
    QAction* item = menu->addAction(text);
    item->setObjectName(QLatin1String(name));
    return item;
}

QAction* addNamedSeparator(QMenu* menu, const char* name) {
    QAction* item = menu->addSeparator();
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

// With no parent given, the panel owns the menu, so the menu is destroyed with the panel.
PicturePanelViewMenu::PicturePanelViewMenu(Lodrex1::PicturePanel* pnlPic, QWidget* parent)
    : QMenu(tr("&Image"), parent ? parent : pnlPic)
    , pnlPic(pnlPic) {
    setObjectName(QStringLiteral("ImageMenu"));
    connect(this, &QMenu::aboutToShow, this, &PicturePanelViewMenu::OnViewMenuPopup);

    RotateLeft = addNamedItem(this, "RotateLeft", tr("Rotate &Left"));
    RotateRight = addNamedItem(this, "RotateRight", tr("Rotate &Right"));
    RotateLeft->setData(TurnCounterClockwise);
    RotateRight->setData(TurnClockwise);
    // Called after the items exist, since AddShortcut appends the key name to the item's current
    // text.
    AddShortcut(RotateLeft, QKeySequence(Qt::CTRL | Qt::Key_L));
    AddShortcut(RotateRight, QKeySequence(Qt::CTRL | Qt::Key_R));
    menuItem5 = addNamedSeparator(this, "menuItem5");
    // An action group is exclusive by default, so checking one fit item unchecks the other three
    // in this menu.
    auto* fitGroup = new QActionGroup(this);
    for (const FitItem& f : FitItems) {
        QAction* item = addNamedItem(this, f.menuName, tr(f.menuText));
        item->setCheckable(true);
        item->setData(int(f.fit));
        fitGroup->addAction(item);
        this->*f.menuField = item;
    }
    menuItem9 = addNamedSeparator(this, "menuItem9");
    mZoom = addMenu(tr("Zoom"));
    mZoom->setObjectName(QStringLiteral("mZoom"));
    connect(mZoom, &QMenu::aboutToShow, this, &PicturePanelViewMenu::OnZoomPopup);
    for (const ZoomItem& z : ZoomItems)
        (this->*z.menuField = addNamedItem(mZoom, z.menuName, tr(z.menuText)))->setData(z.factor);

    // Parented to the panel and handed to it at the end, so the panel pops it up on a right click.
    menuPicture = new QMenu(pnlPic);
    menuPicture->setObjectName(QStringLiteral("menuPicture"));
    connect(menuPicture, &QMenu::aboutToShow, this, &PicturePanelViewMenu::OnContextPopup);
    QAction** contextZoom[] = {&cmResetZoom, &cmZoomX4,  &cmZoomX2,  &cmZoomX125,
                               &cmZoomX08,   &cmZoomX05, &cmZoomX025};
    for (std::size_t i = 0; i < std::size(ZoomItems); ++i)
        (*contextZoom[i] = addNamedItem(menuPicture, ZoomItems[i].contextName, tr(ZoomItems[i].contextText)))
            ->setData(ZoomItems[i].factor);
    addNamedSeparator(menuPicture, "menuItem8");
    cmRotateLeft = addNamedItem(menuPicture, "cmRotateLeft", tr("Rotate Left"));
    cmRotateRight = addNamedItem(menuPicture, "cmRotateRight", tr("Rotate Right"));
    cmRotateLeft->setData(TurnCounterClockwise);
    cmRotateRight->setData(TurnClockwise);
    addNamedSeparator(menuPicture, "menuItem11");
    QAction** contextFit[] = {&cmFull, &cmFit, &cmWidth, &cmHeight};
    // A second group keeps the context fit items exclusive among themselves; ShowFit keeps both
    // groups on the same rule.
    auto* contextFitGroup = new QActionGroup(menuPicture);
    for (std::size_t i = 0; i < std::size(FitItems); ++i) {
        QAction* item = addNamedItem(menuPicture, FitItems[i].contextName, tr(FitItems[i].contextText));
        item->setCheckable(true);
        item->setData(int(FitItems[i].fit));
        contextFitGroup->addAction(item);
        *contextFit[i] = item;
    }

    // Items of both menus share one handler, which tells them apart by their parent menu.
    for (QAction* item : {mZoomReset, mZoomX4, mZoomX2, mZoomX125, mZoomX08, mZoomX05, mZoomX025, cmResetZoom,
                          cmZoomX4, cmZoomX2, cmZoomX125, cmZoomX08, cmZoomX05, cmZoomX025})
        connect(item, &QAction::triggered, this, [this, item] { ContextZoom(item); });
    for (QAction* item : {RotateLeft, RotateRight, cmRotateLeft, cmRotateRight})
        connect(item, &QAction::triggered, this, [this, item] { Rotate(item); });
    for (QAction* item :
         {menuItemFull, menuItemFit, menuItemWidth, menuItemHeight, cmFull, cmFit, cmWidth, cmHeight})
        connect(item, &QAction::triggered, this, [this, item] { ChangeFit(item); });

    // Starting check marks only; ShowFit sets them from the panel's actual rule whenever a menu
    // opens or the fit changes.
    menuItemFit->setChecked(true);
    cmFit->setChecked(true);
    connect(pnlPic, &Lodrex1::PicturePanel::FitChanged, this, &PicturePanelViewMenu::ShowFit);
    pnlPic->setContextMenu(menuPicture);
}

void PicturePanelViewMenu::AddShortcut(QAction* item, const QKeySequence& key) {
    // Shown after a tab, where menus line key names up; the key itself is a shortcut of the panel's
    // window, so that the enable rules run before the item acts.
    item->setText(item->text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
    // A window shortcut fires while any widget of the panel's window has focus, not only the
    // panel.
    auto* shortcut = new QShortcut(key, pnlPic);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, item] {
        // The menu may not have opened since the picture changed, so the enable rules run first;
        // without a picture the item stays disabled and nothing happens.
        OnViewMenuPopup();
        if (item->isEnabled())
            item->trigger();
    });
}

// Turns, fit rules and the whole Zoom submenu are enabled only while the panel holds a picture.
void PicturePanelViewMenu::OnViewMenuPopup() {
    const bool p = pnlPic->HaveImage();
    for (QAction* item : {RotateLeft, RotateRight, menuItemFull, menuItemFit, menuItemWidth, menuItemHeight})
        item->setEnabled(p);
    mZoom->menuAction()->setEnabled(p);
    ShowFit(pnlPic->Fit());
}

// Reset is offered only while a zoom is in effect, since otherwise the view is already at the fit.
void PicturePanelViewMenu::OnZoomPopup() {
    mZoomReset->setEnabled(pnlPic->Zooming());
}

void PicturePanelViewMenu::OnContextPopup() {
    cmResetZoom->setEnabled(pnlPic->Zooming());
    ShowFit(pnlPic->Fit());
}

void PicturePanelViewMenu::ShowFit(FitType fit) {
    for (QAction* item :
         {menuItemFull, menuItemFit, menuItemWidth, menuItemHeight, cmFull, cmFit, cmWidth, cmHeight})
        item->setChecked(FitType(item->data().toInt()) == fit);
}

// addAction parents each item to the menu it was added to, so the parent tells which menu the item
// came from. Context menu items zoom around the right click that opened the menu; Image menu items
// zoom around the view's centre.
void PicturePanelViewMenu::ContextZoom(QAction* item) {
    const double factor = item->data().toDouble();
    // The context menu opened on a right click, which set the zoom centre.
    if (item->parent() == menuPicture)
        pnlPic->ZoomAroundPress(factor);
    else
        pnlPic->Zoom(factor);
}

void PicturePanelViewMenu::Rotate(QAction* item) {
    pnlPic->Rotate(item->data().toInt() == TurnClockwise ? QuarterTurn::Clockwise
                                                         : QuarterTurn::CounterClockwise);
}

void PicturePanelViewMenu::ChangeFit(QAction* item) {
    pnlPic->setFit(FitType(item->data().toInt()));
}

// Ctrl must be the only modifier apart from the keypad flag, so Ctrl+Shift+Plus does not count.
// Key_Equal also counts for the key that carries both plus and equals. trigger() runs the item
// even while it is disabled.
bool ZoomKeyUp(PicturePanelViewMenu& menu, int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        menu.mZoomX125->trigger();
        return true;
    case Qt::Key_Minus:
        menu.mZoomX08->trigger();
        return true;
    default:
        return false;
    }
}

// Auto-repeated releases are skipped, so holding a zoom key down zooms only once.
bool ZoomKeyUp(PicturePanelViewMenu& menu, const QKeyEvent* event) {
    if (event->isAutoRepeat())
        return false;
    return ZoomKeyUp(menu, event->key(), event->modifiers());
}

} // namespace Lodrex
