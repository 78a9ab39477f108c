#pragma once

// What a blob or table file brings into a text table, read and checked in full before the table
// changes, so that damaged input leaves the table as it was; and the texts the writers make.

#include "rtl/currency.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace txt {

class TTextTable;

struct TableContent {
    // With ReadFields: the field list and types the table reopens with.
    bool hasHeader = false;
    QString fieldList;
    QString fieldTypes;
    // The columns the table has once the content is in: what the cells divide into.
    int columns = 0;
    // SumArray[i] := sums[i]; entries beyond the table's sums are passed over.
    std::vector<rtl::Currency> sums;
    // The grid's text (see grid_text.h) and the number of cells in it; the caller keeps the text
    // alive until the table has taken the content.
    std::string_view cellText;
    std::size_t cellCount = 0;
};

// The columns the table has when opened with that field list and types and the rest of its
// properties as they are; the opening's database error when it cannot be opened so.
int columnsWhenOpened(const TTextTable& table, const QString& fieldList, const QString& fieldTypes);

// Why that many cells cannot become whole records of that many columns after keptRows records,
// if they cannot: a remainder or more records than a table holds.
std::optional<QString> cellsProblem(std::size_t cells, int columns, int keptRows);

// The header (with ReadFields) and sumCount sums, each item ended by "·". Header texts holding
// "·" or "°" would not read back: a database error refuses them.
QString headerAndSumsText(const TTextTable& table, int sumCount);
// The grid's text; a cell holding a line break would not read back as one cell: a database error
// names it.
std::string gridTextToWrite(const TTextTable& table);

} // namespace txt
