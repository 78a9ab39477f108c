#pragma once

// Converting the three sheets of a workbook into a goods database file.

#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace goods {

// The message that points the user to a rejected cell: column letter, row number and the
// sheet's caption, with a carriage return between its two lines.
QString cellErrorMessage(int row, int column, const QString& sheetCaption);

// The message of a goods sheet with more rows than the tables take (the carriage return splits
// its two lines).
QString tooManyGoodsMessage(const QString& sheetCaption, int goodsRows);

// The note on a cell whose text has characters code page 1251 cannot hold (written as "?").
QString lostCharactersWarning(int row, int column, const QString& sheetCaption);

// Focuses the cell on the active sheet and shows the cell error message.
void ReportCellError(spreadsheet::Workbook& workbook, rtl::UserInteraction& user, int row,
                     int column);

// Where a conversion's goods database goes besides its file: whether a file that already stands
// under the output's name may be replaced by these bytes (none: it is), and a copy of the bytes
// (none: the file only).
struct BinOutput {
    std::function<bool(std::span<const std::uint8_t> bytes)> mayReplace;
    std::vector<std::uint8_t>* bytes = nullptr;
};

// Sheets 0, 1 and 2 (goods, groups, discounts) become the file's records, read with the
// workbook's format settings. At the first rejected cell the cell is reported and false is
// returned; the file is written only when all three sheets converted, through a temporary file,
// so that a rejection leaves no new file and an existing one untouched. An existing file that
// output.mayReplace declines stays as it is; the conversion still succeeded. Each cell whose text
// lost characters to code page 1251 is then told to the user as a warning.
bool ConvertSheetsToBin(spreadsheet::Workbook& workbook, const QString& outputPath,
                        rtl::UserInteraction& user, const BinOutput& output = {});

} // namespace goods
