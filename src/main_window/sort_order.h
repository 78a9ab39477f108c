#pragma once

// The order a column's values take when the user sorts by it, as spreadsheets order them: numbers
// by value, dates by date, texts in alphabet order (Ukrainian letters in their places, letter case
// ignored), numbers before dates before texts, and empty cells last either way. Equal values keep
// their storage order.

#include "TxtTable/str_grid.h"
#include "rtl/format_settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace main_window {

// The rows of the grid (its storage rows) in the order of the column's values.
std::vector<int> sortedRows(const txt::TStrGrid& rows, int column, bool descending,
                            const rtl::FormatSettings& settings);

// A code page 1251 text as bytes that compare in alphabet order, letter case ignored.
std::string alphabetKey(std::string_view cell);

} // namespace main_window
