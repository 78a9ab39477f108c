#include "goods_database/tables_to_workbook.h"

namespace goods {

namespace {

class WorkbookUpdate {
public:
    explicit WorkbookUpdate(spreadsheet::Workbook& workbook)
        : workbook_(workbook) {
        workbook_.BeginUpdate();
    }
    ~WorkbookUpdate() { workbook_.EndUpdate(); }
    WorkbookUpdate(const WorkbookUpdate&) = delete;
    WorkbookUpdate& operator=(const WorkbookUpdate&) = delete;

private:
    spreadsheet::Workbook& workbook_;
};

} // namespace

void WriteCell(spreadsheet::Workbook& workbook, int column, int row, const QString& text) {
    workbook.ActiveSheetAsTable().CreateCell(row, column).SetAsString(text);
}

void TablesToWorkbook(GoodsTables& tables, spreadsheet::Workbook& workbook) {
    const GoodsControlsOff controlsOff(tables);
    for (txt::TTextTable* table : tables.inSheetOrder())
        table->First();
    const WorkbookUpdate update(workbook);
    int sheet = 0;
    for (txt::TTextTable* table : tables.inSheetOrder()) {
        workbook.SetActiveSheetIndex(sheet++);
        const int fieldCount = table->Fields().Count();
        while (!table->Eof()) {
            const int row = table->RecNo();
            for (int column = 0; column < fieldCount; ++column)
                WriteCell(workbook, column, row, table->Fields()[column].AsString());
            table->Next();
        }
    }
}

} // namespace goods
