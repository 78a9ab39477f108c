/*
 * Builds and checks what blobs and table files carry, and the texts the writers put into them.
 * columnsWhenOpened says how many columns a field list opens to. It reuses the open table's count
 * when the list and types are the ones it is open with, and otherwise opens a separate probe
 * table. cellsProblem checks a cell count against that column count before anything is taken in.
 * headerAndSumsText and gridTextToWrite raise a database error for text that would not read back
 * as it was written.
 */
#include "TxtTable/table_content.h"

#include "TxtTable/blob_items.h"
#include "TxtTable/grid_text.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"

#include <algorithm>

namespace txt {

int columnsWhenOpened(const TTextTable& table, const QString& fieldList,
                      const QString& fieldTypes) {
    // The fields it is open with (the list already in the form opening gives it).
    if (table.Active() && fieldList == table.FilDS() && fieldTypes == table.FieldTypes())
        return table.Data().ColCount();
    // A table of its own opened the same way gives the very rules of opening, without touching
    // this one; its fields are all it needs, so it copies no records.
    TTextTable probe(table.Name(), table.formatSettings());
    probe.SetFilDS(fieldList);
    probe.SetFieldTypes(fieldTypes);
    probe.SetFieldSizes(table.FieldSizes());
    probe.SetTable(table.Table());
    // An opening that fails raises its error from here, so the caller gets the opening's own
    // database error and the table passed in stays untouched.
    probe.Open();
    return probe.Data().ColCount();
}

std::optional<QString> cellsProblem(std::size_t cells, int columns, int keptRows) {
    if (columns <= 0)
        return QStringLiteral("у таблиці немає полів");
    const auto perRow = static_cast<std::size_t>(columns);
    // A remainder means a partial record: 10 cells over 3 columns leave 1 over, so the content is
    // refused.
    if (cells % perRow != 0)
        return QStringLiteral("%1 клітинок не складають цілих записів по %2 поля (зайвих %3)")
            .arg(cells)
            .arg(columns)
            .arg(cells % perRow);
    // Rows already kept count toward the limit, so appending 2 records to 74,999 kept ones gives
    // 75,001 and is refused.
    const std::size_t records = cells / perRow + static_cast<std::size_t>(keptRows);
    if (records > static_cast<std::size_t>(kMaxTableRecords))
        return QStringLiteral("таблиця вміщує щонайбільше %1 записів, а їх було б %2")
            .arg(kMaxTableRecords)
            .arg(records);
    return std::nullopt;
}

QString headerAndSumsText(const TTextTable& table, int sumCount) {
    QString text;
    if (table.ReadFields()) {
        // Header items are read back by splitting on kItemEnd, and kCellsMark starts the cells, so
        // either sign inside FilDS or FieldTypes would shift every item after it.
        for (const QString& part : {table.FilDS(), table.FieldTypes()})
            if (part.contains(QChar(kItemEnd)) || part.contains(QChar(kCellsMark)))
                throw rtl::DatabaseError(
                    QStringLiteral("Таблицю %1 не можна записати: її поля або типи «%2» містять "
                                   "знак «·» чи «°»")
                        .arg(table.Name(), part));
        text += QString::number(table.FieldCount()) + QChar(kItemEnd) + table.FilDS() +
                QChar(kItemEnd) + table.FieldTypes() + QChar(kItemEnd);
    }
    for (int i = 0; i < sumCount; ++i)
        text += sumItemText(i < kMaxFields ? table.SumArray(i) : 0, table.formatSettings()) +
                QChar(kItemEnd);
    return text;
}

std::string gridTextToWrite(const TTextTable& table) {
    std::string text = gridText(table.Data());
    const auto cells = static_cast<std::size_t>(table.Data().RowCount()) *
                       static_cast<std::size_t>(std::max(table.Data().ColCount(), 0));
    // When the text holds exactly two line-break bytes per cell, no cell carries a break of its
    // own, so the costlier cell-by-cell search is skipped.
    if (lineBreakBytes(text) == 2 * cells)
        return text;
    if (const std::optional<GridCell> cell = cellWithLineBreak(table.Data())) {
        // The column's field name is used when it has a field, else its 1-based number; the record
        // is also reported 1-based.
        const QString field = cell->col < table.Fields().Count()
                                  ? table.Fields()[cell->col].FieldName()
                                  : QString::number(cell->col + 1);
        throw rtl::DatabaseError(QStringLiteral("Таблицю %1 не можна записати: клітинка поля %2 "
                                                "запису %3 містить розрив рядка")
                                     .arg(table.Name(), field)
                                     .arg(cell->row + 1));
    }
    // When the byte count differs but no single cell is found holding a break, the text is written
    // as it stands.
    return text;
}

} // namespace txt
