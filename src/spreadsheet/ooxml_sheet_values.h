#pragma once

// The cells of an .xlsx worksheet and its shared texts, read by a pass of our own over its XML
// (with liborcus's XML parser), which also checks that its elements close in order (see
// xml_part_check.h). liborcus 0.17's own worksheet import passes over error values, Boolean and
// error formula results and inline strings, and takes several times as long.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace spreadsheet {

struct OoxmlCell {
    // Number: value is the number's text; SharedString: the index of the workbook's text;
    // Text: an inline text or a formula's text result, its "_xHHHH_" escapes undone;
    // IsoDate: "2024-03-15T08:30:00".
    enum class Kind { Number, SharedString, Text, Boolean, Error, IsoDate };
    Kind kind = Kind::Number;
    int row = 0;
    int column = 0;
    std::size_t format = 0; // the file's cell format (xf) index
    std::string value;
};

// Calls put for each cell that holds a value, in the order of the XML. Throws what liborcus's
// parser throws for malformed XML, and rtl::Error for a text longer than a cell may hold.
void readSheetCells(std::string_view worksheet, const std::function<void(const OoxmlCell&)>& put);

// Calls put for each of the workbook's shared texts (xl/sharedStrings.xml), in their order, as
// plain text: rich text runs joined, reading aids left out, "_xHHHH_" escapes undone. Throws as
// readSheetCells does.
void readSharedStrings(std::string_view part, const std::function<void(std::string_view)>& put);

} // namespace spreadsheet
