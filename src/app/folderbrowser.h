#pragma once

#include "listsorting.h"

#include <QObject>
#include <QString>
#include <memory>

class QPoint;
class QPushButton;
namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class BrowseContext;
class LodrexDirectory;
class PictureEditor;
struct PictureItem;
class Questions;
class ThumbnailChain;

// The folder side of browsing: opening a folder (by the Open Folder dialog, the command line,
// Refresh, or the walk to the next and previous folder) and filling the list from it, the list's
// sorting and views, and the comment shown as the list's tool tip.
class FolderBrowser : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QPushButton* btnRefresh;
        QPushButton* btnPrev;
        QPushButton* btnNext;
        QPushButton* btnOK;            // disabled when a folder shows no picture
        Lodrex1::PicturePanel* pnlPic; // says when a folder has no pictures
    };
    FolderBrowser(Widgets widgets, BrowseContext& context, PictureEditor& editor, ThumbnailChain& thumbnails,
                  Questions& questions, QObject* parent = nullptr);

    // The folder, or the picture (or a companion file of it), named on the command line; without a
    // usable one, the Open Folder dialog.
    void OpenCommandLine(QString argument);
    void LoadDirectory(std::shared_ptr<LodrexDirectory> directory);
    void OpenDirectory();
    void ReloadList();
    void OnClickNext();
    void OnClickPrev();
    void SetDirectoryControlsEnabled(bool value);

    void LbxColumnClick(int clicked);
    void SetColumnHeaders(int sortColumn, SortOrder order);
    void OnDetailViewClick();
    void OnThumbnailViewClick();
    void OnLbxPicturesMouseMove(const QPoint& pos);

    // The Open Folder dialog's starting folder; the window's settings keep it between runs.
    QString folderBrowserStart;

private:
    // One step of the walk through the folder tree; false when there was no step to take, or it
    // failed (the user has been told).
    bool Walk(bool forward);
    void ShowError(const QString& text);

    Widgets w;
    BrowseContext& context;
    PictureEditor& editor;
    ThumbnailChain& thumbnails;
    Questions& questions;
    const PictureItem* MouseCurrentItem = nullptr;
    // The last sort, kept for the whole run.
    int column = -1;
    SortOrder order = SortOrder::Ascending;
};

} // namespace Lodrex
