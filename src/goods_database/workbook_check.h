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
};

// The rejected cells of sheets 0, 1 and 2 in sheet, row and column order; each cell once. Empty
// exactly when the conversion would succeed. The workbook needs three sheets (otherwise
// rtl::Error with the window's message); its active sheet stays as it was. Progress goes to the
// user when one is given.
std::vector<RejectedCell> FindRejectedCells(spreadsheet::Workbook& workbook,
                                            rtl::UserInteraction* user = nullptr);

// One line for the list: the cell as the cell error message names it, its text and the reason.
QString describeRejectedCell(const RejectedCell& cell);

} // namespace goods
