/*
 * Wraps each goods table in a cursor-driven row source and hands the three, in sheet order, to
 * RowsToWorkbook. WriteCell puts one text cell on the active sheet.
 */
#include "goods_database/tables_to_workbook.h"

#include "goods_database/workbook_rows.h"

#include <array>

namespace goods {

namespace {

// A table's records from its first to its end, the cursor walking them.
class TableByteRows final : public ByteRowSource {
public:
    explicit TableByteRows(txt::TTextTable& table)
        : table_(table) {}

    int count() const override { return table_.RecordCount(); }
    int columns() const override { return table_.Fields().Count(); }
    // The first call only tests Eof, so the record that First() set is visited. Each later call
    // moves on by one.
    bool next() override {
        if (started_)
            table_.Next();
        started_ = true;
        return !table_.Eof();
    }
    int row() const override { return table_.RecNo(); }
    std::string_view bytes(int column) const override { return table_.Fields()[column].AsBytes(); }

private:
    txt::TTextTable& table_;
    bool started_ = false;
};

} // namespace

void WriteCell(spreadsheet::Workbook& workbook, int column, int row, const QString& text) {
    workbook.ActiveSheetAsTable().CreateCell(row, column).SetAsString(text);
}

void TablesToWorkbook(GoodsTables& tables, spreadsheet::Workbook& workbook,
                      rtl::UserInteraction* user) {
    // Kept for the whole transfer. Each table is rewound before it is wrapped, because
    // TableByteRows takes the current record as its first.
    const ControlsOff controlsOff(tables.inSheetOrder());
    for (txt::TTextTable* table : tables.inSheetOrder())
        table->First();
    TableByteRows goods(tables.TT);
    TableByteRows groups(tables.TTGroup);
    TableByteRows discounts(tables.TTDisk);
    const std::array<ByteRowSource*, 3> sheets{&goods, &groups, &discounts};
    RowsToWorkbook(sheets, workbook, user);
}

} // namespace goods
