#include "spreadsheet/sheet.h"

#include "rtl/errors.h"

#include <algorithm>

namespace spreadsheet {

Sheet::Sheet(QString caption)
    : caption_(std::move(caption)) {}

const Cell* Sheet::findCell(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    const auto found =
        std::lower_bound(cells.begin(), cells.end(), column,
                         [](const Cell& cell, int wanted) { return cell.column < wanted; });
    return found != cells.end() && found->column == column ? &*found : nullptr;
}

void Sheet::checkPosition(int row, int column) const {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw rtl::Error(QStringLiteral("Комірка (рядок %1, стовпець %2) поза межами аркуша \"%3\"")
                             .arg(row + 1)
                             .arg(column + 1)
                             .arg(caption_));
}

void Sheet::setCell(int row, const Cell& cell) {
    checkPosition(row, cell.column);
    if (row >= rowCount())
        rows_.resize(static_cast<std::size_t>(row) + 1);
    auto& cells = rows_[static_cast<std::size_t>(row)];
    // Rows of a table are alike: size a new row like the sheet so far, not by doubling.
    if (cells.capacity() == 0)
        cells.reserve(static_cast<std::size_t>(std::max(columnCount_, cell.column + 1)));
    if (cells.empty() || cells.back().column < cell.column) {
        cells.push_back(cell);
    } else {
        const auto found =
            std::lower_bound(cells.begin(), cells.end(), cell.column,
                             [](const Cell& stored, int wanted) { return stored.column < wanted; });
        if (found != cells.end() && found->column == cell.column)
            *found = cell;
        else
            cells.insert(found, cell);
    }
    columnCount_ = std::max(columnCount_, cell.column + 1);
}

ColumnLayout Sheet::column(int column) const {
    return column >= 0 && column < static_cast<int>(columns_.size())
               ? columns_[static_cast<std::size_t>(column)]
               : ColumnLayout{};
}

void Sheet::setColumn(int column, const ColumnLayout& layout) {
    if (column < 0 || column >= kMaxColumns)
        return;
    if (column >= static_cast<int>(columns_.size()))
        columns_.resize(static_cast<std::size_t>(column) + 1);
    columns_[static_cast<std::size_t>(column)] = layout;
}

} // namespace spreadsheet
