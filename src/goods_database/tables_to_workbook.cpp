#include "goods_database/tables_to_workbook.h"

#include "rtl/progress_steps.h"

namespace goods {

void WriteCell(spreadsheet::Workbook& workbook, int column, int row, const QString& text) {
    workbook.ActiveSheetAsTable().CreateCell(row, column).SetAsString(text);
}

void TablesToWorkbook(GoodsTables& tables, spreadsheet::Workbook& workbook,
                      rtl::UserInteraction* user) {
    const ControlsOff controlsOff(tables.inSheetOrder());
    int records = 0;
    for (txt::TTextTable* table : tables.inSheetOrder())
        records += table->RecordCount();
    rtl::ProgressSteps progress(user, records);
    for (txt::TTextTable* table : tables.inSheetOrder())
        table->First();
    const auto update = spreadsheet::beginUpdate(workbook);
    int sheet = 0;
    for (txt::TTextTable* table : tables.inSheetOrder()) {
        workbook.SetActiveSheetIndex(sheet++);
        const int fieldCount = table->Fields().Count();
        while (!table->Eof()) {
            const int row = table->RecNo();
            for (int column = 0; column < fieldCount; ++column)
                WriteCell(workbook, column, row, table->Fields()[column].AsString());
            table->Next();
            progress.step();
        }
    }
}

} // namespace goods
