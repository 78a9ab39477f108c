// The sort keys a text table caches in its position index (table_key.h makes and compares them):
// which entries hold a field's key, caching it, and what posting needs to keep the order (the
// keys of every position, whether they ascend, and where a posted record goes).

#include "TxtTable/table_key.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"

#include <algorithm>

namespace txt {

// A key counts as cached only when it was cached for this field and holds the kind that field's
// keys take; an entry with Col -1 never matches.
bool TTextTable::HasKey(const TVar& entry, int field) const {
    return entry.Col == field && holdsKind(entry.Value, KeyKindOf(field));
}

// The record is shown 1-based: position 0 appears as record 1.
QString TTextTable::KeyFailure(int field, int position, const rtl::Error& error) const {
    return QStringLiteral("поле %1 запису %2: %3")
        .arg(FFldNames.value(field))
        .arg(position + 1)
        .arg(error.message());
}

// Empty number text converts to zero. If conversion throws, Col is not set, so the entry is not
// marked as holding this field's key.
void TTextTable::CacheKey(TVar& entry, int field, std::string_view text) const {
    convertCellKey(entry.Value, KeyKindOf(field), text, EmptyNumber::Zero, FSettings);
    entry.Col = field;
}

// -1 matches no field, so PrepareKeys and ApplyRange recache instead of reusing an old result.
void TTextTable::InvalidateOrder() {
    FKeysField = -1;
    FKeysSorted = false;
}

// Caches every missing key except at skipPosition and compares each key with the previous one that
// was not skipped. failedPosition names the position being converted when CacheKey throws. Keys 1,
// 3, 2 give false.
bool TTextTable::CacheKeysInOrder(int field, int skipPosition, int& failedPosition) {
    const int count = FData.RowCount();
    const KeyKind kind = KeyKindOf(field);
    bool ascending = true;
    int previous = -1;
    for (int position = 0; position < count; ++position) {
        if (position == skipPosition)
            continue;
        TVar& entry = farr[static_cast<std::size_t>(position)];
        if (!HasKey(entry, field)) {
            failedPosition = position;
            CacheKey(entry, field, CellAt(field, position));
        }
        if (previous >= 0 &&
            compareKeys(kind, farr[static_cast<std::size_t>(previous)].Value, entry.Value) > 0)
            ascending = false;
        previous = position;
    }
    return ascending;
}

bool TTextTable::PrepareKeys(int field, int skipPosition) {
    // Reuses the earlier answer when the keys were already cached for this field; KeepOrder is
    // what records FKeysField after a post.
    if (FKeysField == field)
        return FKeysSorted;
    int failed = -1;
    try {
        return CacheKeysInOrder(field, skipPosition, failed);
    } catch (const rtl::ConversionError& error) {
        // RefusePost always throws, so control never falls off the end here.
        RefusePost(KeyFailure(field, failed, error));
    }
}

// Finds the index among the other entries after every key not greater than the entry's own, so
// equal keys place it after them. For example, others 1, 2, 2, 5 with key 2 give 3.
int TTextTable::PlacementPosition(int position, bool othersSorted) const {
    const int count = FData.RowCount();
    const KeyKind kind = KeyKindOf(FSortIndx);
    const TVar& entry = farr[static_cast<std::size_t>(position)];
    // The others, in order, as a sequence without the entry itself.
    const auto other = [&](int index) -> const TVar& {
        // Indices at or past position step over the entry itself.
        return farr[static_cast<std::size_t>(index < position ? index : index + 1)];
    };
    const int others = count - 1;
    // The binary search is valid only when the others ascend; otherwise the linear scan returns
    // the first greater key.
    if (othersSorted) {
        int low = 0;
        int high = others;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (compareKeys(kind, other(middle).Value, entry.Value) > 0)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
    for (int index = 0; index < others; ++index)
        if (compareKeys(kind, other(index).Value, entry.Value) > 0)
            return index;
    return others;
}

// Shifts the entries between from and to by one place. For example, from 1 to 3: the entries at 2
// and 3 move to 1 and 2, and the moved entry lands at 3.
void TTextTable::MoveEntry(int from, int to) {
    const auto begin = farr.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else if (to < from)
        std::rotate(begin + to, begin + from, begin + from + 1);
}

} // namespace txt
