// Browsing: filling the list from a folder, showing the selected picture with the next one decoded
// ahead, sorting the list, and the commands that step between folders and pictures.
#include "core/waitcursor.h"
#include "form1.h"

#include "core/error.h"
#include "core/questions.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturetypes.h"
#include "listsorting.h"
#include "lookahead.h"
#include "rename/pictureeditor.h"
#include "thumbnailchain.h"
#include "view/picturepanel.h"
#include "windowsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFuture>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

namespace Lodrex {

namespace {

constexpr qint64 LookAheadPixelLimit = 25000000;

// The tool tip's lines about the sidecars: those that go with the picture, and each that another
// picture shares, which a move copies and a delete leaves.
QString sidecarTip(const QList<PictureListModel::Sidecar>& sidecars, bool first) {
    QStringList own, lines;
    for (const PictureListModel::Sidecar& sidecar : sidecars) {
        if (sidecar.sharers.isEmpty())
            own << sidecar.name;
        else
            lines << QStringLiteral("Shares its XMP sidecar ") + sidecar.name + QStringLiteral(" with ") +
                         sidecar.sharers.join(QStringLiteral(", ")) +
                         QStringLiteral(": a move takes a copy along, a delete leaves it");
    }
    if (!own.isEmpty())
        lines.prepend((own.size() == 1 ? QStringLiteral("Its XMP sidecar goes with it: ")
                                       : QStringLiteral("Its XMP sidecars go with it: ")) +
                      own.join(QStringLiteral(", ")));
    if (lines.isEmpty())
        return {};
    return (first ? QString() : QStringLiteral("\n\n")) + lines.join(QLatin1Char('\n'));
}

} // namespace

void Form1::LoadDirectory(std::shared_ptr<LodrexDirectory> directory) {
    SetDirectoryControlsEnabled(false);
    ClearPicture();
    ClearStatusBar();
    CurrentFile.reset();
    CurrentItem.reset();
    MouseCurrentItem = nullptr;
    currentdirectory = std::move(directory);
    setWindowTitle(QStringLiteral("Lodrex: ") + currentdirectory->FullName());
    WaitCursor wait;

    std::vector<PictureItemPtr> items;
    QString leftOut; // what the list could not show, and why
    try {
        QList<QFileInfo> files = currentdirectory->FileList(&leftOut);
        FileNameCompare::Sort(files);
        items.reserve(size_t(files.size()));
        for (const QFileInfo& info : std::as_const(files)) {
            auto item = std::make_shared<PictureItem>();
            item->text = info.fileName();
            item->file = std::make_shared<LodrexFileset>(info);
            item->sizeText = SizeText(info.size());
            item->modifiedText = FormatDateTime(info.lastModified());
            items.push_back(std::move(item));
        }
    } catch (const LodrexError&) {
        // Whatever could not be listed, the folder stays current and the buttons work again.
        questions.ask({QStringLiteral("An I/O error occurred trying to read the directory"),
                       QStringLiteral("I/O Error"), Buttons::Ok, MessageIcon::Error, Answer::None});
    }
    SetColumnHeaders(0, SortOrder::None);
    c.lbxPictures->model()->setItems(std::move(items));

    const int count = c.lbxPictures->count();
    c.ItemCount->setText(QString::number(count) +
                         (count == 1 ? QStringLiteral(" Image") : QStringLiteral(" Images")));
    SetDirectoryControlsEnabled(true);
    if (count > 0) {
        c.pnlPic->setPictureMessage(std::nullopt);
        c.lbxPictures->select(0);
        c.lbxPictures->setFocus();
        thumbnails->LoadThumbNails();
    } else {
        c.pnlPic->setPictureMessage(QStringLiteral("No images were found in this folder"));
    }
    if (!leftOut.isEmpty())
        c.statusBarCurrentStatus->setText(leftOut);
}

void Form1::FileSelected() {
    const int selected = c.lbxPictures->selectedIndex();
    if (selected < 0)
        return;
    c.lbxPictures->ensureVisible(selected);
    const PictureItemPtr item = c.lbxPictures->item(selected);
    if (item->file == CurrentFile)
        return;
    if (!CheckAndSave(false))
        return;
    c.tbxNewname->setEditText(QString());
    c.extension->clear();
    c.tbxInfo->clear();
    c.tbxInfo->setEnabled(false);
    c.tbxNewname->setEnabled(false);
    WaitCursor wait;
    LoadPicture(item->file, item);
}

bool Form1::LoadPicture(const std::shared_ptr<LodrexFileset>& file, const PictureItemPtr& item,
                        TypedText typed) {
    ClearStatusBar();
    std::optional<ObjectLock> lock;
    auto failed = [&] {
        c.pnlPic->ClearImage();
        CurrentItem = item;
        CurrentFile = file;
        SetPictureControlsEnabled(false);
        questions.ask({QStringLiteral("An error occurred loading image ") + file->Name(),
                       QStringLiteral("Error loading image"), Buttons::Ok, MessageIcon::Error, Answer::None});
        c.statusBarCurrentStatus->setText(QStringLiteral("Could not load image"));
        return false;
    };
    try {
        lock.emplace(lookAhead->handOverLock(), ObjectLock::DefaultTimeout);
        const QString name = file->Name();
        c.statusBarSize->setText(SizeText(file->Length()));
        c.statusBarCurrentStatus->setText(QStringLiteral("Loading ") + name + QStringLiteral("..."));
        // A picture decoded ahead for nothing gives its buffer to this decode.
        lookAhead->releaseUnless(file);
        // A full decode still under way is for the picture shown before.
        lookAhead->dropFull();
        if (!ShowPreview(file)) {
            // If the look-ahead is still decoding this very file, this waits for it through the file
            // set's own lock and takes its result.
            file->LoadPicture(lookAhead->buffers().get());
            c.pnlPic->setImage(file->Picture());
        }
        CurrentItem = item;
        CurrentFile = file;
        if (typed == TypedText::Replace)
            c.tbxNewname->setEditText(BaseName(name));
        c.extension->setText(Extension(name));
        SetPictureControlsEnabled(true);
        c.statusBarCurrentStatus->setText(StatusText(name));
        // The size panels were filled while the picture was handed over, before it was current.
        OnPictureSizeChanged();
        const QDateTime taken = file->EXIFDateTime();
        if (!isEmptyDate(taken))
            c.statusBarDate->setText(QLocale::system().toString(taken, QLocale::ShortFormat));
        if (typed == TypedText::Replace)
            editor->LoadCommentText();
        else
            editor->ReloadCommentText();
    } catch (const LodrexError&) {
        // A lock not had in time counts as a picture not loaded, like a damaged file.
        return failed();
    }

    lookAhead->releaseUnless(nullptr);
    // Behind a preview the next picture waits for the full one: two decodes at once would halve the
    // speed of each and the second would fault in a fresh buffer.
    if (!c.pnlPic->HasPreview())
        StartLookAhead();
    return true;
}

QString Form1::StatusText(const QString& name) {
    // A RAW is never decoded here: what is shown is the picture the camera rendered and stored in it.
    const PictureType* type = pictureTypeOf(name);
    return type && type->raw ? name + QStringLiteral(" (embedded preview)") : name;
}

void Form1::StartLookAhead() {
    const int selected = c.lbxPictures->selectedIndex();
    const QSize size = c.pnlPic->ImageSize();
    if (c.pnlPic->HaveImage() && qint64(size.width()) * size.height() < LookAheadPixelLimit &&
        selected >= 0 && selected < c.lbxPictures->count() - 1)
        lookAhead->start(c.lbxPictures->item(selected + 1)->file);
}

// A JPEG not decoded ahead (a jump, a step back, a new folder) is shown first from a decode at 1/2,
// 1/4 or 1/8 of its size that still covers its fitted size, far cheaper than a full one; the full
// picture follows from a worker and takes the preview's place without moving anything. The plain
// full decode is taken instead for:
// - a picture the look-ahead has decoded or is decoding (it waits for that);
// - formats other than JPEG;
// - a picture no reduction covers: smaller than about twice its fitted size, or shown at 100 %;
// - stored sides that do not divide by the reduction (the decoder would rescale its result);
// - a picture the reduced decode cannot read (the full decode then reports the error).
// EXIF orientation is no exception: the preview is turned like the full picture.
bool Form1::ShowPreview(const std::shared_ptr<LodrexFileset>& file) {
    // Waits, through the file set's lock, for a look-ahead still decoding this very file.
    if (file->hasCachedPicture())
        return false;
    // The full decode starts first, so that it runs on a worker beside the preview's decode: the full
    // picture then comes about as soon as it would have without a preview. The preview's decode does
    // not take the file set's lock.
    lookAhead->startFull(file, this,
                         [this, file](quint64 generation) { FullPictureLanded(file, generation); });
    LodrexFileset::Preview preview =
        file->PicturePreview([this](QSize upright) { return c.pnlPic->FittedDeviceSize(upright); });
    if (preview.picture.isNull()) {
        // The plain decode follows; a worker that has not begun skips its decode, one that has is
        // waited for through the file set's lock.
        lookAhead->dropFull();
        return false;
    }
    c.pnlPic->setPreviewImage(std::move(preview.picture), preview.size, preview.denominator);
    return true;
}

void Form1::FullPictureLanded(const std::shared_ptr<LodrexFileset>& file, quint64 generation) {
    try {
        ObjectLock handOver(lookAhead->handOverLock(), ObjectLock::DefaultTimeout);
        if (file == CurrentFile) {
            // A stale generation of the picture still shown: the window took the picture itself,
            // or a newer display of it owns what the cache holds.
            if (lookAhead->fullWanted(generation) && c.pnlPic->HasPreview()) {
                if (file->hasCachedPicture())
                    c.pnlPic->setFullImage(file->Picture());
                StartLookAhead();
            }
        } else if (file != lookAhead->nextImage()) {
            // Too late for a picture no longer shown: its memory goes back at once, unless the
            // look-ahead wants this very picture.
            file->ReleasePicture(lookAhead->buffers().get());
        }
    } catch (const LodrexError&) {
        // A lock not had in time: the preview stays until its full picture is needed.
    }
}

void Form1::BringFullPicture() {
    if (!CurrentFile)
        return;
    try {
        lookAhead->dropFull();
        // Waits through the file set's lock for the worker decoding it, or decodes it now.
        CurrentFile->LoadPicture(lookAhead->buffers().get());
        c.pnlPic->setFullImage(CurrentFile->Picture());
        ObjectLock handOver(lookAhead->handOverLock(), ObjectLock::DefaultTimeout);
        StartLookAhead();
    } catch (const LodrexError&) {
        // The preview stays; it is all there is of this picture.
    }
}

void Form1::ClearPicture() {
    c.pnlPic->ClearImage();
    SetPictureControlsEnabled(false);
    c.tbxNewname->setEditText(QString());
    c.extension->clear();
    c.tbxInfo->clear();
    c.tbxInfo->document()->clearUndoRedoStacks();
    DisableFSWatch();
}

void Form1::ClearStatusBar() {
    for (QLabel* panel :
         {c.statusBarImageWidth, c.statusBarImageHeight, c.statusBarDisplayWidth, c.statusBarDisplayHeight,
          c.statusBarDisplayPercent, c.statusBarCurrentStatus, c.statusBarDate, c.statusBarSize})
        panel->clear();
}

int Form1::CurrentIndex() const {
    return CurrentItem ? c.lbxPictures->model()->rowOf(CurrentItem.get()) : -1;
}

void Form1::UpdateList(int index, const LodrexFileset& file) {
    if (index < 0 || index >= c.lbxPictures->count())
        return;
    c.lbxPictures->item(index)->text = file.Name();
    c.lbxPictures->model()->itemChanged(index);
}

// ---- OK: save, rename, step on ----

void Form1::OnRenameClick() {
    if (!CurrentFile)
        return;
    DisableFSWatch();
    // LODREX_PROBE set: where the time of the rhythm goes, for the benchmarks.
    static const bool probe = qEnvironmentVariableIsSet("LODREX_PROBE");
    QElapsedTimer timer;
    timer.start();
    auto lap = [&timer] {
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        return ms;
    };
    // A changed comment is saved without asking.
    if (!editor->SaveComments())
        return;
    const double save = lap();
    if (!editor->Rename())
        return;
    const double rename = lap();
    const int row = CurrentIndex();
    if (row < 0)
        return;
    if (row < c.lbxPictures->count() - 1) {
        c.lbxPictures->select(row + 1);
        if (probe)
            std::fprintf(stderr, "save %.2f rename %.2f next %.2f\n", save, rename, lap());
        c.tbxNewname->setFocus();
        c.tbxNewname->lineEdit()->selectAll();
        return;
    }
    c.statusBarCurrentStatus->setText(CurrentFile->Name());
    if (questions.ask(
            {QStringLiteral("That was the last file in this directory. Move to the next directory?"),
             QStringLiteral("Last File"), Buttons::YesNo, MessageIcon::Question, Answer::None}) ==
        Answer::Yes)
        OnClickNext();
}

// ---- Folder commands ----

void Form1::OpenDirectory() {
    if (!CheckAndSave())
        return;
    settings->folderBrowserStart = VerifyDirectory(settings->folderBrowserStart);
    const QString chosen = questions.choosePath({FileDialogKind::Folder,
                                                 QStringLiteral("Select a folder to open:"),
                                                 settings->folderBrowserStart,
                                                 {}});
    if (chosen.isEmpty())
        return;
    settings->folderBrowserStart = chosen;
    LoadDirectory(std::make_shared<LodrexDirectory>(chosen));
}

void Form1::ReloadList() {
    if (!currentdirectory || !CheckAndSave())
        return;
    LoadDirectory(currentdirectory);
}

void Form1::OnClickNext() {
    if (!currentdirectory || !CheckAndSave())
        return;
    try {
        std::shared_ptr<LodrexDirectory> next = currentdirectory->NextDirectory();
        if (!next) {
            questions.inform(QStringLiteral("This is the last folder"), QStringLiteral("Last Folder"));
            return;
        }
        settings->folderBrowserStart = next->FullName();
        LoadDirectory(std::move(next));
        // Enter or the space bar then walk on through folders without pictures.
        if (!c.btnOK->isEnabled())
            c.btnNext->setFocus();
    } catch (const LodrexError& e) {
        ShowError(e.userText(), QStringLiteral("Error"));
    }
}

void Form1::OnClickPrev() {
    if (!currentdirectory || !CheckAndSave())
        return;
    try {
        std::shared_ptr<LodrexDirectory> previous = currentdirectory->PrevDirectory();
        if (!previous) {
            questions.inform(QStringLiteral("This is the first folder"), QStringLiteral("First Folder"));
            return;
        }
        settings->folderBrowserStart = previous->FullName();
        LoadDirectory(std::move(previous));
    } catch (const LodrexError& e) {
        ShowError(e.userText(), QStringLiteral("Error"));
    }
}

// ---- Picture stepping ----

void Form1::OnClickNextPic() {
    const int selected = c.lbxPictures->selectedIndex();
    if (selected >= 0 && selected < c.lbxPictures->count() - 1)
        c.lbxPictures->select(selected + 1);
}

void Form1::OnClickPreviousPic() {
    const int selected = c.lbxPictures->selectedIndex();
    if (selected > 0)
        c.lbxPictures->select(selected - 1);
}

void Form1::ClickChangePic(bool forward) {
    const int selected = c.lbxPictures->selectedIndex();
    if (selected < 0)
        return;
    if (forward)
        OnClickNextPic();
    else
        OnClickPreviousPic();
    c.tbxNewname->setFocus();
    c.tbxNewname->lineEdit()->selectAll();
}

// ---- Sorting ----

void Form1::SetColumnHeaders(int sortColumn, SortOrder sortOrder) {
    for (int column = 0; column < ColumnCount; ++column)
        c.lbxPictures->model()->setHeaderText(
            column, ColumnHeader(column, column == sortColumn ? sortOrder : SortOrder::None));
}

void Form1::LbxColumnClick(int clicked) {
    if (clicked == column)
        order = order == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    else
        order = SortOrder::Ascending;
    column = clicked;
    // Only the order changes: the selection moves with its item and the picture stays shown.
    c.lbxPictures->model()->reorder(
        ListViewItemComparer(column, order).KeyedLess(c.lbxPictures->model()->items()));
    const int selected = c.lbxPictures->selectedIndex();
    if (selected >= 0)
        c.lbxPictures->ensureVisible(selected);
    SetColumnHeaders(column, order);
}

// ---- Views and the comment tool tip ----

void Form1::OnDetailViewClick() {
    c.lbxPictures->setDetails(true);
}

void Form1::OnThumbnailViewClick() {
    c.lbxPictures->setDetails(false);
}

void Form1::OnLbxPicturesMouseMove(const QPoint& pos) {
    const int row = c.lbxPictures->rowAt(pos);
    PictureItem* item = row < 0 ? nullptr : c.lbxPictures->item(row).get();
    if (item == MouseCurrentItem)
        return;
    MouseCurrentItem = item;
    if (!item)
        return;
    std::optional<QString> comment;
    try {
        comment = item->file->Text();
    } catch (const LodrexError&) {
        // An unreadable comment shows as none.
    }
    if (comment && comment->size() > 255)
        comment = comment->left(255) + QStringLiteral("...");
    QString tip = comment.value_or(QString());
    // A comment written for one of these pictures is the others' comment too.
    if (const QStringList others = c.lbxPictures->model()->sharingComment(row); !others.isEmpty()) {
        if (!tip.isEmpty())
            tip += QStringLiteral("\n\n");
        tip += QStringLiteral("Shares its comment file ") + LodrexFileset::CommentFileFor(item->text) +
               QStringLiteral(" with ") + others.join(QStringLiteral(", "));
    }
    tip += sidecarTip(c.lbxPictures->model()->sidecars(row), tip.isEmpty());
    c.lbxPictures->setToolTipText(tip);
}

} // namespace Lodrex
