#pragma once

// Every cell of a goods workbook that the conversion would reject, found in one walk, so that the
// user can mend them all at once instead of one conversion at a time.

#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

#include <QString>
#include <vector>

namespace goods {

struct RejectedCell {
    int sheet = 0; // 0 goods, 1 groups, 2 discounts
    QString sheetCaption;
    int row = 0;
    int column = 0;
    QString text;   // the cell's text as the conversion reads it
    QString reason; // why it was rejected, in Ukrainian
    // A run of empty rows is one line: its last row (row when the line is one cell or one row).
    int lastRow = 0;
    bool emptyRows = false;
    // Written, but not as typed (a group 0, a flag of 1,5): told, not refused.
    bool warning = false;
};

// The list stops here: a sheet of a million faulty rows would otherwise take minutes and
// gigabytes to list, and nobody reads that far.
inline constexpr std::size_t kMaxListedCells = 100'000;

struct CheckedCells {
    // In sheet, row and column order.
    std::vector<RejectedCell> cells;
    // The walk stopped at kMaxListedCells: more cells may fail than are listed.
    bool cut = false;
    // Some cell is refused (not only told about): the conversion would fail.
    bool refused() const;
};

// Every rejected cell of sheets 0, 1 and 2, each cell once, with the cells the conversion takes
// but writes otherwise than typed as warnings. No cell is refused exactly when the conversion
// would succeed. A run of rows without a value is one line; goods beyond what the tables hold
// are one line at the first of them. The workbook needs three sheets (otherwise rtl::Error with
// the window's message); its active sheet stays as it was. Progress goes to the user when one is
// given.
CheckedCells FindRejectedCells(spreadsheet::Workbook& workbook,
                               rtl::UserInteraction* user = nullptr);

// One line for the list: the cell (or rows) as the cell error message names it, its text and the
// reason.
QString describeRejectedCell(const RejectedCell& cell);
// The line that ends a list cut at kMaxListedCells.
QString describeCutList();

} // namespace goods
