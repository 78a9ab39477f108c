// What a view reads of a dataset: rows, texts and record ids, with the record being inserted
// at its row. Nothing here moves the cursor or touches a buffer.

#include "db/dataset.h"

namespace db {

int TDataSet::ViewRowCount() const {
    return Active() ? VisibleRecordCount() + (PendingInsertRow() >= 0 ? 1 : 0) : 0;
}

int TDataSet::ActiveRow() const {
    if (!Active() || !FHasRecord)
        return -1;
    if (FState == TDataSetState::dsInsert)
        return FPendingRow;
    return VisibleRowOfBuffer(FActiveBuffer.get());
}

int TDataSet::ViewRowOfVisible(int row) const {
    const int pending = PendingInsertRow();
    return pending >= 0 && row >= pending ? row + 1 : row;
}

int TDataSet::VisibleRowOfView(int row) const {
    const int pending = PendingInsertRow();
    return pending >= 0 && row > pending ? row - 1 : row;
}

QString TDataSet::ViewText(int row, const TField& field) const {
    if (!Active() || row < 0)
        return {};
    if (Editing() && row == ActiveRow())
        return field.AsString();
    const int stored = VisibleRowOfView(row);
    return stored < VisibleRecordCount() ? VisibleCellText(stored, field) : QString();
}

TRecordId TDataSet::ViewRecordId(int row) const {
    if (!Active() || row < 0 || row == PendingInsertRow())
        return 0;
    const int stored = VisibleRowOfView(row);
    return stored < VisibleRecordCount() ? VisibleRecordId(stored) : 0;
}

int TDataSet::ViewRowOfRecordId(TRecordId id) const {
    if (!Active() || id == 0)
        return -1;
    const int row = VisibleRowOfRecordId(id);
    return row >= 0 ? ViewRowOfVisible(row) : -1;
}

} // namespace db
