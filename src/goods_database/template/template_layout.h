#pragma once

// The empty goods workbook: three sheets whose title rows are the goods tables' column titles
// (goods_records), with the column widths, number formats and font. Built here once at build
// time and carried in the program as a byte image (workbook_template.h).

#include "spreadsheet/workbook_data.h"

namespace goods {

spreadsheet::WorkbookData buildTemplateWorkbook();

} // namespace goods
