// Putting the records and sums a blob or table file brought, checked beforehand, into the table.

#include "TxtTable/table_content.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"

namespace txt {

void TTextTable::TakeContent(const TableContent& content, bool appending) {
    if (!appending) {
        if (content.hasHeader) {
            if (Active())
                Close();
            FFILSS = content.fieldList;
            FFldTypes = content.fieldTypes;
        }
        // Opening may copy the records of Table (Autoopen); the content takes their place too.
        if (!Active())
            Open();
        ClearTable();
    }
    // The content was measured by the same opening rules; a difference is a fault of ours.
    if (FData.ColCount() != content.columns)
        DatabaseError(QStringLiteral("Таблиця %1 має %2 полів, а записи, що надійшли, — %3")
                          .arg(Name())
                          .arg(FData.ColCount())
                          .arg(content.columns));
    for (std::size_t i = 0; i < content.sums.size() && i < fsumarr.size(); ++i)
        SetSumArray(static_cast<int>(i), content.sums[i]);

    FData.appendGridText(content.cellText, content.cellCount);
    TakeLoadedRows();
}

void TTextTable::TakeLoadedRows() {
    const int rowCount = FData.RowCount();
    for (int position = 0; position <= rowCount && position < kIndexEntries; ++position) {
        TVar& entry = farr[static_cast<std::size_t>(position)];
        entry.Indx = position;
        entry.Col = -1;
        entry.Value.SetAsInteger(-1);
    }
    for (int row = 0; row < rowCount; ++row)
        FData.SetRowObjects(row, row + 1);
    FLastBookmark = rowCount;
    fReccount = rowCount;
    FCurRec = -1;
    InvalidateOrder();
    // Other records: what the filter and the range showed is worked out again.
    queryChanged();
}

} // namespace txt
