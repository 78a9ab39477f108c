#pragma once

// The grid's text as blobs and table files carry it: every cell on a line of its own, rows in
// grid order and the cells of a row in column order, each line ended by CR LF; code page 1251
// bytes, as the cells hold them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace txt {

class TStrGrid;

std::string gridText(const TStrGrid& grid);

// A cell holding CR or LF would read back as more than one cell; the first such cell, if any.
struct GridCell {
    int col = 0;
    int row = 0;
};
std::optional<GridCell> cellWithLineBreak(const TStrGrid& grid);

// The cells of a grid's text: a line ends at CR LF, CR or LF, and text after the last line end
// is a line too; so an empty text has no cells. The views point into the text.
std::vector<std::string_view> splitGridText(std::string_view text);

} // namespace txt
