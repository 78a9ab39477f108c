#pragma once

// A workbook for the tests of the spreadsheet layer, which cannot lean on the goods template
// above it: three sheets with Cyrillic captions and a title row each, loaded from the bytes our
// writer makes of them, as the program loads its template.

#include "rtl/format_settings.h"
#include "spreadsheet/workbook.h"

namespace test_support {

// Sheets "Перший", "Другий" and "Третій" with 14, 4 and 18 title cells ("Назва A", "Назва B",
// ...); on the first, columns D, J and K carry the number formats "0", "0.000" and "0.00" and
// are wider than the default. Sheet 0 is active.
spreadsheet::Workbook titledWorkbook(const rtl::FormatSettings& settings);

} // namespace test_support
