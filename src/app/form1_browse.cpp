// Browsing: filling the list from a folder, showing the selected picture with the next one decoded
// ahead, and the commands that step between folders and pictures.
#include "core/waitcursor.h"
#include "form1.h"

#include "core/error.h"
#include "core/questions.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/filewatch.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturebufferpool.h"
#include "files/workerpool.h"
#include "listsorting.h"
#include "view/picturepanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFuture>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent>

namespace Lodrex {

namespace {

constexpr qint64 LookAheadPixelLimit = 25000000;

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
    lbxPictures->model()->setItems(std::move(items));

    const int count = lbxPictures->count();
    ItemCount->setText(QString::number(count) +
                       (count == 1 ? QStringLiteral(" Image") : QStringLiteral(" Images")));
    SetDirectoryControlsEnabled(true);
    if (count > 0) {
        pnlPic->setPictureMessage(std::nullopt);
        lbxPictures->select(0);
        lbxPictures->setFocus();
        LoadThumbNails();
    } else {
        pnlPic->setPictureMessage(QStringLiteral("No images were found in this folder"));
    }
    if (!leftOut.isEmpty())
        statusBarCurrentStatus->setText(leftOut);
}

void Form1::FileSelected() {
    const int selected = lbxPictures->selectedIndex();
    if (selected < 0)
        return;
    lbxPictures->ensureVisible(selected);
    const PictureItemPtr item = lbxPictures->item(selected);
    if (item->file == CurrentFile)
        return;
    if (!CheckAndSave(false))
        return;
    tbxNewname->setEditText(QString());
    extension->clear();
    tbxInfo->clear();
    tbxInfo->setEnabled(false);
    tbxNewname->setEnabled(false);
    WaitCursor wait;
    LoadPicture(item->file, item);
}

bool Form1::LoadPicture(const std::shared_ptr<LodrexFileset>& file, const PictureItemPtr& item) {
    ClearStatusBar();
    std::optional<ObjectLock> lock;
    auto failed = [&] {
        pnlPic->ClearImage();
        CurrentItem = item;
        CurrentFile = file;
        SetPictureControlsEnabled(false);
        questions.ask({QStringLiteral("An error occurred loading image ") + file->Name(),
                       QStringLiteral("Error loading image"), Buttons::Ok, MessageIcon::Error, Answer::None});
        statusBarCurrentStatus->setText(QStringLiteral("Could not load image"));
        return false;
    };
    try {
        lock.emplace(*nextFileLock, ObjectLock::DefaultTimeout);
        const QString name = file->Name();
        statusBarSize->setText(SizeText(file->Length()));
        statusBarCurrentStatus->setText(QStringLiteral("Loading ") + name + QStringLiteral("..."));
        // A picture decoded ahead for nothing gives its buffer to this decode.
        if (NextImage && NextImage != file)
            NextImage->ReleasePicture(pictureBuffers.get());
        // If the look-ahead is still decoding this very file, this waits for it through the file
        // set's own lock and takes its result.
        file->LoadPicture(pictureBuffers.get());
        pnlPic->setImage(file->Picture());
        CurrentItem = item;
        CurrentFile = file;
        tbxNewname->setEditText(BaseName(name));
        extension->setText(Extension(name));
        SetPictureControlsEnabled(true);
        statusBarCurrentStatus->setText(name);
        const QDateTime taken = file->EXIFDateTime();
        if (!isEmptyDate(taken))
            statusBarDate->setText(QLocale::system().toString(taken, QLocale::ShortFormat));
        LoadCommentText();
    } catch (const LodrexError&) {
        // A lock not had in time counts as a picture not loaded, like a damaged file.
        return failed();
    }

    if (NextImage)
        NextImage->ReleasePicture(pictureBuffers.get());
    const int selected = lbxPictures->selectedIndex();
    const QSize size = pnlPic->ImageSize();
    if (pnlPic->HaveImage() && qint64(size.width()) * size.height() < LookAheadPixelLimit && selected >= 0 &&
        selected < lbxPictures->count() - 1)
        StartLookAhead(lbxPictures->item(selected + 1)->file);
    return true;
}

void Form1::StartLookAhead(const std::shared_ptr<LodrexFileset>& next) {
    // Runs under nextFileLock (LoadPicture holds it). The worker gets by value all it touches: the
    // locks, the picture's file set, the buffer pool and its ticket; it never reads this window, so
    // the list may change and the window may go while it runs.
    NextImage = next;
    const quint64 ticket = ++*lookAheadTicket;
    lookAheads.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    lookAheads.append(QtConcurrent::run(workerPool(), [lock = nextFileLock, pool = pictureBuffers,
                                                       file = next, latest = lookAheadTicket, ticket] {
        try {
            std::optional<ObjectLock> fileLock;
            {
                ObjectLock handOver(*lock, ObjectLock::DefaultTimeout);
                // A later look-ahead has taken over: this picture is no longer the next one.
                if (latest->load() != ticket)
                    return;
                fileLock.emplace(*file, ObjectLock::DefaultTimeout);
            }
            file->LoadPicture(pool.get());
        } catch (...) {
            // The picture is decoded on demand when it is shown.
        }
    }));
}

void Form1::waitForLookAhead() {
    // The look-ahead never waits for this thread, so blocking here is safe.
    for (QFuture<void>& running : lookAheads)
        running.waitForFinished();
}

void Form1::ClearPicture() {
    pnlPic->ClearImage();
    SetPictureControlsEnabled(false);
    tbxNewname->setEditText(QString());
    extension->clear();
    tbxInfo->clear();
    tbxInfo->document()->clearUndoRedoStacks();
    DisableFSWatch();
}

void Form1::ClearStatusBar() {
    for (QLabel* panel :
         {statusBarImageWidth, statusBarImageHeight, statusBarDisplayWidth, statusBarDisplayHeight,
          statusBarDisplayPercent, statusBarCurrentStatus, statusBarDate, statusBarSize})
        panel->clear();
}

int Form1::CurrentIndex() const {
    return CurrentItem ? lbxPictures->model()->rowOf(CurrentItem.get()) : -1;
}

void Form1::UpdateList(int index, const LodrexFileset& file) {
    if (index < 0 || index >= lbxPictures->count())
        return;
    lbxPictures->item(index)->text = file.Name();
    lbxPictures->model()->itemChanged(index);
}

// ---- Folder commands ----

void Form1::OpenDirectory() {
    if (!CheckAndSave())
        return;
    folderBrowserStart = VerifyDirectory(folderBrowserStart);
    const QString chosen = questions.choosePath(
        {FileDialogKind::Folder, QStringLiteral("Select a folder to open:"), folderBrowserStart, {}});
    if (chosen.isEmpty())
        return;
    folderBrowserStart = chosen;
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
        folderBrowserStart = next->FullName();
        LoadDirectory(std::move(next));
        // Enter or the space bar then walk on through folders without pictures.
        if (!btnOK->isEnabled())
            btnNext->setFocus();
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
        folderBrowserStart = previous->FullName();
        LoadDirectory(std::move(previous));
    } catch (const LodrexError& e) {
        ShowError(e.userText(), QStringLiteral("Error"));
    }
}

