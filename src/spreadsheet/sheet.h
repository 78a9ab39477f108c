#pragma once

// One sheet of the in-memory workbook: its caption, visibility, column layout, row heights,
// cells and focused cell.

#include "spreadsheet/cell.h"

#include <QString>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace spreadsheet {

enum class SheetVisibility : std::uint8_t { Visible = 0, Hidden = 1, VeryHidden = 2 };

// The cells of one row that holds any, sorted by column.
struct SheetRow {
    int index = 0;
    std::vector<Cell> cells;
};

struct ColumnLayout {
    double width = 0;        // in characters of the default font; 0 keeps the default width
    std::uint16_t style = 0; // style of cells the user types into the column
};

class Sheet {
public:
    // The in-memory workbook holds what the tables hold; only saving as .xls meets the format's
    // row and column limits.
    static constexpr int kMaxRows = 1'048'576;
    static constexpr int kMaxColumns = 16'384;

    explicit Sheet(QString caption = {});

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    SheetVisibility visibility() const { return visibility_; }
    void setVisibility(SheetVisibility visibility) { visibility_ = visibility; }

    // Rows and columns up to the last that holds a cell with a value (the title row included).
    int rowCount() const { return rows_.empty() ? 0 : rows_.back().index + 1; }
    int columnCount() const { return columnCount_; }

    const Cell* findCell(int row, int column) const;
    // Throws rtl::Error when the position is beyond the in-memory limits.
    void checkPosition(int row, int column) const;
    // Stores a cell, replacing one at the same position; checks the position first.
    void setCell(int row, const Cell& cell);
    // The rows that hold cells, in order. Only rows with cells cost memory, so a far-away cell
    // in a damaged file cannot make us allocate for every row before it.
    const std::vector<SheetRow>& rows() const { return rows_; }
    // The cells of a row (none for a row without cells).
    const std::vector<Cell>& rowCells(int row) const;

    // For a reader: stores cells in any order, fast; finishReading() then sorts them, the last
    // of two cells at one position winning. Positions must have been checked.
    void appendCell(int row, const Cell& cell);
    void finishReading();
    // For a reader that learns the styles after the cells: every cell's style s becomes
    // styles[s] (0 past the end).
    void mapStyles(std::span<const std::uint16_t> styles);

    const std::vector<ColumnLayout>& columns() const { return columns_; }
    ColumnLayout column(int column) const;
    void setColumn(int column, const ColumnLayout& layout);

    const std::map<int, std::uint16_t>& rowHeights() const { return rowHeights_; }
    void setRowHeight(int row, std::uint16_t twips) { rowHeights_[row] = twips; }

    int focusedRow() const { return focusedRow_; }
    int focusedColumn() const { return focusedColumn_; }
    void setFocusedRow(int row) { focusedRow_ = row; }
    void setFocusedColumn(int column) { focusedColumn_ = column; }

private:
    void pushRow(int row);

    QString caption_;
    SheetVisibility visibility_ = SheetVisibility::Visible;
    std::vector<SheetRow> rows_;
    bool sorted_ = true; // false while a reader appends out of order
    int columnCount_ = 0;
    std::vector<ColumnLayout> columns_;
    std::map<int, std::uint16_t> rowHeights_;
    int focusedRow_ = 0;
    int focusedColumn_ = 0;
};

} // namespace spreadsheet
