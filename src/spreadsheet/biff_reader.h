#pragma once

// Reads a BIFF8 workbook stream (the "Workbook" stream of an .xls file) into workbook data.

#include "spreadsheet/workbook_data.h"

#include <QString>
#include <cstdint>
#include <span>

namespace spreadsheet {

// Throws rtl::FileFormatError naming the file for a damaged, encrypted or older-format stream.
WorkbookData readBiffWorkbook(std::span<const std::uint8_t> stream, const QString& fileName);

} // namespace spreadsheet
