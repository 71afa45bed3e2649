#pragma once

#include "picturelist.h"

#include <QObject>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;

namespace Lodrex {

class LodrexDirectory;
class LodrexFileset;

// What the main window's collaborators share about browsing: the picture list, the current folder,
// the current picture (its list entry and file set), and the small rules every command that changes
// them follows. The current picture changes only through setCurrent and clearCurrent.
class BrowseContext : public QObject {
    Q_OBJECT
public:
    // The controls the shared rules show their results in.
    struct Widgets {
        PictureList* lbxPictures;
        QComboBox* tbxNewname;
        QLabel* ItemCount;
        QLabel* statusBarCurrentStatus;
    };
    explicit BrowseContext(Widgets widgets, QObject* parent = nullptr);

    PictureList& list() const { return *w.lbxPictures; }
    PictureListModel& model() const { return *w.lbxPictures->model(); }

    const std::shared_ptr<LodrexDirectory>& folder() const { return currentdirectory; }
    // Every folder opened is a new object, except on Refresh, which keeps the folder's identity.
    void setFolder(std::shared_ptr<LodrexDirectory> folder);

    const PictureItemPtr& currentItem() const { return CurrentItem; }
    const std::shared_ptr<LodrexFileset>& currentFile() const { return CurrentFile; }
    void setCurrent(const PictureItemPtr& item);
    // Leaves no current picture: the picture, its boxes and the status bar are emptied.
    void clearCurrent();
    // The row of the current picture, -1 when it is not in the list.
    int CurrentIndex() const;
    // The file set of the entry after the selected one, for the look-ahead; none at the end.
    std::shared_ptr<LodrexFileset> fileAfterSelected() const;

    // Fills the list with a folder's entries; the picture count follows.
    void setItems(std::vector<PictureItemPtr> items);
    // Takes an entry out of the list. A current picture's selection moves to the entry before it.
    void removeItem(PictureItemPtr item);
    // After entries were taken out with the selection: the first picture left is selected, or with
    // none left, no picture is current.
    void selectAfterRemoval();

    // The entry shows its file set's name as it is now (after a rename).
    void UpdateList(int index, const LodrexFileset& file);
    // The current picture's name box and status show its name as it is now.
    void showCurrentName();
    void showStatus(const QString& text);

    // Selects the picture delta entries on, stopping at either end of the list; nothing without a
    // selection.
    void step(int delta);
    // The new-name box takes the focus with its text selected, ready for typing.
    void focusNewName();

Q_SIGNALS:
    void folderChanged();
    // Another picture is current (or none).
    void currentChanged();
    // The picture is to be emptied from the window: no picture is current now.
    void pictureCleared();

private:
    void showCount();

    Widgets w;
    std::shared_ptr<LodrexDirectory> currentdirectory;
    std::shared_ptr<LodrexFileset> CurrentFile;
    PictureItemPtr CurrentItem;
};

} // namespace Lodrex
