/*
 * Stores a sheet sparsely: rows_ holds only rows with cells, ordered by row index, each with its
 * cells ordered by column, and lookups binary-search both levels. setCell keeps that order on
 * every call. appendCell only appends, clearing sorted_ when the order breaks, and finishReading
 * restores the order before the cells are read back. columnCount_ only ever grows, following every
 * cell stored.
 */
#include "spreadsheet/sheet.h"

#include "rtl/errors.h"

#include <algorithm>

namespace spreadsheet {

Sheet::Sheet(QString caption)
    : caption_(std::move(caption)) {}

namespace {

bool byColumn(const Cell& cell, int column) {
    return cell.column < column;
}

bool byIndex(const SheetRow& row, int index) {
    return row.index < index;
}

} // namespace

// Returns a reference to one shared empty vector for a row without cells; a negative row falls
// through to the search and finds none.
const std::vector<Cell>& Sheet::rowCells(int row) const {
    static const std::vector<Cell> none;
    // A table without gaps keeps row n at position n.
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size() &&
        rows_[static_cast<std::size_t>(row)].index == row)
        return rows_[static_cast<std::size_t>(row)].cells;
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), row, byIndex);
    return found != rows_.end() && found->index == row ? found->cells : none;
}

// Null when the row or the column holds no cell; the search relies on the cells being sorted by
// column.
const Cell* Sheet::findCell(int row, int column) const {
    const auto& cells = rowCells(row);
    const auto found = std::lower_bound(cells.begin(), cells.end(), column, byColumn);
    return found != cells.end() && found->column == column ? &*found : nullptr;
}

void Sheet::checkPosition(int row, int column) const {
    // The message gives the position one-based, so row 0 reads as row 1.
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw rtl::Error(QStringLiteral("Комірка (рядок %1, стовпець %2) поза межами аркуша \"%3\"")
                             .arg(row + 1)
                             .arg(column + 1)
                             .arg(caption_));
}

// A cell at or after the last row and column is appended directly, the usual case when cells come
// in order; any other position costs a binary search and a vector insert.
void Sheet::setCell(int row, const Cell& cell) {
    checkPosition(row, cell.column);
    auto at = rows_.end();
    if (rows_.empty() || rows_.back().index < row) {
        pushRow(row);
        at = rows_.end() - 1;
    } else {
        at = std::lower_bound(rows_.begin(), rows_.end(), row, byIndex);
        // A row not yet present is inserted empty at its sorted place.
        if (at->index != row)
            at = rows_.insert(at, {row, {}});
    }
    auto& cells = at->cells;
    if (cells.empty() || cells.back().column < cell.column) {
        cells.push_back(cell);
    } else {
        const auto found = std::lower_bound(cells.begin(), cells.end(), cell.column, byColumn);
        // An existing cell at that column is overwritten, its style included.
        if (found != cells.end() && found->column == cell.column)
            *found = cell;
        else
            cells.insert(found, cell);
    }
    // The count follows the widest cell ever stored.
    columnCount_ = std::max(columnCount_, cell.column + 1);
}

// A first row reserves one cell; after a row of 5 cells, the next row reserves 5.
void Sheet::pushRow(int row) {
    // Rows of a table are alike: a new row is sized like the one before, not by doubling, nor by
    // the sheet's width, which one far cell makes 16,384 columns for every row after it.
    const std::size_t cells =
        rows_.empty() ? 1 : std::max<std::size_t>(rows_.back().cells.size(), 1);
    rows_.push_back({row, {}});
    rows_.back().cells.reserve(cells);
}

void Sheet::appendCell(int row, const Cell& cell) {
    // A row index different from the last one's starts a new row, so rows read as 3, 5, 3 leave
    // two rows 3, which finishReading merges.
    if (rows_.empty() || rows_.back().index != row) {
        if (!rows_.empty() && rows_.back().index > row)
            sorted_ = false;
        pushRow(row);
    }
    auto& cells = rows_.back().cells;
    // An equal column also counts, since it is a second cell at one position.
    if (!cells.empty() && cells.back().column >= cell.column)
        sorted_ = false;
    cells.push_back(cell);
    columnCount_ = std::max(columnCount_, cell.column + 1);
}

void Sheet::finishReading() {
    // Nothing to do when every append kept the order.
    if (sorted_)
        return;
    sorted_ = true;
    // Stable sorts keep the reading order among equal rows and among equal columns, which the
    // merge below and the last-wins rule rely on.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const SheetRow& a, const SheetRow& b) { return a.index < b.index; });
    std::vector<SheetRow> merged;
    merged.reserve(rows_.size());
    // Cells of a later row with the same index go after those of the earlier one, keeping the
    // reading order.
    for (SheetRow& row : rows_) {
        if (!merged.empty() && merged.back().index == row.index) {
            auto& cells = merged.back().cells;
            cells.insert(cells.end(), row.cells.begin(), row.cells.end());
        } else {
            merged.push_back(std::move(row));
        }
    }
    for (SheetRow& row : merged) {
        auto& cells = row.cells;
        std::stable_sort(cells.begin(), cells.end(),
                         [](const Cell& a, const Cell& b) { return a.column < b.column; });
        // Of cells at one column the last read wins: keep the last of each run.
        auto out = cells.begin();
        // Columns 1, 1, 2 holding a, b, c leave b and c: a cell is kept only when the next one is
        // at another column.
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            if (std::next(it) != cells.end() && std::next(it)->column == it->column)
                continue;
            *out++ = *it;
        }
        cells.erase(out, cells.end());
    }
    rows_ = std::move(merged);
}

// Styles {0, 5, 7} turn a cell's style 2 into 7, and its style 3, past the end, into 0.
void Sheet::mapStyles(std::span<const std::uint16_t> styles) {
    for (SheetRow& row : rows_)
        for (Cell& cell : row.cells)
            cell.style = cell.style < styles.size() ? styles[cell.style] : 0;
}

// A column never set, or out of range, gets the default layout.
ColumnLayout Sheet::column(int column) const {
    return column >= 0 && column < static_cast<int>(columns_.size())
               ? columns_[static_cast<std::size_t>(column)]
               : ColumnLayout{};
}

void Sheet::setColumn(int column, const ColumnLayout& layout) {
    // Columns outside the sheet are ignored without an error.
    if (column < 0 || column >= kMaxColumns)
        return;
    // Growing fills the columns in between with default layouts.
    if (column >= static_cast<int>(columns_.size()))
        columns_.resize(static_cast<std::size_t>(column) + 1);
    columns_[static_cast<std::size_t>(column)] = layout;
}

} // namespace spreadsheet
