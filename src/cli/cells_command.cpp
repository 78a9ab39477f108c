#include "cli/commands.h"
#include "cli/csv_writer.h"
#include "spreadsheet/workbook.h"

namespace cli {

int runCells(const Context& context, const QStringList& arguments) {
    spreadsheet::Workbook workbook(context.settings);
    workbook.LoadFromFile(arguments.at(0));
    CsvWriter csv;
    for (int index = 0; index < workbook.SheetCount(); ++index) {
        workbook.SetActiveSheetIndex(index);
        csv.rawLine(u'[' + workbook.ActiveSheet().Caption() + u']');
        auto table = workbook.ActiveSheetAsTable();
        for (int row = 0; row < table.Rows(); ++row) {
            for (int column = 0; column < table.Columns(); ++column)
                csv.field(table.CreateCell(row, column).AsString());
            csv.endLine();
        }
        std::fwrite(csv.text().data(), 1, csv.text().size(), context.out);
        csv.text().clear();
    }
    return 0;
}

} // namespace cli
