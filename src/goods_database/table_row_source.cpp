/*
 * Reads a dataset's view rows as converter rows: row r is view row r - 1, and each field's view
 * text is a column.
 */
#include "goods_database/table_row_source.h"

#include <utility>

namespace goods {

TableRowSource::TableRowSource(const db::TDataSet& table, QString caption)
    : table_(table)
    , caption_(std::move(caption)) {}

DataRow TableRowSource::row(int r, const rtl::FormatSettings& settings,
                            std::vector<int>* lostColumns) {
    const db::TFields& fields = table_.Fields();
    // Every call reuses texts_, which is why a returned row lasts only until the next call.
    texts_.resize(static_cast<std::size_t>(fields.Count()));
    for (int column = 0; column < fields.Count(); ++column)
        texts_[static_cast<std::size_t>(column)] = table_.ViewText(r - 1, fields[column]);
    return DataRow(texts_, settings, r, lostColumns);
}

} // namespace goods
