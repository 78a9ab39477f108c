#pragma once

// Writes workbook data as a BIFF8 workbook stream (the "Workbook" stream of an .xls file).

#include "spreadsheet/workbook_data.h"

#include <cstdint>
#include <vector>

namespace spreadsheet {

// An .xls sheet holds at most 65,536 rows (the title row included) and 256 columns.
inline constexpr int kXlsMaxRows = 65'536;
inline constexpr int kXlsMaxColumns = 256;
inline constexpr int kXlsMaxTextLength = 32'767;

// Throws rtl::Error naming the sheet (or cell) that the format cannot hold; nothing is written.
std::vector<std::uint8_t> writeBiffWorkbook(const WorkbookData& workbook);

} // namespace spreadsheet
