#pragma once

// Rows of code page 1251 texts written into the workbook's sheets, one source a sheet: the
// record on sheet row n, field c in column c, every value a text cell.

#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

#include <span>
#include <string_view>

namespace goods {

// One sheet's rows as the tables store them: each field's text in code page 1251.
class ByteRowSource {
public:
    virtual ~ByteRowSource() = default;

    // The rows the source gives, for the progress.
    virtual int count() const = 0;
    virtual int columns() const = 0;
    // Moves to the next row (the first, at the first call); false past the last.
    virtual bool next() = 0;
    // The sheet row of the current row (1 for the first record).
    virtual int row() const = 0;
    // The current row's text of a column, valid until the next move.
    virtual std::string_view bytes(int column) const = 0;
};

// Source n into sheet n: every column of every row, empty texts included; cells elsewhere are not
// touched. The last sheet written is left active. The workbook's listener hears of the cells once,
// at the end. The user, when given, sees how far it got.
void RowsToWorkbook(std::span<ByteRowSource* const> sheets, spreadsheet::Workbook& workbook,
                    rtl::UserInteraction* user = nullptr);

} // namespace goods
