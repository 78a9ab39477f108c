#pragma once

// The empty goods workbook: three sheets with their title rows, column widths, number formats
// and font. Built here once at build time and carried in the program as a byte image.

#include "spreadsheet/workbook_data.h"

namespace spreadsheet {

WorkbookData buildTemplateWorkbook();

} // namespace spreadsheet
