#pragma once

// What liborcus 0.17 does not pass on, or not whole, from an .ods content part (content.xml):
// hidden sheets, texts (it drops blanks and all but the last paragraph), cells of the value types
// it skips (time, percentage, currency, boolean), formula results that are no number (text,
// Boolean, date, error) and the copies of a row repeated by table:number-rows-repeated. Read by
// a pass of our own over the same XML.

#include "spreadsheet/sheet.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

struct OdfSkippedCell {
    enum class Kind { Number, Date, Time, Percent, Boolean, Text, Error };
    Kind kind = Kind::Text;
    std::size_t sheet = 0;
    int row = 0;
    int column = 0;
    double number = 0;                // Number, Time (in days), Percent, Boolean (0 or 1)
    int year = 0, month = 0, day = 0; // Date, with the time of day in number
    std::string text;                 // Text, Error
};

// Calls put for every such cell and returns each sheet's visibility, in order.
// Throws what liborcus's parser throws for malformed XML.
std::vector<SheetVisibility>
readOdfSkippedCells(std::string_view content,
                    const std::function<void(const OdfSkippedCell&)>& put);

} // namespace spreadsheet
