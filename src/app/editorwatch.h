#pragma once

#include <QObject>
#include <memory>

class QTimer;
class QWidget;

namespace Lodrex {

class BrowseContext;
class FileWatch;
class LodrexFileset;
class PictureBrowser;
class PictureLoader;
class Questions;

// The external editor: starts it on the current picture, and shows the picture again whenever the
// editor saves it, for as long as the picture stays current. A save check, a cleared picture or
// another current picture ends the watch.
class EditorWatch : public QObject {
    Q_OBJECT
public:
    // dialogOwner owns the Choose Editor dialog.
    EditorWatch(BrowseContext& context, PictureLoader& loader, PictureBrowser& pictures, Questions& questions,
                QWidget* dialogOwner, QObject* parent = nullptr);
    // The reload of an edited picture is called off and the watch stopped.
    ~EditorWatch() override;

    // The watch is set up first, so that no save of the editor goes unnoticed.
    void OnEditPhotoClick();
    void OnConfigureEditorClick();

    // Reloads the current picture whenever its file is saved.
    void WatchCurrentFile();
    void DisableFSWatch();
    void OnWatchedFileChanged();
    // Reloads the current picture once an editor has finished writing it.
    void ReloadWatchedPicture();
    bool reloadPending() const; // an edited picture waits to be shown again

private:
    BrowseContext& context;
    PictureLoader& loader;
    PictureBrowser& pictures;
    Questions& questions;
    QWidget* dialogOwner;
    std::unique_ptr<FileWatch> fsWatch;
    // The picture fsWatch watches: the only one its reload may show again.
    std::weak_ptr<LodrexFileset> watchedFile;
    // An editor writes in several steps; the reload of its picture waits for it to finish.
    QTimer* reloadTimer;
};

} // namespace Lodrex
