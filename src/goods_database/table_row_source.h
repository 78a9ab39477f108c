#pragma once

// A dataset's records as the conversion's rows, in the order a walk from its first record visits
// them: the record of view row n is row n + 1, its fields the columns, as the tables are written
// into the workbook. Reading moves no cursor.

#include "db/dataset.h"
#include "goods_database/row_source.h"

namespace goods {

class TableRowSource final : public RowSource {
public:
    TableRowSource(const db::TDataSet& table, QString caption);

    QString caption() const override { return caption_; }
    int rows() const override { return table_.ViewRowCount() + 1; }
    int columns() const override { return table_.Fields().Count(); }
    DataRow row(int r, const rtl::FormatSettings& settings, std::vector<int>* lostColumns) override;

private:
    const db::TDataSet& table_;
    QString caption_;
    std::vector<QString> texts_;
};

} // namespace goods
