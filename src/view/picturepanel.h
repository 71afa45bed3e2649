#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace Lodrex {
class Questions;
}

// How a picture panel scales its picture while it is not zoomed. Stored as a 32-bit value.
enum class FitType : qint32 {
    FullSize = 0,  // 100 %: one picture pixel per device pixel
    FitWindow = 1, // whole picture visible
    FitWidth = 2,  // picture width fills the panel
    FitHeight = 3, // picture height fills the panel
};

// The direction of a quarter turn.
enum class QuarterTurn { Clockwise, CounterClockwise };

namespace Lodrex1 {

// Shows one picture: fitted by a rule, zoomed in steps, turned by quarter turns, panned by dragging,
// toggled between the fit and 100 % by a click, with an optional message drawn over it. The panel is
// its own scroll surface: the sunken frame is the border, the viewport the client area. Its context
// menu is given to it by the Image menu bound to it (PicturePanelViewMenu), which owns the commands.
//
// Scale arithmetic works in the outer size of the widget, its frame width and the scroll bar extents
// the style reports, so the numbers hold on any style. Geometry is in the widget's logical pixels;
// what is reported as the zoom (PictureScale, DisplaySize) is in device pixels, so that on a screen
// of 2 device pixels per logical one, 100 % still shows each picture pixel as one pixel of the
// screen: a photographer judges sharpness by picture pixels per screen pixel, and "100 %" drawing
// every picture pixel as 2 x 2 would hide exactly what they look for.
class PicturePanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Receives each picture the panel lets go of (replaced, cleared, turned, or on destruction), so
    // its owner can reuse the pixel buffer. The picture may still be shared with a copy handed out by
    // Image(); check isDetached() before writing into its buffer. Without a releaser the picture is
    // simply freed. The destructor calls it too: an owner whose releaser dies before the panel must
    // reset it first.
    using PictureReleaser = std::function<void(QImage&&)>;

    explicit PicturePanel(Lodrex::Questions& questions, QWidget* parent = nullptr);
    ~PicturePanel() override;

    // A copy of the picture as currently turned (implicitly shared), or a null image. Held as a
    // preview, the full picture is brought in first.
    QImage Image();
    // Takes the picture over. The very picture already held changes nothing; a null image clears.
    void setImage(QImage&& picture);
    bool HaveImage() const { return !CurrentImage.isNull(); }
    void ClearImage();

    // Shows a reduced picture in place of one of the given size, each of its pixels standing for
    // span x span pixels of the full picture, until setFullImage brings the full one. The geometry
    // (scale, scroll bars, sizes reported) is the full picture's from the start. Previews never go
    // to the releaser: their buffers fit no decode.
    void setPreviewImage(QImage&& preview, QSize pictureSize, int span);
    // Swaps the full picture in for the preview without moving anything on screen. Ignored unless a
    // preview of a picture of this size is held.
    void setFullImage(QImage&& picture);
    bool HasPreview() const { return HaveImage() && pixelSpan != 1; }
    // Called whenever the preview's pixels are not enough (a scale past its resolution, 100 %, a
    // turn, Image()): it is to call setFullImage before it returns. Without one, or if it does not,
    // the preview is used as it is.
    void setFullImageSource(std::function<void()> source) { fullImageSource_ = std::move(source); }
    // The size, in device pixels, a picture of the given size is drawn at under the current fit.
    QSize FittedDeviceSize(QSize picture) const;

    FitType Fit() const { return fitType; }
    void setFit(FitType fit);

    // Zooms around the centre of the view; 0 resets to the fit.
    void Zoom(double ZoomFactor);
    // Zooms around the point of the last mouse press (a right click that opened the context menu).
    void ZoomAroundPress(double ZoomFactor) { DoZoom(ZoomFactor); }
    void Rotate(QuarterTurn rotation);

    const std::optional<QString>& PictureMessage() const { return pictureMessage; }
    void setPictureMessage(std::optional<QString> message);

