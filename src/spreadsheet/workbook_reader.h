#pragma once

// Reads a workbook of any kind we take, told by its content rather than its name: Excel 97-2003
// (.xls), Office Open XML (.xlsx) or OpenDocument (.ods).

#include "spreadsheet/workbook_data.h"

#include <QString>
#include <cstdint>
#include <span>

namespace spreadsheet {

// The most a workbook file may take, whatever its kind and wherever it comes from (a file,
// a pipe, standard input): a ZIP container is read into memory whole, a workbook stream too.
inline constexpr qint64 kMaxWorkbookFileSize = 512ll << 20;
// Throws rtl::FileFormatError naming the file when the size is over kMaxWorkbookFileSize.
void requireWorkbookFileSize(qint64 size, const QString& fileName);

// Throws rtl::FileFormatError naming the file and telling what is wrong with it.
WorkbookData readWorkbook(std::span<const std::uint8_t> bytes, const QString& fileName);
// The same from a file on disk (rtl::IoError when it cannot be read); a pipe or device (a FIFO,
// "<(...)" of a shell) is read to its end first, at most the limit and one byte more.
WorkbookData loadWorkbook(const QString& path);

} // namespace spreadsheet
