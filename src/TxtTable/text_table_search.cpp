// Searching a text table: FindKey, a binary search of the index field's cached keys, and Locate,
// a walk comparing a field's texts.

#include "TxtTable/cell_bytes.h"
#include "TxtTable/table_key.h"
#include "TxtTable/text_table.h"

#include <algorithm>
#include <optional>

namespace txt {

bool TTextTable::FindKey(std::span<const TVarRec> KeyValues) {
    if (Active())
        CheckBrowseMode();
    const int rowCount = FData.RowCount();
    if (KeyValues.empty() || rowCount == 0 || FSortIndx < 0 || FSortIndx >= FFILDCOUNT)
        return false;
    const KeyKind kind = KeyKindOf(FSortIndx);
    const std::optional<TableKey> key = searchKey(KeyValues.front(), kind, FSettings);
    if (!key)
        return false;

    // The cached key at a position against the search key.
    const auto compareAt = [&](int position) {
        return compareKeys(kind, farr[static_cast<std::size_t>(position)].Value, *key);
    };
    int low = 0;
    int high = rowCount;
    int middle = (rowCount - 1) / 2;
    while (high - low > 1 && compareAt(middle) != 0) {
        if (compareAt(middle) < 0)
            low = middle;
        else
            high = middle;
        middle = low + (high - low) / 2;
    }
    if (compareAt(middle) != 0)
        return false;
    while (middle > 0 && compareAt(middle - 1) == 0)
        --middle;
    FCurRec = middle;
    if (Active())
        CursorMoved();
    return true;
}

bool TTextTable::Locate(QStringView KeyFields, const QVariant& KeyValues,
                        db::TLocateOptions Options) {
    const QString key = KeyValues.toString().toUpper();
    const db::TField& field = FieldByName(KeyFields);
    const bool partial = (Options & db::loPartialKey) != 0;
    const int index = FieldIndexOf(field);
    if (index < 0 || db::valueKindOf(field.DataType()) != db::ValueKind::Text)
        return locateByWalk(field, key, partial);

    // A string field shows its cell as it stands, as far as the field holds: the cells are
    // compared where they lie, without fetching each record.
    if (Active())
        CheckBrowseMode();
    const auto room = static_cast<std::size_t>(FFldWidths[static_cast<std::size_t>(index)] - 1);
    const std::string keyBytes = cellBytes(key);
    // A key with a character code page 1251 lacks equals no cell.
    const bool keyHasCell = cellText(keyBytes) == key;
    const bool hiding = FFiltered || ranges;
    const auto [from, to] = hiding ? candidatePositions() : std::pair(0, FData.RowCount());
    for (int position = from; position < to; ++position) {
        if (hiding && !visibleAt(position))
            continue;
        std::string_view cell = CellAt(index, position);
        cell = cell.substr(0, std::min(cell.size(), room));
        const bool found =
            partial ? cellText(cell).toUpper().startsWith(key) : keyHasCell && cell == keyBytes;
        if (found) {
            SetRecNo(position + 1);
            return true;
        }
    }
    return false;
}

bool TTextTable::locateByWalk(const db::TField& field, const QString& key, bool partial) {
    const int remembered = RecNo();
    First();
    const db::TControlsDisabled controlsOff(*this);
    while (!Eof()) {
        const QString text = field.AsString();
        if (partial ? text.toUpper().startsWith(key) : text == key)
            return true;
        Next();
    }
    SetRecNo(remembered);
    return false;
}

} // namespace txt
