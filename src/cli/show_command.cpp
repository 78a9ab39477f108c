#include "cli/command_line_user.h"
#include "cli/commands.h"
#include "cli/csv_writer.h"
#include "goods_database/goods_loader.h"
#include "rtl/file_io.h"
#include "sales_reports/report_format.h"
#include "sales_reports/report_loader.h"

#include <initializer_list>

namespace cli {

namespace {

// "[NAME]", the field names, then every record in the table's order.
void printTable(txt::TTextTable& table, std::FILE* out) {
    CsvWriter csv;
    csv.rawLine(u'[' + table.Name() + u']');
    const int fieldCount = table.Fields().Count();
    for (int field = 0; field < fieldCount; ++field)
        csv.field(table.Fields()[field].FieldName());
    csv.endLine();
    for (table.First(); !table.Eof(); table.Next()) {
        for (int field = 0; field < fieldCount; ++field)
            csv.field(table.Fields()[field].AsString());
        csv.endLine();
        if (csv.text().size() > 1 << 20) {
            std::fwrite(csv.text().data(), 1, csv.text().size(), out);
            csv.text().clear();
        }
    }
    std::fwrite(csv.text().data(), 1, csv.text().size(), out);
}

void printTables(std::initializer_list<txt::TTextTable*> tables, std::FILE* out) {
    for (txt::TTextTable* table : tables)
        printTable(*table, out);
}

} // namespace

int runShow(const Context& context, const QStringList& arguments) {
    const QString& path = arguments.at(0);
    CommandLineUser user;
    const QByteArray head = rtl::readFileHead(path, 8);
    const std::string_view signature(head.constData(), static_cast<std::size_t>(head.size()));
    if (signature == reports::kCurrentSignature || signature == reports::kPeriodSignature) {
        reports::ReportTables tables(context.settings);
        if (!reports::LoadSalesReport(path, tables, user))
            return 1;
        printTables({&tables.TTPeriod, &tables.TTSmen}, context.out);
        return 0;
    }
    goods::GoodsTables tables(context.settings);
    if (!goods::LoadBin(path, tables, user))
        return 1;
    printTables({&tables.TT, &tables.TTGroup, &tables.TTDisk}, context.out);
    return 0;
}

} // namespace cli
