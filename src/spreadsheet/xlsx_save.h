#pragma once

// Saving an Excel 2007+ file (.xlsx) in place of the old one; reading is in zip_workbook_file.h.

#include "spreadsheet/workbook_data.h"

#include <QString>

namespace spreadsheet {

// Writes the workbook atomically, by the rules of rtl::writeFileAtomically: an existing file
// survives a failure, a device or FIFO is written in place, a folder is refused. Throws
// rtl::Error naming the sheet the format cannot hold, rtl::IoError naming the file.
void saveXlsxFile(const WorkbookData& workbook, const QString& path);

} // namespace spreadsheet
