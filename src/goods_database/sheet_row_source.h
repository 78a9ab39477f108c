#pragma once

// The active sheet of a workbook as the conversion's rows: every cell's display text, the
// refused cell shown by the sheet's focus.

#include "goods_database/row_source.h"
#include "spreadsheet/workbook.h"

namespace goods {

class SheetRowSource final : public RowSource {
public:
    // The workbook's active sheet when this is made.
    explicit SheetRowSource(spreadsheet::Workbook& workbook);

    QString caption() const override { return caption_; }
    int rows() const override { return rows_; }
    int columns() const override { return columns_; }
    DataRow row(int r, const rtl::FormatSettings& settings,
                std::vector<int>* lostColumns) override {
        return DataRow(table_, r, settings, lostColumns);
    }
    void focusCell(int row, int column) override;

private:
    spreadsheet::SheetTable table_;
    QString caption_;
    int rows_;
    int columns_;
};

} // namespace goods
