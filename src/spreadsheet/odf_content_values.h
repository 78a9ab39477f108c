#pragma once

// The cells of an .ods content part (content.xml), read with liborcus's XML parser by a pass of
// our own. liborcus 0.17's own .ods import drops blanks and all but the last paragraph of texts,
// skips times, percentages, currencies, Booleans and formula results that are no number, stores
// no copies of repeated rows and hides nothing; and it walks every column of a repeated run one
// by one, which for the 16,000-column run that LibreOffice ends each row with costs seconds on
// a large sheet. Our pass handles runs as runs.

#include "spreadsheet/odf_styles.h"
#include "spreadsheet/sheet.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

struct OdfCell {
    enum class Kind { Number, Date, Time, Percent, Boolean, Text, Error };
    Kind kind = Kind::Text;
    std::size_t sheet = 0;
    int row = 0;
    int column = 0;
    double number = 0;                // Number, Time (in days), Percent, Boolean (0 or 1)
    int year = 0, month = 0, day = 0; // Date, with the time of day in number
    std::string text;                 // Text, Error
};

struct OdfTable {
    std::string name;
    SheetVisibility visibility = SheetVisibility::Visible;
};

struct OdfContentHandlers {
    std::function<void(const OdfTable&)> table; // each sheet, in order, before its cells
    // A cell and count - 1 copies of it in the columns after it (a repeated cell), given once:
    // the file's repeats are counted before anything is copied.
    std::function<void(const OdfCell&, int count)> cells;
    // The rows after the row hold copies of its cells (a repeated row that holds any).
    std::function<void(std::size_t sheet, int row, int copies)> copyRow;
    std::function<void(int year, int month, int day)> nullDate; // the date of serial day 0
};

// Throws what liborcus's parser throws for malformed XML, and rtl::Error for a cell text longer
// than a cell may hold (read_limits.h). The styles are those of styles.xml; the content's own
// automatic styles join them.
void readOdfContent(std::string_view content, const OdfContentHandlers& handlers,
                    OdfStyles& styles);

} // namespace spreadsheet
