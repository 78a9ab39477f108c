#pragma once

// What a workbook read from a file may hold. A goods list stays far below; the limits stop a
// file of a few kilobytes that repeats a cell or points many cells at one long text from taking
// all memory, and hours to print or check (every cell's text is printed and checked on its own).

#include <cstddef>

namespace spreadsheet {

// The characters (UTF-16 code units) of one cell's text; a spreadsheet holds 32,767.
inline constexpr std::size_t kMaxCellText = std::size_t(1) << 20;
// Cells that hold a value, on all sheets together.
inline constexpr std::size_t kMaxWorkbookCells = std::size_t(4) << 20;
// The characters of all cells' texts together, a text counted in every cell that holds it; the
// distinct texts a file lists for its cells to share are held to the same.
inline constexpr std::size_t kMaxWorkbookText = std::size_t(32) << 20;

// Throws rtl::Error for a cell text longer than kMaxCellText.
void requireCellTextLength(std::size_t characters);
// The same for a text still being collected in UTF-8, which takes at most three bytes a
// character: a reader stops long before the end of a text that cannot fit.
void requireCellTextBytes(std::size_t utf8Bytes);

// Counts what a reader stores and refuses, before storing it, what would pass a limit.
class ReadBudget {
public:
    // Room for cells more cells holding characters of text in all; throws rtl::Error (nothing
    // counted) when there is none.
    void takeCells(std::size_t cells, std::size_t characters);
    // Room for a distinct text of that length; throws rtl::Error when there is none.
    void takeText(std::size_t characters);

private:
    std::size_t cells_ = 0;
    std::size_t cellText_ = 0;
    std::size_t distinctText_ = 0;
};

} // namespace spreadsheet
