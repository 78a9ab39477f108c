#pragma once

// Reads a workbook of any kind we take, told by its content rather than its name: Excel 97-2003
// (.xls), Office Open XML (.xlsx) or OpenDocument (.ods).

#include "spreadsheet/workbook_data.h"

#include <QString>
#include <cstdint>
#include <span>

namespace spreadsheet {

// Throws rtl::FileFormatError naming the file and telling what is wrong with it.
WorkbookData readWorkbook(std::span<const std::uint8_t> bytes, const QString& fileName);
// The same from a file on disk (rtl::IoError when it cannot be read).
WorkbookData loadWorkbook(const QString& path);

} // namespace spreadsheet
