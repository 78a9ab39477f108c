/*
 * Converts a row source's data rows one at a time through tryConvertRow and frames each record
 * with its length byte in a local buffer. That buffer and the lost-cell list reach the caller's
 * out and lostCells only after the last row passes, so a refusal leaves both vectors as they were.
 */
#include "goods_database/rows_conversion.h"

#include "TxtTable/str_grid.h"

namespace goods {

std::optional<RowsRefusal> convertRows(SheetKind kind, RowSource& rows,
                                       const rtl::FormatSettings& settings,
                                       rtl::ProgressSteps& progress, std::vector<std::uint8_t>& out,
                                       std::vector<LostCell>& lostCells) {
    const int count = rows.rows();
    // With only the title row, or no rows at all, there is nothing to add and nothing is refused.
    if (count - 1 <= 0)
        return std::nullopt;
    const bool shortGroups = rows.columns() < 3;
    std::vector<std::uint8_t> sheet;
    std::vector<std::uint8_t> record;
    std::vector<int> lostColumns;
    std::vector<LostCell> lost;
    for (int r = 1; r < count; ++r) {
        // The tables take no more goods: a file of more would be refused by every reader.
        if (kind == SheetKind::Goods && r > txt::kMaxTableRecords)
            return RowsRefusal{{r, 0, QString()}, count - 1};
        lostColumns.clear();
        record.clear();
        // The row read fills lostColumns. A refused cell comes back with goodsRows 0. The record
        // holds the type byte and fields, so 11 bytes there get the length byte 12.
        if (std::optional<CellRefusal> refused =
                tryConvertRow(kind, rows.row(r, settings, &lostColumns), shortGroups, record))
            return RowsRefusal{std::move(*refused), 0};
        // The length byte counts itself.
        sheet.push_back(static_cast<std::uint8_t>(record.size() + 1));
        sheet.insert(sheet.end(), record.begin(), record.end());
        for (const int column : lostColumns)
            lost.push_back({r, column, rows.caption()});
        progress.step();
    }
    out.insert(out.end(), sheet.begin(), sheet.end());
    lostCells.insert(lostCells.end(), lost.begin(), lost.end());
    return std::nullopt;
}

} // namespace goods
