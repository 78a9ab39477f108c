/*
 * Wraps the workbook's active sheet, caching its table, caption and size when made, and moves the
 * sheet's focus onto a refused cell.
 */
#include "goods_database/sheet_row_source.h"

namespace goods {

SheetRowSource::SheetRowSource(spreadsheet::Workbook& workbook)
    : table_(workbook.ActiveSheetAsTable())
    , caption_(workbook.ActiveSheet().Caption())
    , rows_(table_.Rows())
    , columns_(table_.Columns()) {}

void SheetRowSource::focusCell(int row, int column) {
    table_.SetFocusedColumn(column);
    table_.SetFocusedRow(row);
}

} // namespace goods
