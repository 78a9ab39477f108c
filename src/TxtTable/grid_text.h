#pragma once

// The grid's text as blobs and table files carry it: every cell on a line of its own, rows in
// grid order and the cells of a row in column order, each line ended by CR LF; code page 1251
// bytes, as the cells hold them.

#include <bit>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace txt {

class TStrGrid;

std::string gridText(const TStrGrid& grid);

// A cell holding CR or LF would read back as more than one cell; the first such cell, if any.
struct GridCell {
    int col = 0;
    int row = 0;
};
std::optional<GridCell> cellWithLineBreak(const TStrGrid& grid);
// How many CR and LF bytes the text holds: a grid's text holds two per cell unless a cell holds
// a line break.
std::size_t lineBreakBytes(std::string_view text);

// The positions of one byte value among 16 bytes, one bit each.
inline unsigned byteMask16(const char* bytes, char value) {
#ifdef __SSE2__
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(value))));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= static_cast<unsigned>(bytes[i] == value) << i;
    return mask;
#endif
}

// The positions of CR and LF among 16 bytes.
inline unsigned lineBreakMask16(const char* bytes) {
    return byteMask16(bytes, '\r') | byteMask16(bytes, '\n');
}

// The cells of a grid's text: a line ends at CR LF, CR or LF, and text after the last line end
// is a line too; so an empty text has no cells. onCell(offset, length) is called for each cell in
// turn. The text is searched 16 bytes at a time, as a cell is a few bytes long.
template <class OnCell>
void forEachGridCell(std::string_view text, OnCell onCell) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    const auto lineBreakAt = [&](std::size_t at) {
        // The LF of a CR LF was passed with its CR.
        if (at < start)
            return;
        onCell(start, at - start);
        start = at + (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n' ? 2 : 1);
    };
    std::size_t block = 0;
    for (; block + 16 <= size; block += 16)
        for (unsigned mask = lineBreakMask16(data + block); mask != 0; mask &= mask - 1)
            lineBreakAt(block + static_cast<std::size_t>(std::countr_zero(mask)));
    for (std::size_t at = block; at < size; ++at)
        if (data[at] == '\r' || data[at] == '\n')
            lineBreakAt(at);
    if (start < size)
        onCell(start, size - start);
}

// The number of cells forEachGridCell finds, counted without walking them one by one.
std::size_t gridCellCount(std::string_view text);

} // namespace txt
