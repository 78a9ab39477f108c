#pragma once

// Excel 97-2003 files (.xls): a BIFF8 workbook stream in an OLE2 compound file.

#include "spreadsheet/workbook_data.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace spreadsheet {

// Throws rtl::FileFormatError naming the file and telling what is wrong with it.
WorkbookData readXlsFile(std::span<const std::uint8_t> bytes, const QString& fileName);
// The same from a file on disk (rtl::IoError when it cannot be read), whose first bytes (up to
// kXlsHeadSize) the caller has read: they tell a foreign file from a compound file.
inline constexpr qint64 kXlsHeadSize = 4096;
WorkbookData loadXlsFile(const QString& path, std::span<const std::uint8_t> head);

// Throws rtl::Error when a sheet is beyond what the format holds (naming the sheet).
std::vector<std::uint8_t> writeXlsFile(const WorkbookData& workbook);
// The same straight into a file, atomically; an existing file survives a failure. A device or
// pipe is written in place and gets the very bytes a file would hold.
void saveXlsFile(const WorkbookData& workbook, const QString& path);

} // namespace spreadsheet
