/*
 * Checks a sheet against a file kind's limits in order: rows, then columns, then each text cell's
 * length in UTF-16 units. It throws rtl::Error at the first breach, with a message built from
 * fileKind and advice.
 */
#include "spreadsheet/sheet_limits.h"

#include "rtl/errors.h"
#include "spreadsheet/column_name.h"

namespace spreadsheet {

void checkSheetSize(const Sheet& sheet, const StringPool& strings, const SheetLimits& limits) {
    const QString& caption = sheet.Caption();
    const QString notSaved = QStringLiteral("Книгу не збережено") + limits.advice + u'.';
    // Builds the error without throwing it; %3 names the counted thing twice in the sentence.
    const auto beyond = [&](int count, int limit, const QString& what) {
        return rtl::Error(QStringLiteral("Аркуш \"%1\" має %2 %3, а %4 вміщує не більше %5 %3 на "
                                         "аркуші. %6")
                              .arg(caption)
                              .arg(count)
                              .arg(what, limits.fileKind)
                              .arg(limit)
                              .arg(notSaved));
    };
    // rowCount is the last row index plus one: with maxRows 65,536, a cell at row index 65,536
    // gives 65,537 and throws.
    if (sheet.rowCount() > limits.maxRows)
        throw beyond(sheet.rowCount(), limits.maxRows, QStringLiteral("рядків"));
    if (sheet.columnCount() > limits.maxColumns)
        throw beyond(sheet.columnCount(), limits.maxColumns, QStringLiteral("стовпців"));
    // Visits every stored cell but measures only text cells, through the pool. The cell is named
    // by columnName and a one-based row.
    for (const SheetRow& row : sheet.rows())
        for (const Cell& cell : row.cells)
            if (cell.kind == CellKind::Text &&
                strings.view(cell.textId()).size() > limits.maxTextLength)
                throw rtl::Error(QStringLiteral("Комірка %1%2 аркуша \"%3\" містить понад %4 "
                                                "символів, більше, ніж вміщує %5. %6")
                                     .arg(columnName(cell.column))
                                     .arg(row.index + 1)
                                     .arg(caption)
                                     .arg(limits.maxTextLength)
                                     .arg(limits.fileKind, notSaved));
}

} // namespace spreadsheet
