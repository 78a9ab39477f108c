#pragma once

// Writes workbook data as an Excel 2007+ workbook (.xlsx) through libxlsxwriter, row by row, so
// that a sheet of a million rows needs no second copy in memory.

#include "spreadsheet/workbook_data.h"

#include <QString>

namespace spreadsheet {

inline constexpr int kXlsxMaxRows = 1'048'576;
inline constexpr int kXlsxMaxColumns = 16'384;
inline constexpr int kXlsxMaxTextLength = 32'767;

// Throws rtl::Error naming the sheet or cell that the format cannot hold.
void checkXlsxLimits(const WorkbookData& workbook);

// Writes a new file fileName, the library's own temporary files going to tempFolder. Checks the
// limits first. A failure of the library throws rtl::IoError naming shownName, the file the user
// asked for.
void writeXlsxWorkbook(const WorkbookData& workbook, const QString& fileName,
                       const QString& tempFolder, const QString& shownName);

} // namespace spreadsheet
