#pragma once

// What a workbook file holds: the sheets with their cells, the texts, the styles and the date
// system. The reader builds one, the writer writes one, the Workbook owns one.

#include "spreadsheet/cell_style.h"
#include "spreadsheet/sheet.h"
#include "spreadsheet/string_pool.h"

#include <vector>

namespace spreadsheet {

struct WorkbookData {
    std::vector<Sheet> sheets;
    int activeSheet = 0;
    bool dateSystem1904 = false;
    StringPool strings;
    StyleTable styles;
};

} // namespace spreadsheet
