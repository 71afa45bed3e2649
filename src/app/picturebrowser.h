#pragma once

#include "picturelist.h"

#include <QObject>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class BrowseContext;
class LodrexFileset;
class PictureEditor;
class PictureLoader;
class Questions;

// The picture side of browsing: shows the selected picture with its name, extension, size, date
// and comment, steps from picture to picture, and opens pictures in windows of their own. The
// pixels come from the picture loader.
class PictureBrowser : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        Lodrex1::PicturePanel* pnlPic;
        QComboBox* tbxNewname;
        QLabel* extension;
        QPlainTextEdit* tbxInfo;
        QPushButton* btnOK;
        QPushButton* btnCancel;
        // The status bar's value panels but the status text, which the context shows.
        QLabel *statusBarDate, *statusBarSize, *statusBarImageWidth, *statusBarImageHeight,
            *statusBarDisplayWidth, *statusBarDisplayHeight, *statusBarDisplayPercent;
    };
    PictureBrowser(Widgets widgets, BrowseContext& context, PictureLoader& loader, PictureEditor& editor,
                   Questions& questions, QObject* parent = nullptr);

    // The list's selection changed: shows the selected picture, after the save check.
    void FileSelected();
    // What showing a picture does with the new-name and comment boxes: fill them from the picture,
    // or, when the picture shown is shown again after its file changed, keep what the user typed.
    enum class TypedText { Replace, Keep };
    // False when the picture could not be shown (the user has been told); the entry is current all
    // the same.
    bool LoadPicture(const std::shared_ptr<LodrexFileset>& file, const PictureItemPtr& item,
                     TypedText typed = TypedText::Replace);
    void ClearPicture();
    void ClearStatusBar();
    void SetPictureControlsEnabled(bool value);
    void OnPictureSizeChanged();

    void OnClickNextPic();
    void OnClickPreviousPic();
    // "<" and ">": a step, and the new-name box ready for typing, whether or not the step moved.
    void ClickChangePic(bool forward);

    // View in New Window: the picture as the panel shows it, turned as the user turned it.
    void OnViewInNewWindow();
    // Open in New Window (the list's context menu): the selected entry's picture as its file set
    // delivers it.
    void OpenInNewWindow();

private:
    // The status bar's text for a picture shown: its name, and for a RAW that its preview is shown.
    static QString StatusText(const QString& name);

    Widgets w;
    BrowseContext& context;
    PictureLoader& loader;
    PictureEditor& editor;
    Questions& questions;
};

} // namespace Lodrex
