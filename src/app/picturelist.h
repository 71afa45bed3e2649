#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QHeaderView;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QTreeView;

namespace Lodrex {

class LodrexFileset;

// One entry of the picture list. Items are shared: a worker that was handed one keeps it alive
// after the list has been cleared or refilled.
struct PictureItem {
    QString text;         // file name with extension
    QString sizeText;     // column Size
    QString modifiedText; // column Modified
    QString dateText;     // column Date (date taken), filled in later
    std::shared_ptr<LodrexFileset> file;
    QImage thumbnail; // none until the thumbnail chain supplies one
    mutable QPixmap thumbnailPixmap;
    bool checked = false;
};
using PictureItemPtr = std::shared_ptr<PictureItem>;

enum PictureColumn { Filename = 0, Size = 1, Modified = 2, Date = 3, ColumnCount = 4 };

// The items of the picture list, feeding both the details view and the icon view.
class PictureListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setItems(std::vector<PictureItemPtr> items);
    // Takes one item out; the selection of the others is kept.
    void removeItem(int row);
    const std::vector<PictureItemPtr>& items() const { return items_; }
    const PictureItemPtr& item(int row) const { return items_[size_t(row)]; }
    // The row of an item, or -1 when it is no longer in the list.
    int rowOf(const PictureItem* item) const;
    // The other files of the item's folder that use its comment file (P.jpg and P.png both have
    // P.txt), sorted; none when the folder cannot be read.
    QStringList sharingComment(int row) const;
    struct Sidecar {
        QString name;
        QStringList sharers; // the other files that use it, sorted: a move copies it
    };
    // The item's XMP sidecars, which go with it, by name; none when the folder cannot be read.
    QList<Sidecar> sidecars(int row) const;
    // Tells the views that an item's texts, check or thumbnail changed.
    void itemChanged(int row);
    // Puts the items in a new order, keeping every item.
    void reorder(const std::function<bool(const PictureItemPtr&, const PictureItemPtr&)>& less);

    void setHeaderText(int column, const QString& text);
    void setShowThumbnails(bool show);
    static QString plainHeader(int column);

private:
    void indexRows();

    std::vector<PictureItemPtr> items_;
    std::unordered_map<const PictureItem*, int> rows_;
    QString headers_[ColumnCount] = {plainHeader(0), plainHeader(1), plainHeader(2), plainHeader(3)};
    bool showThumbnails_ = false;
};

// The picture list control: a details view with four reorderable columns and a large-icon view,
// over one model and one single selection.
class PictureList : public QWidget {
    Q_OBJECT
public:
    explicit PictureList(QWidget* parent = nullptr);

    // The side of the thumbnails view's icons, in logical pixels.
    static constexpr int IconSize = 96;
    // The side of a thumbnail in device pixels on the list's screen (192 on a 2x screen), so that
    // it is drawn without enlarging.
    int thumbnailSide() const;
    // A thumbnail of any side is drawn at the icon size, one of its pixels per device pixel.
    static void drawAtIconSize(QImage& thumbnail);

    PictureListModel* model() const { return model_; }
    int count() const { return model_->rowCount(); }
    const PictureItemPtr& item(int row) const { return model_->item(row); }

    int selectedIndex() const;
    PictureItemPtr selectedItem() const;
    // Selects the row (and deselects any other); -1 clears the selection.
    void select(int row);
    void ensureVisible(int row);
    // The row under a point of the current view's viewport, or -1.
    int rowAt(const QPoint& viewportPos) const;

    bool isDetails() const;
    void setDetails(bool details);

    QTreeView* detailsView() const { return details_; }
    QListView* iconView() const { return icons_; }
    QWidget* currentView() const;
    QHeaderView* header() const;

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    void setToolTipText(const QString& text);

Q_SIGNALS:
    void selectionChanged();
    void columnClicked(int column);
    void mouseMoved(const QPoint& viewportPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureListModel* model_;
    QItemSelectionModel* selection_;
    QStackedWidget* stack_;
    QTreeView* details_;
    QListView* icons_;
};

} // namespace Lodrex
