#pragma once

// What one sheet of a workbook file can hold, checked before anything is written, so that a
// save never cuts a sheet silently.

#include "spreadsheet/sheet.h"
#include "spreadsheet/string_pool.h"

#include <QString>
#include <cstddef>

namespace spreadsheet {

struct SheetLimits {
    QString fileKind; // "файл .xlsx", completing "... а ... вміщує не більше"
    int maxRows;
    int maxColumns;
    std::size_t maxTextLength;
    QString advice; // appended to "Книгу не збережено" when there is a way out
};

// Throws rtl::Error naming the sheet, or the cell, beyond the limits.
void checkSheetSize(const Sheet& sheet, const StringPool& strings, const SheetLimits& limits);

} // namespace spreadsheet
