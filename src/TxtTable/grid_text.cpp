#include "TxtTable/grid_text.h"

#include "TxtTable/str_grid.h"

#include <algorithm>

namespace txt {

std::string gridText(const TStrGrid& grid) {
    std::size_t size = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            size += grid.CellBytes(col, row).size() + 2;
    std::string text;
    text.reserve(size);
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            text += grid.CellBytes(col, row);
            text += "\r\n";
        }
    }
    return text;
}

std::optional<GridCell> cellWithLineBreak(const TStrGrid& grid) {
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (grid.CellBytes(col, row).find_first_of("\r\n") != std::string_view::npos)
                return GridCell{col, row};
    return std::nullopt;
}

std::vector<std::string_view> splitGridText(std::string_view text) {
    std::vector<std::string_view> cells;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        cells.push_back(text.substr(at, end - at));
        at = end;
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
    }
    return cells;
}

} // namespace txt
