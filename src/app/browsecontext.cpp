/*
 * Holds the browsing state shared by the main window's parts: the open folder, the current list
 * entry and its file set. The list and model are reached through the widgets passed in. setCurrent
 * sets the entry and its file together, so the two always describe the same picture, and it
 * signals only on a real change. Removal, stepping and renaming all go through the list's
 * selection and the model's rows.
 */
#include "browsecontext.h"

#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace Lodrex {

BrowseContext::BrowseContext(Widgets widgets, QObject* parent)
    : QObject(parent)
    , w(widgets) {}

// folderChanged is emitted on every call, even when the same folder object is set again.
void BrowseContext::setFolder(std::shared_ptr<LodrexDirectory> folder) {
    currentdirectory = std::move(folder);
    Q_EMIT folderChanged();
}

// Entries are compared by pointer identity. Setting the same entry again emits nothing; a null
// entry leaves a null file.
void BrowseContext::setCurrent(const PictureItemPtr& item) {
    if (item == CurrentItem)
        return;
    CurrentItem = item;
    CurrentFile = item ? item->file : nullptr;
    Q_EMIT currentChanged();
}

// currentChanged fires only if some entry was current, but pictureCleared always fires.
void BrowseContext::clearCurrent() {
    setCurrent(nullptr);
    Q_EMIT pictureCleared();
}

int BrowseContext::CurrentIndex() const {
    return CurrentItem ? model().rowOf(CurrentItem.get()) : -1;
}

// With 5 entries and selection 3, this returns entry 4's file. Selection 4 (the last entry) or no
// selection (-1) gives nullptr.
std::shared_ptr<LodrexFileset> BrowseContext::fileAfterSelected() const {
    const int selected = list().selectedIndex();
    return selected >= 0 && selected < list().count() - 1 ? list().item(selected + 1)->file : nullptr;
}

void BrowseContext::setItems(std::vector<PictureItemPtr> items) {
    model().setItems(std::move(items));
    showCount();
}

// The selection moves before the row is removed, and only if the removed entry is current. At row
// 0 the selection stays put; selectAfterRemoval then handles what is left.
void BrowseContext::removeItem(PictureItemPtr item) {
    const int selected = list().selectedIndex();
    if (selected > 0 && item == CurrentItem)
        list().select(selected - 1);
    if (const int row = model().rowOf(item.get()); row >= 0)
        model().removeItem(row);
    showCount();
}

// Acts only when nothing is selected.
void BrowseContext::selectAfterRemoval() {
    if (list().selectedIndex() >= 0)
        return;
    if (list().count() > 0)
        list().select(0);
    else
        clearCurrent();
}

void BrowseContext::showCount() {
    const int count = list().count();
    w.ItemCount->setText(tr("%n Image(s)", nullptr, count));
}

// An index outside the list is ignored.
void BrowseContext::UpdateList(int index, const LodrexFileset& file) {
    if (index < 0 || index >= list().count())
        return;
    list().item(index)->text = file.Name();
    model().itemChanged(index);
}

void BrowseContext::showCurrentName() {
    if (!CurrentFile)
        return;
    const QString name = CurrentFile->Name();
    w.tbxNewname->setEditText(BaseName(name));
    showStatus(name);
}

void BrowseContext::showStatus(const QString& text) {
    w.statusBarCurrentStatus->setText(text);
}

// An out-of-range target is ignored rather than clamped; for example, selection 0 with delta -1
// does nothing.
void BrowseContext::step(int delta) {
    const int selected = list().selectedIndex();
    if (selected < 0)
        return;
    const int row = selected + delta;
    if (row >= 0 && row < list().count())
        list().select(row);
}

void BrowseContext::focusNewName() {
    w.tbxNewname->setFocus();
    w.tbxNewname->lineEdit()->selectAll();
}

} // namespace Lodrex
