#include "listsorting.h"

#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "form1.h"

namespace Lodrex {

int ListViewItemComparer::Compare(const PictureItem& x, const PictureItem& y) const {
    const PictureItem& a = order == SortOrder::Descending ? y : x;
    const PictureItem& b = order == SortOrder::Descending ? x : y;
    auto threeWay = [](const auto& l, const auto& r) { return l < r ? -1 : (r < l ? 1 : 0); };
    switch (col) {
    case Size:
        return threeWay(a.file->Length(), b.file->Length());
    case Modified:
        return threeWay(a.file->LastWriteTime(), b.file->LastWriteTime());
    case Date:
        return threeWay(a.file->EXIFDateTimeNoWait(), b.file->EXIFDateTimeNoWait());
    default:
        return TextOrder::Compare(a.text, b.text);
    }
}

QString ColumnHeader(int column, SortOrder order) {
    QString text = PictureListModel::plainHeader(column);
    if (order == SortOrder::Ascending)
        text += QStringLiteral("  \u25B2");
    else if (order == SortOrder::Descending)
        text += QStringLiteral("  \u25BC");
    return text;
}

void Form1::SetColumnHeaders(int sortColumn, SortOrder sortOrder) {
    for (int c = 0; c < ColumnCount; ++c)
        lbxPictures->model()->setHeaderText(c,
                                            ColumnHeader(c, c == sortColumn ? sortOrder : SortOrder::None));
}

void Form1::LbxColumnClick(int clicked) {
    if (clicked == column)
        order = order == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    else
        order = SortOrder::Ascending;
    column = clicked;
    // Only the order changes: the selection moves with its item and the picture stays shown.
    lbxPictures->model()->reorder(ListViewItemComparer(column, order));
    const int selected = lbxPictures->selectedIndex();
    if (selected >= 0)
        lbxPictures->ensureVisible(selected);
    SetColumnHeaders(column, order);
}

} // namespace Lodrex
