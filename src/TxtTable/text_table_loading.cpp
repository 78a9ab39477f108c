// Putting the records and sums a blob or table file brought, checked beforehand, into the table.

#include "TxtTable/table_content.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"

namespace txt {

QString TTextTable::TakeContent(const TableContent& content, bool appending) {
    QString queryDropped;
    if (!appending) {
        if (content.hasHeader) {
            // The filter, range and order were made for the old fields: they are off while the
            // fields change, so that a part that no longer fits cannot stop the records coming
            // in, and come back on where they still fit.
            const bool filtered = FFiltered;
            const bool ranged = ranges;
            const QString sortField = FSortIndx >= 0 ? FFldNames.value(FSortIndx) : QString();
            FFiltered = false;
            ranges = false;
            filterProgram_.reset();
            if (Active())
                Close();
            FFILSS = content.fieldList;
            FFldTypes = content.fieldTypes;
            if (!Active())
                Open();
            queryDropped = restoreQuery(filtered, ranged, sortField);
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
    return queryDropped;
}

QString TTextTable::restoreQuery(bool filtered, bool ranged, const QString& sortField) {
    QStringList dropped;
    if (!sortField.isEmpty()) {
        FSortIndx = static_cast<int>(FFldNames.indexOf(sortField));
        if (FSortIndx >= FFILDCOUNT)
            FSortIndx = -1;
        // An order naming no field is storage order, as IndexFieldNames makes it; a range
        // over it has nothing left to compare.
        if (FSortIndx < 0 && ranged)
            dropped << QStringLiteral("діапазон знято: поля %1, за яким його задано, більше немає")
                           .arg(sortField);
    }
    // Without an order known here the caller puts its order back, and the range with it.
    ranges = ranged && (sortField.isEmpty() || FSortIndx >= 0);
    if (filtered) {
        FFiltered = true;
        try {
            compileFilterForFields();
        } catch (const rtl::DatabaseError& error) {
            // compileFilterForFields has switched it off.
            dropped << QStringLiteral("фільтр вимкнено: %1").arg(error.message());
        }
    }
    if (dropped.isEmpty())
        return QString();
    return QStringLiteral("Записи таблиці %1 завантажено, але %2")
        .arg(Name(), dropped.join(QStringLiteral("; ")));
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
