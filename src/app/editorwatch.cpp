#include "editorwatch.h"

#include "browsecontext.h"
#include "core/error.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/filewatch.h"
#include "files/lodrexfileset.h"
#include "picturebrowser.h"
#include "pictureloader.h"
#include "view/configedit.h"
#include "view/externaleditor.h"

#include <QTimer>

namespace Lodrex {

EditorWatch::EditorWatch(BrowseContext& context, PictureLoader& loader, PictureBrowser& pictures,
                         Questions& questions, QWidget* dialogOwner, QObject* parent)
    : QObject(parent)
    , context(context)
    , loader(loader)
    , pictures(pictures)
    , questions(questions)
    , dialogOwner(dialogOwner)
    , reloadTimer(new QTimer(this)) {
    reloadTimer->setSingleShot(true);
    reloadTimer->setInterval(1000);
    connect(reloadTimer, &QTimer::timeout, this, &EditorWatch::ReloadWatchedPicture);
    connect(&context, &BrowseContext::currentChanged, this, &EditorWatch::DisableFSWatch);
    connect(&context, &BrowseContext::pictureCleared, this, &EditorWatch::DisableFSWatch);
}

EditorWatch::~EditorWatch() {
    reloadTimer->stop();
    DisableFSWatch();
}

void EditorWatch::OnEditPhotoClick() {
    const std::shared_ptr<LodrexFileset> file = context.currentFile();
    if (!file)
        return;
    WatchCurrentFile();
    StartEditor(file->FullName(), questions);
}

void EditorWatch::OnConfigureEditorClick() {
    ConfigEdit(questions, dialogOwner).exec();
}

void EditorWatch::WatchCurrentFile() {
    DisableFSWatch();
    const std::shared_ptr<LodrexFileset> file = context.currentFile();
    if (!file)
        return;
    fsWatch = std::make_unique<FileWatch>(file->FullName());
    watchedFile = file;
    connect(fsWatch.get(), &FileWatch::changed, this, &EditorWatch::OnWatchedFileChanged);
}

void EditorWatch::DisableFSWatch() {
    if (fsWatch)
        fsWatch->stop();
    // A reload still waiting for the editor to finish belongs to the picture being left: shown after
    // the user moved on, it would show that picture's file in another's place and reset its boxes.
    // What was read of the old file does not hold when the picture is shown again, though.
    if (reloadTimer->isActive()) {
        reloadTimer->stop();
        if (const std::shared_ptr<LodrexFileset> left = watchedFile.lock())
            left->ForgetPropertyItems();
    }
    watchedFile.reset();
}

bool EditorWatch::reloadPending() const {
    return reloadTimer->isActive();
}

void EditorWatch::OnWatchedFileChanged() {
    // The reload waits a second for the editor to finish, without holding up the window meanwhile;
    // reports within that second are taken in by the same reload.
    if (!reloadTimer->isActive())
        reloadTimer->start();
}

void EditorWatch::ReloadWatchedPicture() {
    const std::shared_ptr<LodrexFileset> file = watchedFile.lock();
    const PictureItemPtr item = context.currentItem();
    if (!file || file != context.currentFile() || !item)
        return; // the picture was left, perhaps for a folder without pictures
    // Nothing read from the file before it was rewritten holds: not a decode under way or cached,
    // nor its orientation and date taken.
    try {
        loader.forget(file);
    } catch (const LodrexError&) {
        // A lock not had in time: the load below reports it.
    }
    file->ForgetPropertyItems();
    // The editor changed the pixels; the name and comment the user is typing stay as typed, and the
    // save check still offers them when the picture is left.
    pictures.LoadPicture(file, item, PictureBrowser::TypedText::Keep);
    QImage thumbnail = file->Thumbnail(context.list().thumbnailSide());
    PictureList::drawAtIconSize(thumbnail);
    item->thumbnail = thumbnail;
    const QDateTime taken = file->EXIFDateTimeNoWait();
    item->dateText = isEmptyDate(taken) ? QString() : FormatDateTime(taken);
    context.model().itemChanged(context.model().rowOf(item.get()));
}

} // namespace Lodrex
