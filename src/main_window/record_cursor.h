#pragma once

// Going to a record of a text table by its id, whatever order the table is in and whatever it
// hides: the cursor's record number is a position in the table's order, which a grid row is not
// while a filter hides records.

#include "TxtTable/text_table.h"
#include "db/db_types.h"

namespace main_window {

// The position (record number less one) of the record in the table's order; -1 when the table
// does not hold it.
int positionOfRecord(const txt::TTextTable& table, db::TRecordId id);
// Makes the record current; false when the table does not hold it or does not show it (the
// cursor then stands on the next record shown).
bool goToRecord(txt::TTextTable& table, db::TRecordId id);
// The id of the record the table keeps at a storage row; 0 when there is none.
db::TRecordId recordAtStorageRow(const txt::TTextTable& table, int row);

} // namespace main_window