// ---- Picture stepping ----

void Form1::OnClickNextPic() {
    const int selected = lbxPictures->selectedIndex();
    if (selected >= 0 && selected < lbxPictures->count() - 1)
        lbxPictures->select(selected + 1);
}

void Form1::OnClickPreviousPic() {
    const int selected = lbxPictures->selectedIndex();
    if (selected > 0)
        lbxPictures->select(selected - 1);
}

void Form1::ClickChangePic(bool forward) {
    const int selected = lbxPictures->selectedIndex();
    if (selected < 0)
        return;
    if (forward)
        OnClickNextPic();
    else
        OnClickPreviousPic();
    tbxNewname->setFocus();
    tbxNewname->lineEdit()->selectAll();
}

// ---- Views and the comment tool tip ----

void Form1::OnDetailViewClick() {
    lbxPictures->setDetails(true);
}

void Form1::OnThumbnailViewClick() {
    lbxPictures->setDetails(false);
}

void Form1::OnLbxPicturesMouseMove(const QPoint& pos) {
    const int row = lbxPictures->rowAt(pos);
    PictureItem* item = row < 0 ? nullptr : lbxPictures->item(row).get();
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
    lbxPictures->setToolTipText(comment.value_or(QString()));
}

// ---- Reloading a picture an editor changed ----

void Form1::WatchCurrentFile() {
    DisableFSWatch();
    if (!CurrentFile)
        return;
    fsWatch = std::make_unique<FileWatch>(CurrentFile->FullName());
    connect(fsWatch.get(), &FileWatch::changed, this, &Form1::OnWatchedFileChanged);
}

void Form1::DisableFSWatch() {
    if (fsWatch)
        fsWatch->stop();
}

void Form1::OnWatchedFileChanged() {
    // The reload waits a second for the editor to finish, without holding up the window meanwhile;
    // reports within that second are taken in by the same reload.
    if (!closing && !reloadTimer->isActive())
        reloadTimer->start();
}

void Form1::ReloadWatchedPicture() {
    if (closing || !CurrentFile || !CurrentItem)
        return; // the picture was left for a folder without pictures
    const std::shared_ptr<LodrexFileset> file = CurrentFile;
    const PictureItemPtr item = CurrentItem;
    LoadPicture(file, item);
    item->thumbnail = file->Thumbnail();
    lbxPictures->model()->itemChanged(lbxPictures->model()->rowOf(item.get()));
}

} // namespace Lodrex
