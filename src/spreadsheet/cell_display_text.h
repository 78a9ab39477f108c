#pragma once

// A cell's value as the text the program reads from it.

#include "rtl/format_settings.h"
#include "spreadsheet/workbook_data.h"

#include <QString>
#include <cstdint>
#include <string_view>

namespace spreadsheet {

// Texts as they stand; numbers in the general form with the user's decimal separator; numbers in
// a date format (also one with a time of day) as date text, in a time format as hh:mm:ss rounded
// to the nearest second, in a percent format as the percent number without its sign;
// booleans "TRUE"/"FALSE"; errors as "#N/A" and the like.
QString cellDisplayText(const WorkbookData& workbook, const Cell& cell,
                        const rtl::FormatSettings& settings);

QString errorText(std::uint8_t code);
// The code of an error's text ("#N/A", "#DIV/0!", ...); #VALUE! for one we do not know.
std::uint8_t errorCodeOfText(std::string_view text);

} // namespace spreadsheet
