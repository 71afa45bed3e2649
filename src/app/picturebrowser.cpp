#include "picturebrowser.h"

#include "browsecontext.h"
#include "core/error.h"
#include "core/questions.h"
#include "core/waitcursor.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "files/picturetypes.h"
#include "pictureeditor.h"
#include "pictureloader.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Lodrex {

PictureBrowser::PictureBrowser(Widgets widgets, BrowseContext& context, PictureLoader& loader,
                               PictureEditor& editor, Questions& questions, QObject* parent)
    : QObject(parent)
    , w(widgets)
    , context(context)
    , loader(loader)
    , editor(editor)
    , questions(questions) {
    connect(&context, &BrowseContext::pictureCleared, this, [this] {
        ClearPicture();
        ClearStatusBar();
    });
}

void PictureBrowser::FileSelected() {
    PictureList& list = context.list();
    const int selected = list.selectedIndex();
    if (selected < 0)
        return;
    list.ensureVisible(selected);
    const PictureItemPtr item = list.item(selected);
    if (item->file == context.currentFile())
        return;
    if (!editor.CheckAndSave(false))
        return;
    w.tbxNewname->setEditText(QString());
    w.extension->clear();
    w.tbxInfo->clear();
    w.tbxInfo->setEnabled(false);
    w.tbxNewname->setEnabled(false);
    WaitCursor wait;
    LoadPicture(item->file, item);
}

bool PictureBrowser::LoadPicture(const std::shared_ptr<LodrexFileset>& file, const PictureItemPtr& item,
                                 TypedText typed) {
    ClearStatusBar();
    try {
        const QString name = file->Name();
        w.statusBarSize->setText(SizeText(file->Length()));
        context.showStatus(tr("Loading %1...").arg(name));
        loader.show(file);
        context.setCurrent(item);
        if (typed == TypedText::Replace)
            w.tbxNewname->setEditText(BaseName(name));
        w.extension->setText(Extension(name));
        SetPictureControlsEnabled(true);
        context.showStatus(StatusText(name));
        // The size panels were filled while the picture was handed over, before it was current.
        OnPictureSizeChanged();
        const QDateTime taken = file->EXIFDateTime();
        if (!isEmptyDate(taken))
            w.statusBarDate->setText(QLocale::system().toString(taken, QLocale::ShortFormat));
        if (typed == TypedText::Replace)
            editor.LoadCommentText();
        else
            editor.ReloadCommentText();
    } catch (const LodrexError&) {
        // A lock not had in time counts as a picture not loaded, like a damaged file.
        loader.clear();
        context.setCurrent(item);
        SetPictureControlsEnabled(false);
        questions.ask({tr("An error occurred loading image %1").arg(file->Name()), tr("Error loading image"),
                       Buttons::Ok, MessageIcon::Error, Answer::None});
        context.showStatus(tr("Could not load image"));
        return false;
    }
    loader.lookAheadTo(context.fileAfterSelected());
    return true;
}

QString PictureBrowser::StatusText(const QString& name) {
    // A RAW is never decoded here: what is shown is the picture the camera rendered and stored in it.
    const PictureType* type = pictureTypeOf(name);
    return type && type->raw ? tr("%1 (embedded preview)").arg(name) : name;
}

void PictureBrowser::ClearPicture() {
    loader.clear();
    SetPictureControlsEnabled(false);
    w.tbxNewname->setEditText(QString());
    w.extension->clear();
    w.tbxInfo->clear();
    w.tbxInfo->document()->clearUndoRedoStacks();
}

void PictureBrowser::ClearStatusBar() {
    for (QLabel* panel :
         {w.statusBarImageWidth, w.statusBarImageHeight, w.statusBarDisplayWidth, w.statusBarDisplayHeight,
          w.statusBarDisplayPercent, w.statusBarDate, w.statusBarSize})
        panel->clear();
    context.showStatus(QString());
}

void PictureBrowser::SetPictureControlsEnabled(bool value) {
    for (QWidget* control : std::initializer_list<QWidget*>{w.btnOK, w.btnCancel, w.tbxInfo, w.tbxNewname})
        control->setEnabled(value);
}

void PictureBrowser::OnPictureSizeChanged() {
    QSize image = w.pnlPic->ImageSize();
    const QSize display = w.pnlPic->DisplaySize();
    // A RAW shown from its preview gives the size of what its sensor recorded, turned as the picture
    // on screen is (by the file's orientation and the user's turns).
    const std::shared_ptr<LodrexFileset> file = context.currentFile();
    if (const std::optional<QSize> sensor = file && w.pnlPic->HaveImage() ? file->SensorSize() : std::nullopt)
        image = (sensor->width() > sensor->height()) == (image.width() > image.height())
                    ? *sensor
                    : sensor->transposed();
    // The picture's pixels, and the device pixels it covers at the percentage shown: at 100 % the two
    // sizes agree on any screen.
    w.statusBarImageWidth->setText(QString::number(image.width()));
    w.statusBarImageHeight->setText(QString::number(image.height()));
    w.statusBarDisplayWidth->setText(QString::number(display.width()));
    w.statusBarDisplayHeight->setText(QString::number(display.height()));
    w.statusBarDisplayPercent->setText(QString::number(w.pnlPic->PictureScale()) + QStringLiteral(" %"));
}

// ---- Picture stepping ----

void PictureBrowser::OnClickNextPic() {
    context.step(1);
}

void PictureBrowser::OnClickPreviousPic() {
    context.step(-1);
}

void PictureBrowser::ClickChangePic(bool forward) {
    if (context.list().selectedIndex() < 0)
        return;
    context.step(forward ? 1 : -1);
    context.focusNewName();
}

// ---- Pictures in windows of their own ----

void PictureBrowser::OnViewInNewWindow() {
    // The panel's picture, brought in whole from the loader if a preview stands in for it.
    if (const std::shared_ptr<LodrexFileset> file = context.currentFile())
        OpenNewWindow(w.pnlPic->Image(), *file, questions);
}

void PictureBrowser::OpenInNewWindow() {
    if (const PictureItemPtr item = context.list().selectedItem())
        OpenNewWindow(*item->file, questions, [this, &item] { return loader.picture(item->file); });
}

} // namespace Lodrex