    bool Zooming() const { return bZoom; }
    // Device pixels per picture pixel, in percent.
    int PictureScale() const;
    // The size of the picture shown, also while a preview stands in for it.
    QSize ImageSize() const { return pictureSize; }
    // The size the picture covers on screen, in device pixels.
    QSize DisplaySize() const;

    void setPictureReleaser(PictureReleaser releaser) { releaser_ = std::move(releaser); }

    // The menu shown on a right click while the surface is enabled; not owned.
    void setContextMenu(QMenu* menu) { menuPicture = menu; }
    QMenu* contextMenu() const { return menuPicture; }

    // The largest scale a zoom step reaches: a picture pixel is then 64 screen pixels wide, more than
    // anyone inspects, and a display side stays far below what 32-bit pixel counts can hold.
    static constexpr double MaxZoomScale = 64.0;
    // The largest display side in pixels a zoom step may produce (for very long panoramas).
    static constexpr int MaxDisplaySide = 1 << 24;

Q_SIGNALS:
    // Raised at the end of every display sizing.
    void OnSizePicture(Lodrex1::PicturePanel* sender);
    // Raised whenever Fit is set, so that menus keep their check marks on the rule.
    void FitChanged(FitType fit);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // System metrics of the scroll surface: border, scroll bar extents, drag rectangle.
    struct Metrics {
        int bw, bh; // sunken border
        int vw, hh; // vertical scroll bar width, horizontal scroll bar height
        int gw, gh; // drag rectangle
    };
    Metrics SurfaceMetrics() const;

    void DoZoom(double ZoomFactor);
    QPoint CalcZoomCentre(int clickX, int clickY) const;
    void SizePictureBox(int iwidth, int iheight);
    void SizePictureBox() { SizePictureBox(pictureSize.width(), pictureSize.height()); }
    double FitScale(int iwidth, int iheight) const;
    // The scale (logical pixels per picture pixel) at which a picture pixel covers one device pixel.
    double FullScale() const { return 1.0 / devicePixelRatioF(); }
    // Device pixels per picture pixel.
    double DeviceScale() const { return scale * devicePixelRatioF(); }
    // The size the picture covers, in logical pixels: the scroll range.
    QSize LogicalDisplaySize() const;
    double LimitZoomScale(double s) const;
    void ApplyScrollRange();
    QPoint ScrollPosition() const;
    void SetScrollPosition(QPoint position);
    QPoint ContentPoint(const QPointF& clientPoint) const;
    // Hands a picture let go of to the releaser, unless it is a preview (span other than 1).
    void ReleasePicture(QImage&& picture, int span);
    // Brings the full picture in for a preview, through the source.
    void EnsureFullPicture();
    void SetSurfaceEnabled(bool enabled);
    // After running out of memory: no picture, and the surface disabled even if none was held.
    void DropPicture();
    void OutOfMemory(const QString& text, const QString& caption);
    // The out-of-memory message of a picture too large to display.
    void DisplayOutOfMemoryMessage(const QString& caption);

    void OnImagePanelMouseDown(QMouseEvent* e);
    void OnImagePanelMouseMove(QMouseEvent* e);
    void OnImagePanelMouseUp(QMouseEvent* e);
    void OnImagePanelPaint(QPaintEvent* e);
    void OnScrollPanelLayout();

    QPointer<QMenu> menuPicture;

    QImage CurrentImage;
    QSize pictureSize{0, 0}; // of the full picture, whether CurrentImage holds it or a preview of it
    int pixelSpan = 1; // picture pixels per pixel of CurrentImage, on each axis
    bool fetchingFull = false;
    bool bZoom = false;
    bool dragging = false;
    double scale = 0.0; // logical pixels per picture pixel
    QPoint offset;
    QPoint clicklocation;
    QPoint lastdragpoint;
    QPoint position_before_zoom;
    FitType fitType = FitType::FullSize;
    std::optional<QString> pictureMessage;

    QSize scrollRange; // the content size the surface scrolls over: always the display size
    Lodrex::Questions& questions_;
    PictureReleaser releaser_;
    std::function<void()> fullImageSource_;
};

} // namespace Lodrex1
