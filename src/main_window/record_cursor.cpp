/*
 * Maps a record id, the object kept at its storage row, to its position in the table's current
 * order, and moves the cursor there.
 */
#include "main_window/record_cursor.h"

#include <limits>

namespace main_window {

int positionOfRecord(const txt::TTextTable& table, db::TRecordId id) {
    const txt::TStrGrid& rows = table.Data();
    // Checked before the cast so that out-of-range ids cannot become another object.
    if (id <= 0 || id > std::numeric_limits<txt::TObject>::max())
        return -1;
    const int row = rows.IndexOfObject(static_cast<txt::TObject>(id));
    if (row < 0)
        return -1;
    // A linear scan of the order for the entry pointing at that storage row.
    for (int position = 0; position < rows.RowCount(); ++position)
        if (table.DataIndex(position).Indx == row)
            return position;
    return -1;
}

bool goToRecord(txt::TTextTable& table, db::TRecordId id) {
    const int position = positionOfRecord(table, id);
    if (position < 0)
        return false;
    // Record numbers count from 1. The check fails when the cursor lands elsewhere, as on a hidden
    // record.
    table.SetRecNo(position + 1);
    return table.ViewRecordId(table.ActiveRow()) == id;
}

db::TRecordId recordAtStorageRow(const txt::TTextTable& table, int row) {
    const txt::TStrGrid& rows = table.Data();
    return row >= 0 && row < rows.RowCount() ? rows.RowObjects(row) : 0;
}

} // namespace main_window
