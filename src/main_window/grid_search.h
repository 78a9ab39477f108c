#pragma once

// Finding a text in a grid's cells: anywhere in a cell's text, letter case ignored, in the
// current column or in every shown column; cells are taken row by row, and in a row column by
// column, from the current cell on (or back), going round past the end. The cells are read where
// the table keeps them, so that even 75,000 goods are searched in a few milliseconds.

#include <QString>

namespace main_window {

class TDBGrid;

struct SearchOutcome {
    int row = -1; // the cell found; -1: none holds the text
    int column = -1;
    int matches = 0; // cells holding the text
    int ordinal = 0; // the cell found among them, from 1
    bool wrapped = false;
};

enum class SearchDirection { Forward, Backward };

// From the current cell (itself included when atCurrent, as while the text is typed).
SearchOutcome findInGrid(const TDBGrid& grid, const QString& text, bool allColumns,
                         SearchDirection direction, bool atCurrent);

} // namespace main_window
