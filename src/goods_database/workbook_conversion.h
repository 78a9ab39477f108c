#pragma once

// Converting the three sheets of a workbook into a goods database file.

#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

#include <QString>

namespace goods {

// The message that points the user to a rejected cell: column letter, row number and the
// sheet's caption, with a carriage return between its two lines.
QString cellErrorMessage(int row, int column, const QString& sheetCaption);

// The note on a cell whose text has characters code page 1251 cannot hold (written as "?").
QString lostCharactersWarning(int row, int column, const QString& sheetCaption);

// Focuses the cell on the active sheet and shows the cell error message.
void ReportCellError(spreadsheet::Workbook& workbook, rtl::UserInteraction& user, int row,
                     int column);

// Sheets 0, 1 and 2 (goods, groups, discounts) become the file's records, read with the
// workbook's format settings. At the first rejected cell the cell is reported and false is
// returned; the file is written only when all three sheets converted, through a temporary file,
// so that a rejection leaves no new file and an existing one untouched. Once written, each cell
// whose text lost characters to code page 1251 is told to the user as a warning.
bool ConvertSheetsToBin(spreadsheet::Workbook& workbook, const QString& outputPath,
                        rtl::UserInteraction& user);

} // namespace goods
