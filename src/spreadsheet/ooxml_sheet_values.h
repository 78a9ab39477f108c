#pragma once

// The cells of an .xlsx worksheet that liborcus 0.17 passes over: error values, the Boolean and
// error results of formulas, and inline strings. Read by a pass of our own over the worksheet
// XML, which also checks that its elements close in order (see xml_part_check.h).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace spreadsheet {

struct OoxmlSkippedCell {
    enum class Kind { Error, Boolean, Text };
    Kind kind = Kind::Text;
    int row = 0;
    int column = 0;
    std::size_t format = 0; // the file's cell format (xf) index
    std::string value;      // the error's text, "0"/"1", or the inline text
};

// Throws what liborcus's parser throws for malformed XML.
void readSkippedCells(std::string_view worksheet,
                      const std::function<void(const OoxmlSkippedCell&)>& put);

} // namespace spreadsheet
