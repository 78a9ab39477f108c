#include "TxtTable/grid_text.h"

#include "TxtTable/str_grid.h"

#include <cstring>

namespace txt {

namespace {

// std::popcount without a processor instruction for it is a library call; 16 bits need none.
unsigned bitCount16(unsigned mask) {
    mask = mask - ((mask >> 1) & 0x5555u);
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0F0Fu;
    return (mask + (mask >> 8)) & 0x1Fu;
}

} // namespace

std::string gridText(const TStrGrid& grid) {
    std::size_t size = 0;
    grid.ForEachCell([&](std::string_view cell) { size += cell.size() + 2; });
    std::string text(size, '\0');
    char* out = text.data();
    grid.ForEachCell([&](std::string_view cell) {
        std::memcpy(out, cell.data(), cell.size());
        out += cell.size();
        *out++ = '\r';
        *out++ = '\n';
    });
    return text;
}

std::optional<GridCell> cellWithLineBreak(const TStrGrid& grid) {
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (grid.CellBytes(col, row).find_first_of("\r\n") != std::string_view::npos)
                return GridCell{col, row};
    return std::nullopt;
}

std::size_t lineBreakBytes(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += static_cast<std::size_t>(c == '\r') + static_cast<std::size_t>(c == '\n');
    return count;
}

std::size_t gridCellCount(std::string_view text) {
    if (text.empty())
        return 0;
    // Each line end before the last byte is an LF (alone or after a CR) or a CR without an LF
    // after it. The last byte adds one cell either way: as a line end, or as text that is a line.
    const char* const data = text.data();
    const std::size_t last = text.size() - 1;
    std::size_t ends = 0;
    std::size_t at = 0;
    // Each block is compared with the block one byte further on for the LF after a CR.
    for (; at + 17 <= text.size(); at += 16) {
        const unsigned lineFeeds = byteMask16(data + at, '\n');
        const unsigned loneReturns = byteMask16(data + at, '\r') & ~byteMask16(data + at + 1, '\n');
        ends += bitCount16(lineFeeds) + bitCount16(loneReturns);
    }
    for (; at < last; ++at)
        ends += static_cast<std::size_t>(data[at] == '\n' ||
                                         (data[at] == '\r' && data[at + 1] != '\n'));
    return ends + 1;
}

} // namespace txt
