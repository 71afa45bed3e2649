#pragma once

#include "picturelist.h"

namespace Lodrex {

enum class SortOrder { None, Ascending, Descending };

// The order of the picture list by one of its columns. Descending is the exact reverse of ascending.
// Dates are the dates taken as far as they are known, never read from a picture here.
class ListViewItemComparer {
public:
    ListViewItemComparer() = default;
    ListViewItemComparer(int column, SortOrder order)
        : col(column)
        , order(order) {}

    int Compare(const PictureItem& x, const PictureItem& y) const;
    bool operator()(const PictureItemPtr& x, const PictureItemPtr& y) const { return Compare(*x, *y) < 0; }

private:
    int col = 0;
    SortOrder order = SortOrder::None;
};

// The header text of a column with the mark of its order ("  ▲", "  ▼" or nothing).
QString ColumnHeader(int column, SortOrder order);

} // namespace Lodrex
