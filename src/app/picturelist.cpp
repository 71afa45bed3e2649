/*
 * Keeps the folder's pictures as a vector of shared item pointers, with a map from each item's
 * address to its row that is rebuilt after every reset, removal and reorder so that rowOf stays a
 * single lookup. The model serves four text columns, and only the Filename column carries the
 * check box and the thumbnail. PictureList puts a tree view and an icon view over that one model
 * and one selection model in a stacked widget, so switching views keeps the selection. Mouse moves
 * over either viewport are passed on as mouseMoved, and tool tip text is wrapped and given to both
 * viewports.
 */
#include "picturelist.h"

#include "core/error.h"
#include "files/commentsharing.h"
#include "files/lodrexfileset.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace Lodrex {

// ---- Model ----

int PictureListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows, and a valid parent has none.
    return parent.isValid() ? 0 : int(items_.size());
}

int PictureListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString PictureListModel::plainHeader(int column) {
    // Built fresh on each call; the column must lie between 0 and ColumnCount - 1, since the array
    // is indexed unchecked.
    const QString texts[ColumnCount] = {tr("Filename"), tr("Size"), tr("Modified"), tr("Date")};
    return texts[column];
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const {
    // Indexes past the last row give an empty value; every item pointer in items_ is taken to be
    // non-null.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PictureItem& it = *items_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Filename:
            return it.text;
        case Size:
            return it.sizeText;
        case Modified:
            return it.modifiedText;
        case Date:
            return it.dateText;
        }
        return {};
    case Qt::CheckStateRole:
        if (index.column() == Filename)
            return it.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        // The details view never shows icons: setDetails turns showThumbnails_ off for it.
        if (!showThumbnails_ || index.column() != Filename)
            return {};
        if (it.thumbnail.isNull()) {
            // The icon's place is kept while its thumbnail is still to come, so every item has the
            // same size from the start and nothing moves when thumbnails arrive.
            static const QPixmap blank = [] {
                QPixmap p(PictureList::IconSize, PictureList::IconSize);
                p.fill(Qt::transparent);
                return p;
            }();
            return blank;
        }
        // The pixmap is made from the thumbnail image on first display and cached; itemChanged
        // drops the cache so that a replaced thumbnail is converted again.
        if (it.thumbnailPixmap.isNull())
            it.thumbnailPixmap = QPixmap::fromImage(it.thumbnail);
        return it.thumbnailPixmap;
    default:
        return {};
    }
}

bool PictureListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != Filename)
        return false;
    // Only Qt::Checked counts as checked; a partly checked value clears the mark.
    items_[size_t(index.row())]->checked = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags PictureListModel::flags(const QModelIndex& index) const {
    // No item is editable; only the Filename cell can be checked.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == Filename)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // headers_ holds the texts as setHeaderText last set them, not the plain texts.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return headers_[section];
    return {};
}

void PictureListModel::setItems(std::vector<PictureItemPtr> items) {
    // The row map is rebuilt between the begin and end calls, so it already fits the new rows when
    // the views query again.
    beginResetModel();
    items_ = std::move(items);
    indexRows();
    endResetModel();
}

void PictureListModel::removeItem(int row) {
    if (row < 0 || row >= rowCount())
        return;
    // Rows after the removed one move up: removing row 2 of 5 puts the items at rows 3 and 4 on
    // rows 2 and 3, hence the rebuilt map.
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    indexRows();
    endRemoveRows();
}

void PictureListModel::indexRows() {
    rows_.clear();
    rows_.reserve(items_.size());
    // Keyed by raw pointer; if one item appears twice, emplace keeps its first row.
    for (size_t row = 0; row < items_.size(); ++row)
        rows_.emplace(items_[row].get(), int(row));
}

int PictureListModel::rowOf(const PictureItem* item) const {
    const auto it = rows_.find(item);
    return it == rows_.end() ? -1 : it->second;
}

QStringList PictureListModel::sharingComment(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    // Asked only when the pointer comes to another item, so reading the folder is quick enough.
    QStringList others;
    // A failed read leaves the list empty, so the caller gets no names rather than an error.
    try {
        others = commentSharers(items_[size_t(row)]->file->FullName(), Sharers::All);
    } catch (const LodrexError&) {
        // A folder that cannot be read names nobody here; an operation on it says why.
    }
    others.sort();
    return others;
}

