#pragma once

// Where the conversion reads its rows from: a sheet of a workbook, or a table's records. Row 0
// holds the titles, rows 1 .. rows() - 1 the data.

#include "goods_database/data_row.h"
#include "rtl/format_settings.h"

#include <QString>
#include <vector>

namespace goods {

class RowSource {
public:
    virtual ~RowSource() = default;

    // The name the messages give the rows (the sheet's caption).
    virtual QString caption() const = 0;
    virtual int rows() const = 0;
    virtual int columns() const = 0;
    // Data row r as the converters read it, valid until the next call; lostColumns as DataRow
    // takes it.
    virtual DataRow row(int r, const rtl::FormatSettings& settings,
                        std::vector<int>* lostColumns) = 0;
    // Puts the reader's focus on a cell (a sheet's focused cell); a source without one ignores it.
    virtual void focusCell(int /*row*/, int /*column*/) {}
};

} // namespace goods
