#pragma once

// One sheet's worth of rows into goods database records, the first refusal given back as a value.

#include "goods_database/row_source.h"
#include "goods_database/sheet_converters.h"
#include "rtl/format_settings.h"
#include "rtl/progress_steps.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace goods {

// Why a sheet's rows were refused: a cell (reason set), or more goods than the tables take
// (goodsRows, the sheet's data rows; the refusal stands at the first row beyond, column A).
struct RowsRefusal {
    CellRefusal cell;
    int goodsRows = 0;
};

// A cell whose text lost characters to code page 1251.
struct LostCell {
    int row;
    int column;
    QString sheetCaption;
};

// The records of rows 1 .. rows() - 1, each with its length byte, appended to out in row order,
// and the cells that lost characters to lostCells; on a refusal nothing of the rows is added.
std::optional<RowsRefusal> convertRows(SheetKind kind, RowSource& rows,
                                       const rtl::FormatSettings& settings,
                                       rtl::ProgressSteps& progress, std::vector<std::uint8_t>& out,
                                       std::vector<LostCell>& lostCells);

} // namespace goods