QList<PictureListModel::Sidecar> PictureListModel::sidecars(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const QString picture = items_[size_t(row)]->file->FullName();
    QList<Sidecar> found;
    try {
        // Comment companions are left out here; sharingComment reports who shares those.
        for (const Companion& companion : companionsOf(picture)) {
            if (companion.kind == CompanionKind::Comment)
                continue;
            QStringList sharers = companionSharers(picture, companion.kind, Sharers::All);
            sharers.sort();
            found.append({QFileInfo(companion.path).fileName(), sharers});
        }
    } catch (const LodrexError&) {
        // Any failure drops every sidecar found so far, not just the one that failed.
        return {};
    }
    // Sorted by file name in QString order, which is case-sensitive.
    std::sort(found.begin(), found.end(), [](const Sidecar& a, const Sidecar& b) { return a.name < b.name; });
    return found;
}

void PictureListModel::itemChanged(int row) {
    if (row < 0 || row >= rowCount())
        return;
    items_[size_t(row)]->thumbnailPixmap = QPixmap();
    // Cell by cell: a view repaints just the cell for one index, but its whole area for a range.
    for (int column = 0; column < ColumnCount; ++column)
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

void PictureListModel::reorder(
    const std::function<bool(const PictureItemPtr&, const PictureItemPtr&)>& less) {
    // Each persistent index (the shared selection's among them) is kept on its item, not its row:
    // an index on row 0 holding item A moves, column unchanged, to A's row after the sort, say row
    // 3. stable_sort keeps equal items in their previous order.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<const PictureItem*> held;
    held.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        held.push_back(items_[size_t(i.row())].get());
    std::stable_sort(items_.begin(), items_.end(), less);
    indexRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after.append(index(rowOf(held[size_t(k)]), before[k].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void PictureListModel::setHeaderText(int column, const QString& text) {
    // The column is not range-checked here; unchanged text sends no signal.
    if (headers_[column] == text)
        return;
    headers_[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void PictureListModel::setShowThumbnails(bool show) {
    if (showThumbnails_ == show)
        return;
    showThumbnails_ = show;
    // Only column 0 is announced, since the decoration is shown there alone.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

// ---- Control ----

PictureList::PictureList(QWidget* parent)
    : QWidget(parent)
    , model_(new PictureListModel(this))
    , selection_(new QItemSelectionModel(model_, this))
    , stack_(new QStackedWidget(this))
    , details_(new QTreeView)
    , icons_(new QListView) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    // Both views share model_ and selection_, so a selection made in one shows in the other.
    details_->setModel(model_);
    details_->setSelectionModel(selection_);
    details_->setRootIsDecorated(false);
    details_->setUniformRowHeights(true);
    details_->setItemsExpandable(false);
    details_->setAllColumnsShowFocus(true);
    details_->setSelectionMode(QAbstractItemView::SingleSelection);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting is the window's own; turning Qt's off also makes the headers unclickable, so first.
    details_->setSortingEnabled(false);
    details_->header()->setSectionsMovable(true);
    details_->header()->setStretchLastSection(false);
    details_->header()->setMinimumSectionSize(20);
    details_->header()->setSectionsClickable(true);
    details_->header()->setSortIndicatorShown(false);

    // Icons sit on a fixed 128 by 128 grid with uniform sizes, laid out in batches and never
    // dragged.
    icons_->setModel(model_);
    icons_->setSelectionModel(selection_);
    icons_->setViewMode(QListView::IconMode);
    icons_->setIconSize(QSize(IconSize, IconSize));
    icons_->setResizeMode(QListView::Adjust);
    icons_->setMovement(QListView::Static);
    icons_->setLayoutMode(QListView::Batched);
    icons_->setUniformItemSizes(true);
    icons_->setWordWrap(true);
    icons_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click selects the whole row, as in the details view, so that both views share one selection.
    icons_->setSelectionBehavior(QAbstractItemView::SelectRows);
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    icons_->setGridSize(QSize(128, 128));

    // The details view is added first and so is the one shown at the start.
    stack_->addWidget(details_);
    stack_->addWidget(icons_);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        // Mouse tracking lets moves with no button pressed reach the viewport filter.
        view->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
    }
    setFocusProxy(details_);

    // Selection changes from either view arrive once, through the shared selection model.
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &PictureList::selectionChanged);
    connect(details_->header(), &QHeaderView::sectionClicked, this, &PictureList::columnClicked);
}

int PictureList::selectedIndex() const {
    // Any selected cell counts: a selection made cell by cell has no complete row.
    const QModelIndexList cells = selection_->selectedIndexes();
    // Under single selection all selected cells lie in one row, so the first cell's row is the
    // answer.
    return cells.isEmpty() ? -1 : cells.first().row();
}

PictureItemPtr PictureList::selectedItem() const {
    const int row = selectedIndex();
    return row < 0 ? nullptr : model_->item(row);
}

void PictureList::select(int row) {
    if (row < 0 || row >= count()) {
        selection_->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    // Rows with ClearAndSelect selects the whole row and makes it current; an out-of-range row, -1
    // included, clears the selection instead.
    selection_->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PictureList::ensureVisible(int row) {
    if (row < 0 || row >= count())
        return;
    const QModelIndex index = model_->index(row, 0);
    // Both views scroll, so the hidden one is already in place when it is shown.
    details_->scrollTo(index);
    icons_->scrollTo(index);
}

int PictureList::rowAt(const QPoint& viewportPos) const {
    // The position is in the coordinates of the viewport now shown.
    const QModelIndex index = isDetails() ? details_->indexAt(viewportPos) : icons_->indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

int PictureList::thumbnailSide() const {
    // The side in device pixels: an icon side of 64 at a ratio of 1.5 gives 96. The small
    // subtraction keeps a product that floating point puts a hair above a whole number from
    // rounding up.
    return int(std::ceil(IconSize * icons_->devicePixelRatioF() - 1e-9));
}

void PictureList::drawAtIconSize(QImage& thumbnail) {
    // A 96-pixel-wide thumbnail with an icon side of 64 gets a ratio of 1.5, so it draws at the
    // icon size.
    if (!thumbnail.isNull())
        thumbnail.setDevicePixelRatio(double(thumbnail.width()) / IconSize);
}

bool PictureList::isDetails() const {
    return stack_->currentWidget() == details_;
}

void PictureList::setDetails(bool details) {
    // Focus is read before the switch, because the view losing its place in the stack also loses
    // focus.
    const bool hadFocus = currentView()->hasFocus();
    model_->setShowThumbnails(!details);
    stack_->setCurrentWidget(details ? static_cast<QWidget*>(details_) : icons_);
    // The proxy follows the view shown, so focusing the list focuses that view.
    setFocusProxy(currentView());
    const int row = selectedIndex();
    if (row >= 0)
        ensureVisible(row);
    if (hadFocus)
        currentView()->setFocus();
}

QWidget* PictureList::currentView() const {
    return stack_->currentWidget();
}

QHeaderView* PictureList::header() const {
    return details_->header();
}

int PictureList::columnWidth(int column) const {
    return details_->header()->sectionSize(column);
}

void PictureList::setColumnWidth(int column, int width) {
    details_->header()->resizeSection(column, width);
}

namespace {

// Breaks a text into lines no wider than the given width in the tool tip's font: at blanks where it
// can, inside a word where a word alone is wider. The tool tip would otherwise show a comment without
// line breaks on one line, wider than the screen.
QString wrapToolTip(const QString& text, int width) {
    const QFont font = QToolTip::font();
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lineCount = 0;
        // Each line is cut to the width; the text of the paragraph between its start and length is
        // taken as it stands.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // The blank a line was broken at is not shown.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append(part);
            ++lineCount;
        }
        layout.endLayout();
        // An empty paragraph yields no line; an empty entry keeps the blank line in the tool tip.
        if (lineCount == 0)
            lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void PictureList::setToolTipText(const QString& text) {
    // About 60 characters a line, and never more than half the screen.
    const QFontMetrics metrics(QToolTip::font());
    // With an average character width of 7, 420 pixels; on a screen 1920 wide, min(420, 960) keeps
    // 420.
    int width = 60 * metrics.averageCharWidth();
    if (const QScreen* where = screen())
        width = std::min(width, where->availableGeometry().width() / 2);
    // Empty text clears the tool tip; the width is at least 1, so a zero width cannot reach the
    // layout.
    const QString wrapped = text.isEmpty() ? text : wrapToolTip(text, std::max(width, 1));
    details_->viewport()->setToolTip(wrapped);
    icons_->viewport()->setToolTip(wrapped);
}

bool PictureList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove &&
        (watched == details_->viewport() || watched == icons_->viewport()))
        Q_EMIT mouseMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The event is passed on, so the views still handle the move themselves.
    return QWidget::eventFilter(watched, event);
}

} // namespace Lodrex
