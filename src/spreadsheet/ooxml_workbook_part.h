#pragma once

// What we take from an .xlsx workbook part (xl/workbook.xml) ourselves: each sheet's visibility
// and the part holding its cells (our own pass reads them), the active sheet and the 1904 date
// system, which liborcus 0.17 does not pass on.

#include "spreadsheet/sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

struct OoxmlSheetEntry {
    SheetVisibility visibility = SheetVisibility::Visible;
    std::string part; // the worksheet's path in the container, "" when unknown
};

struct OoxmlWorkbookPart {
    std::vector<OoxmlSheetEntry> sheets; // in workbook order, as liborcus appends them
    bool dateSystem1904 = false;
    int activeSheet = 0;
    std::string sharedStrings; // the shared texts' path in the container, "" when it has none
};

// workbook is the XML of xl/workbook.xml, relationships that of xl/_rels/workbook.xml.rels.
// Throws what liborcus's parser throws for malformed XML.
OoxmlWorkbookPart readOoxmlWorkbookPart(std::string_view workbook, std::string_view relationships);

} // namespace spreadsheet
