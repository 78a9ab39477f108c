#pragma once

// Workbooks in a ZIP container: .xlsx (Office Open XML) and .ods (OpenDocument), told apart by
// their content and read through liborcus into our workbook data.

#include "spreadsheet/workbook_data.h"

#include <QString>
#include <cstdint>
#include <span>

namespace spreadsheet {

inline constexpr std::uint8_t kZipSignature[4] = {'P', 'K', 0x03, 0x04};

// Throws rtl::FileFormatError naming the file and telling what is wrong with it: damaged,
// inflating beyond sane limits, or another kind of ZIP document.
WorkbookData readZipWorkbook(std::span<const std::uint8_t> bytes, const QString& fileName);

} // namespace spreadsheet
