#pragma once

// Checking one data row as the conversion reads it, for every cell at once: each cell it refuses
// (with the reason), and for a row it takes, the cells it writes otherwise than typed. A refused
// cell is replaced by a text its column accepts, so that the rest of the row is still checked.

#include "goods_database/data_row.h"
#include "goods_database/sheet_converters.h"

#include <QString>
#include <functional>
#include <span>
#include <vector>

namespace goods {

struct CellProblem {
    int column = 0;
    QString reason;
    bool warning = false; // taken, but written otherwise than typed
};

// For each column of a sheet of that kind a text that passes its test.
std::vector<QString> acceptedTexts(SheetKind kind, const rtl::FormatSettings& settings);

// The problems of the row makeRow gives (once per try), in the order they were found.
std::vector<CellProblem> checkRow(SheetKind kind, bool shortGroups,
                                  std::span<const QString> substitutes,
                                  const std::function<DataRow()>& makeRow);

// The problems of a table's record, its field texts in the sheet's column order (as the tables are
// written into the workbook).
std::vector<CellProblem> checkRecordTexts(SheetKind kind, std::span<const QString> texts,
                                          const rtl::FormatSettings& settings);

} // namespace goods
