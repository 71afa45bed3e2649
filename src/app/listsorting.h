#pragma once

#include "picturelist.h"

#include <QCollator>
#include <functional>

namespace Lodrex {

enum class SortOrder { None, Ascending, Descending };

// The order of the picture list by one of its columns. Descending is the exact reverse of ascending.
// Dates are the dates taken as far as they are known, never read from a picture here. Names follow
// the user's language (the folder walk keeps one fixed order instead).
class ListViewItemComparer {
public:
    ListViewItemComparer();
    ListViewItemComparer(int column, SortOrder order);

    int Compare(const PictureItem& x, const PictureItem& y) const;
    bool operator()(const PictureItemPtr& x, const PictureItemPtr& y) const { return Compare(*x, *y) < 0; }

    // The same order over keys read from the items once, now: the thumbnail thread may learn a date
    // taken while the list sorts, and a key that changes during a sort breaks the sort. Only for
    // these items.
    std::function<bool(const PictureItemPtr&, const PictureItemPtr&)>
    KeyedLess(const std::vector<PictureItemPtr>& items) const;

private:
    int col = 0;
    SortOrder order = SortOrder::None;
    QCollator collator;
};

// The header text of a column with the mark of its order ("  ▲", "  ▼" or nothing).
QString ColumnHeader(int column, SortOrder order);

} // namespace Lodrex
