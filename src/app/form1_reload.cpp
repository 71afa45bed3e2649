// Showing the current picture again when an external editor saves it: the watch on its file, and
// the reload that waits for the editor to finish writing.
#include "form1.h"

#include "core/error.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/filewatch.h"
#include "files/lodrexfileset.h"
#include "lookahead.h"

#include <QTimer>

namespace Lodrex {

void Form1::WatchCurrentFile() {
    DisableFSWatch();
    if (!CurrentFile)
        return;
    fsWatch = std::make_unique<FileWatch>(CurrentFile->FullName());
    watchedFile = CurrentFile;
    connect(fsWatch.get(), &FileWatch::changed, this, &Form1::OnWatchedFileChanged);
}

void Form1::DisableFSWatch() {
    if (fsWatch)
        fsWatch->stop();
    // A reload still waiting for the editor to finish belongs to the picture being left: shown after
    // the user moved on, it would show that picture's file in another's place and reset its boxes.
    // What was read of the old file does not hold when the picture is shown again, though.
    if (reloadTimer && reloadTimer->isActive()) {
        reloadTimer->stop();
        if (const std::shared_ptr<LodrexFileset> left = watchedFile.lock())
            left->ForgetPropertyItems();
    }
    watchedFile.reset();
}

bool Form1::reloadPending() const {
    return reloadTimer->isActive();
}

void Form1::OnWatchedFileChanged() {
    // The reload waits a second for the editor to finish, without holding up the window meanwhile;
    // reports within that second are taken in by the same reload.
    if (!reloadTimer->isActive())
        reloadTimer->start();
}

void Form1::ReloadWatchedPicture() {
    const std::shared_ptr<LodrexFileset> file = watchedFile.lock();
    if (!file || file != CurrentFile || !CurrentItem)
        return; // the picture was left, perhaps for a folder without pictures
    const PictureItemPtr item = CurrentItem;
    // Nothing read from the file before it was rewritten holds: not a decode under way or cached,
    // nor its orientation and date taken.
    try {
        lookAhead->dropFull();
        file->ReleasePicture(lookAhead->buffers().get());
    } catch (const LodrexError&) {
        // A lock not had in time: the load below reports it.
    }
    file->ForgetPropertyItems();
    // The editor changed the pixels; the name and comment the user is typing stay as typed, and the
    // save check still offers them when the picture is left.
    LoadPicture(file, item, TypedText::Keep);
    item->thumbnail = file->Thumbnail();
    const QDateTime taken = file->EXIFDateTimeNoWait();
    item->dateText = isEmptyDate(taken) ? QString() : FormatDateTime(taken);
    c.lbxPictures->model()->itemChanged(c.lbxPictures->model()->rowOf(item.get()));
}

} // namespace Lodrex
