#pragma once

// A goods database file of the generated goods (plus 100 groups and 20 discounts), converted by
// the program's own converter from an in-memory workbook, which holds more rows than an .xls
// sheet.

#include <QString>

namespace bench {

// False when the converter refused a cell (its message is on standard error).
bool writeGoodsDatabase(const QString& path, int goodsRows);

} // namespace bench
