/*
 * Sorts picture list items by one column. Compare orders two items directly and asks the collator
 * for each text comparison. KeyedLess first builds one key per item (a size, a time or a collator
 * sort key) and returns a less-than predicate that only looks those keys up, so a sort does the
 * costly locale work once per item. Both reverse the order by swapping their two arguments.
 * ColumnHeader adds the sort arrow to a column's caption.
 */
#include "listsorting.h"

#include "files/lodrexfileset.h"

#include <QDateTime>
#include <QLocale>
#include <optional>
#include <unordered_map>

namespace Lodrex {

namespace {

// Linguistic and case-sensitive, by the rules of the user's language.
QCollator userCollator() {
    // QLocale() is the default locale at the moment the collator is built, so each comparer keeps
    // the locale current at its construction.
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseSensitive);
    // Numeric mode is off, so digits compare as characters. For example, "img10" sorts before
    // "img2", because '1' comes before '2'.
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

// Reduces a comparison result to -1, 0 or 1; for example, -7 gives -1, 0 gives 0 and 42 gives 1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Only the field that belongs to the sort column is filled; the other two keep their defaults.
struct SortKey {
    qint64 number = 0; // Size
    QDateTime time;    // Modified, Date
    std::optional<QCollatorSortKey> text;
};

} // namespace

ListViewItemComparer::ListViewItemComparer()
    : collator(userCollator()) {}

ListViewItemComparer::ListViewItemComparer(int column, SortOrder order)
    : col(column)
    , order(order)
    , collator(userCollator()) {}

// Returns -1, 0 or 1 for x against y. For a descending order the operands are swapped: with sizes
// 100 and 200, ascending gives -1 and descending gives 1. Any column other than Size, Modified and
// Date compares the items' text.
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
        return sign(collator.compare(a.text, b.text));
    }
}

// The key map is held by a shared_ptr, so copies of the returned function share the same map and
// keep it alive. Keys are looked up by item address, so both arguments must be items from this
// vector; at() throws std::out_of_range for any other item.
std::function<bool(const PictureItemPtr&, const PictureItemPtr&)>
ListViewItemComparer::KeyedLess(const std::vector<PictureItemPtr>& items) const {
    auto keys = std::make_shared<std::unordered_map<const PictureItem*, SortKey>>();
    keys->reserve(items.size());
    for (const PictureItemPtr& item : items) {
        SortKey key;
        switch (col) {
        case Size:
            key.number = item->file->Length();
            break;
        case Modified:
            key.time = item->file->LastWriteTime();
            break;
        case Date:
            key.time = item->file->EXIFDateTimeNoWait();
            break;
        default:
            // Building a sort key once per item spares the full locale comparison at each of the
            // sort's many comparisons.
            key.text = collator.sortKey(item->text);
        }
        keys->emplace(item.get(), std::move(key));
    }
    // The column and the direction are captured by value, so the predicate does not use this
    // comparer after it is returned.
    return [keys, column = col, descending = order == SortOrder::Descending](const PictureItemPtr& x,
                                                                             const PictureItemPtr& y) {
        const SortKey& a = keys->at((descending ? y : x).get());
        const SortKey& b = keys->at((descending ? x : y).get());
        switch (column) {
        case Size:
            return a.number < b.number;
        case Modified:
        case Date:
            return a.time < b.time;
        default:
            // This branch is reached only for the text columns, and for those the key loop above
            // always filled text.
            return a.text->compare(*b.text) < 0;
        }
    };
}

// An order that is neither Ascending nor Descending leaves the plain header. Either arrow is added
// after two spaces.
QString ColumnHeader(int column, SortOrder order) {
    QString text = PictureListModel::plainHeader(column);
    if (order == SortOrder::Ascending)
        text += QStringLiteral("  \u25B2");
    else if (order == SortOrder::Descending)
        text += QStringLiteral("  \u25BC");
    return text;
}

} // namespace Lodrex
