/*
 * Fills the picture list from a folder and runs the folder commands around it. The command-line
 * argument, the Open Folder dialog, Refresh and the step to the next or previous folder all end in
 * LoadDirectory. It clears the current picture, sets the folder on the shared browse context,
 * builds one list item per listed file, selects the first and starts the thumbnails. Refresh, the
 * dialog and the folder walk run the editor's save check first and stop when the user cancels
 * there. Column clicks reorder the list in place, and mouse movement over the list builds its tool
 * tip from the hovered picture's comment and sidecars.
 */
#include "folderbrowser.h"

#include "browsecontext.h"
#include "core/error.h"
#include "core/questions.h"
#include "core/waitcursor.h"
#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "pictureeditor.h"
#include "thumbnailchain.h"
#include "view/picturepanel.h"

#include <QFileInfo>
#include <QPushButton>

namespace Lodrex {

FolderBrowser::FolderBrowser(Widgets widgets, BrowseContext& context, PictureEditor& editor,
                             ThumbnailChain& thumbnails, Questions& questions, QObject* parent)
    : QObject(parent)
    , w(widgets)
    , context(context)
    , editor(editor)
    , thumbnails(thumbnails)
    , questions(questions) {}

void FolderBrowser::OpenCommandLine(QString argument) {
    // Double quotes around the argument are removed from both ends.
    while (argument.startsWith(QLatin1Char('"')))
        argument.remove(0, 1);
    while (argument.endsWith(QLatin1Char('"')))
        argument.chop(1);
    if (!argument.isEmpty()) {
        const QFileInfo info(argument);
        if (info.isDir()) {
            LoadDirectory(std::make_shared<LodrexDirectory>(info.absoluteFilePath()));
            return;
        }
        if (info.exists()) {
            // A bare file name is taken in the working folder, where the user named it.
            LoadDirectory(std::make_shared<LodrexDirectory>(info.absolutePath()));
            // A name that is only an extension, such as ".jpg", has an empty complete base name
            // and is compared whole rather than cut to nothing. Otherwise the name is cut at its
            // last dot: "a.b.jpg" gives "a.b". "README" has no dot, left(-1) returns the whole
            // string, and it stays "README".
            const QString wanted = info.completeBaseName().isEmpty()
                                       ? info.fileName()
                                       : info.fileName().left(info.fileName().lastIndexOf(QLatin1Char('.')));
            PictureList& list = context.list();
            for (int row = 0; row < list.count(); ++row) {
                const QString name = list.item(row)->text;
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                // List names are cut the same way, so a companion file selects its picture: for
                // the argument "IMG_1.xmp", wanted is "IMG_1", and the entry "IMG_1.jpg" matches.
                if ((dot < 0 ? name : name.left(dot)) == wanted) {
                    list.select(row);
                    return;
                }
            }
            // The folder stays loaded when no entry matches.
            questions.inform(tr("No image file was found for file %1").arg(argument), tr("No Image Found"));
            return;
        }
    }
    OpenDirectory();
}

// The current picture is cleared before the new folder is set, so nothing of the old picture
// carries over. MouseCurrentItem is dropped so the first hover over the new list builds its tool
// tip afresh.
void FolderBrowser::LoadDirectory(std::shared_ptr<LodrexDirectory> directory) {
    SetDirectoryControlsEnabled(false);
    context.clearCurrent();
    MouseCurrentItem = nullptr;
    context.setFolder(std::move(directory));
    WaitCursor wait;

    std::vector<PictureItemPtr> items;
    QString leftOut; // what the list could not show, and why
    try {
        // FileList writes into leftOut what it skipped and why. The files are sorted before the
        // items are built, so the list starts in that order.
        QList<QFileInfo> files = context.folder()->FileList(&leftOut);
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
        questions.ask({tr("An I/O error occurred trying to read the directory"), tr("I/O Error"), Buttons::Ok,
                       MessageIcon::Error, Answer::None});
    }
    // The fresh list is in file-name order, so no column header shows a sort arrow.
    SetColumnHeaders(0, SortOrder::None);
    context.setItems(std::move(items));

    SetDirectoryControlsEnabled(true);
    PictureList& list = context.list();
    // The first picture is selected and the list focused before the thumbnails start, so the
    // thumbnails run on a list that is already filled.
    if (list.count() > 0) {
        w.pnlPic->setPictureMessage(std::nullopt);
        list.select(0);
        list.setFocus();
        thumbnails.LoadThumbNails();
    } else {
        w.pnlPic->setPictureMessage(tr("No images were found in this folder"));
    }
    // What was left out is reported even when the list came out empty.
    if (!leftOut.isEmpty())
        context.showStatus(leftOut);
}

void FolderBrowser::SetDirectoryControlsEnabled(bool value) {
    for (QPushButton* button : {w.btnRefresh, w.btnPrev, w.btnNext})
        button->setEnabled(value);
}

void FolderBrowser::ShowError(const QString& text) {
    questions.ask({text, tr("Error"), Buttons::Ok, MessageIcon::Error, Answer::None});
}

// ---- Folder commands ----

void FolderBrowser::OpenDirectory() {
    // False from the save check means the user stopped at the save question, and nothing changes.
    if (!editor.CheckAndSave())
        return;
    folderBrowserStart = VerifyDirectory(folderBrowserStart);
    const QString chosen = questions.choosePath(
        {FileDialogKind::Folder, tr("Select a folder to open:"), folderBrowserStart, {}});
    // An empty choice means the dialog was cancelled. The starting folder only follows a folder
    // actually chosen.
    if (chosen.isEmpty())
        return;
    folderBrowserStart = chosen;
    LoadDirectory(std::make_shared<LodrexDirectory>(chosen));
}

void FolderBrowser::ReloadList() {
    if (!context.folder() || !editor.CheckAndSave())
        return;
    LoadDirectory(context.folder());
}

// NextDirectory and PrevDirectory give null at either end of the folder tree. A successful step
// also moves the Open Folder dialog's starting folder.
bool FolderBrowser::Walk(bool forward) {
    if (!context.folder() || !editor.CheckAndSave())
        return false;
    try {
        std::shared_ptr<LodrexDirectory> to =
            forward ? context.folder()->NextDirectory() : context.folder()->PrevDirectory();
        if (!to) {
            questions.inform(forward ? tr("This is the last folder") : tr("This is the first folder"),
                             forward ? tr("Last Folder") : tr("First Folder"));
            return false;
        }
        folderBrowserStart = to->FullName();
        LoadDirectory(std::move(to));
        return true;
    } catch (const LodrexError& e) {
        ShowError(e.userText());
        return false;
    }
}

void FolderBrowser::OnClickNext() {
    // Enter or the space bar then walk on through folders without pictures.
    if (Walk(true) && !w.btnOK->isEnabled())
        w.btnNext->setFocus();
}

void FolderBrowser::OnClickPrev() {
    Walk(false);
}

// ---- Sorting, views and the comment tool tip ----

void FolderBrowser::SetColumnHeaders(int sortColumn, SortOrder sortOrder) {
    for (int c = 0; c < ColumnCount; ++c)
        context.model().setHeaderText(c, ColumnHeader(c, c == sortColumn ? sortOrder : SortOrder::None));
}

// The same column toggles between ascending and descending, and a new column starts ascending.
// Since column starts at -1, the first click always sorts ascending. For example, clicking column
// 2 twice gives ascending, then descending, and clicking column 3 next gives ascending.
void FolderBrowser::LbxColumnClick(int clicked) {
    if (clicked == column)
        order = order == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    else
        order = SortOrder::Ascending;
    column = clicked;
    // Only the order changes: the selection moves with its item and the picture stays shown.
    context.model().reorder(ListViewItemComparer(column, order).KeyedLess(context.model().items()));
    // The reorder can carry the selected row out of sight, so it is scrolled back into view.
    const int selected = context.list().selectedIndex();
    if (selected >= 0)
        context.list().ensureVisible(selected);
    SetColumnHeaders(column, order);
}

void FolderBrowser::OnDetailViewClick() {
    context.list().setDetails(true);
}

void FolderBrowser::OnThumbnailViewClick() {
    context.list().setDetails(false);
}

void FolderBrowser::OnLbxPicturesMouseMove(const QPoint& pos) {
    PictureList& list = context.list();
    const int row = list.rowAt(pos);
    const PictureItem* item = row < 0 ? nullptr : list.item(row).get();
    // The tool tip is only rebuilt when the pointer enters another row, so the comment file is
    // read once per entry rather than on every mouse move. Null is remembered as well, so
    // returning to the same row after leaving the list rebuilds the tip.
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
    // Long comments are cut to 255 characters plus "...", so a 300-character comment shows its
    // first 255.
    if (comment && comment->size() > 255)
        comment = comment->left(255) + QStringLiteral("...");
    QString tip = comment.value_or(QString());
    // A comment written for one of these pictures is the others' comment too.
    if (const QStringList others = context.model().sharingComment(row); !others.isEmpty()) {
        if (!tip.isEmpty())
            tip += QStringLiteral("\n\n");
        tip += tr("Shares its comment file %1 with %2")
                   .arg(LodrexFileset::CommentFileFor(item->text), others.join(QStringLiteral(", ")));
    }
    // The sidecars: those that go with the picture, and each that another picture shares, which a
    // move copies and a delete leaves.
    QStringList own, sidecarLines;
    // A sidecar with no sharers belongs to this picture alone. Each shared one gets a line of its
    // own naming its sharers.
    for (const PictureListModel::Sidecar& sidecar : context.model().sidecars(row)) {
        if (sidecar.sharers.isEmpty())
            own << sidecar.name;
        else
            sidecarLines
                << tr("Shares its XMP sidecar %1 with %2: a move takes a copy along, a delete leaves it")
                       .arg(sidecar.name, sidecar.sharers.join(QStringLiteral(", ")));
    }
    // The picture's own sidecars are listed first, in one line whose wording follows their count.
    if (!own.isEmpty())
        sidecarLines.prepend(tr("Its XMP sidecar(s) go with it: %1", nullptr, int(own.size()))
                                 .arg(own.join(QStringLiteral(", "))));
    if (!sidecarLines.isEmpty()) {
        if (!tip.isEmpty())
            tip += QStringLiteral("\n\n");
        tip += sidecarLines.join(QLatin1Char('\n'));
    }
    // An empty tip is also set, replacing the previous row's tip.
    list.setToolTipText(tip);
}

} // namespace Lodrex
