#include "TxtTable/name_lists.h"
#include "cli/command_line.h"
#include "cli/command_line_user.h"
#include "cli/commands.h"
#include "cli/csv_writer.h"
#include "cli/help_text.h"
#include "cli/show_options.h"
#include "goods_database/goods_loader.h"
#include "goods_database/goods_tables.h"
#include "goods_database/record_file_load.h"
#include "goods_database/text_forms.h"
#include "rtl/file_io.h"
#include "rtl/number_text.h"
#include "sales_reports/report_format.h"
#include "sales_reports/report_loader.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace cli {

namespace {

// A total in the text form of its field; only the amounts are totalled.
QString sumText(const QString& field, txt::TTextTable& table, const rtl::FormatSettings& settings) {
    const auto scaledDown = [](rtl::Currency sum, std::int64_t divisor) {
        return (sum >= 0 ? sum + divisor / 2 : sum - divisor / 2) / divisor;
    };
    if (field == u"BALANCE")
        return goods::quantityText(scaledDown(table.Recalcfield(field), 10), settings);
    if (field == u"PRICE")
        return goods::moneyText(scaledDown(table.Recalcfield(field), 100), settings);
    if (field == u"DISKONT")
        return goods::percentText(scaledDown(table.Recalcfield(field), 100), settings);
    return {};
}

void writeOut(CsvWriter& csv, std::FILE* out) {
    std::fwrite(csv.text().data(), 1, csv.text().size(), out);
    csv.text().clear();
}

// "[NAME]", the field names, then every visible record in the table's order (or against it);
// with sums, "[NAME sums]" and the totals.
void printTable(txt::TTextTable& table, const ShowOptions& options,
                const rtl::FormatSettings& settings, std::FILE* out) {
    CsvWriter csv;
    csv.rawLine(u'[' + table.Name() + u']');
    const int fieldCount = table.Fields().Count();
    for (int field = 0; field < fieldCount; ++field)
        csv.field(table.Fields()[field].FieldName());
    csv.endLine();
    const auto printRecord = [&] {
        for (int field = 0; field < fieldCount; ++field)
            csv.field(table.Fields()[field].AsString());
        csv.endLine();
        if (csv.text().size() > 1 << 20)
            writeOut(csv, out);
    };
    if (options.descending) {
        for (table.Last(); !table.Bof(); table.Prior())
            printRecord();
    } else {
        for (table.First(); !table.Eof(); table.Next())
            printRecord();
    }
    if (options.sums) {
        csv.rawLine(u'[' + table.Name() + QStringLiteral(" sums]"));
        for (int field = 0; field < fieldCount; ++field)
            csv.field(sumText(table.Fields()[field].FieldName(), table, settings));
        csv.endLine();
    }
    writeOut(csv, out);
}

// A range bound as the ordered field takes it: a number with the user's separator for a float
// field; the text itself otherwise, which the table reads as a whole number (a fraction narrows
// the range to the whole numbers within it), a date or a text.
txt::TVarRec rangeKey(const QString& text, const txt::TTextTable& table,
                      const rtl::FormatSettings& settings) {
    if (table.Fields()[table.SortIndex()].DataType() == db::TFieldType::ftFloat)
        return static_cast<long double>(rtl::textToFloat(text, settings));
    return text;
}

// Runs the part of the query an option asks for; what fails names the option.
template <class Step>
void forOption(const QString& option, const QString& value, Step step) {
    const auto named = [&](const rtl::Error& error) {
        return QStringLiteral("%1 \"%2\": %3").arg(option, value, error.message());
    };
    try {
        step();
    } catch (const rtl::ConversionError& error) {
        throw rtl::ConversionError(named(error));
    } catch (const rtl::DatabaseError& error) {
        throw rtl::DatabaseError(named(error));
    }
}

void query(txt::TTextTable& table, const ShowOptions& options,
           const rtl::FormatSettings& settings) {
    if (!options.order.isEmpty())
        forOption(QStringLiteral("--order"), options.order, [&] {
            // Every name must be a field: the table itself would pass over a misspelt one.
            for (const QString& name : txt::fieldListNames(options.order))
                table.FieldByName(name);
            table.SetIndexFieldNames(options.order);
        });
    if (options.range)
        forOption(QStringLiteral("--range"),
                  options.range->first + QStringLiteral(" ") + options.range->second, [&] {
                      const std::array low{rangeKey(options.range->first, table, settings)};
                      const std::array high{rangeKey(options.range->second, table, settings)};
                      table.SetRange(low, high);
                  });
    if (options.filter) {
        table.SetFilter(*options.filter);
        table.SetFiltered(true);
    }
}

int printTables(const std::vector<txt::TTextTable*>& tables, const ShowOptions& options,
                const Context& context) {
    std::vector<txt::TTextTable*> shown;
    QStringList names;
    for (txt::TTextTable* table : tables) {
        names << table->Name();
        if (options.table.isEmpty() ||
            table->Name().compare(options.table, Qt::CaseInsensitive) == 0)
            shown.push_back(table);
    }
    if (shown.empty())
        throw UsageError(QStringLiteral("У файлі \"%1\" немає таблиці \"%2\"; є: %3")
                             .arg(options.file, options.table, names.join(QStringLiteral(", "))));
    for (txt::TTextTable* table : shown) {
        query(*table, options, context.settings);
        printTable(*table, options, context.settings, context.out);
    }
    return 0;
}

// For querying, the tables are opened with typed fields once the loader reopens them.
void typeFields(const std::vector<txt::TTextTable*>& tables) {
    for (txt::TTextTable* table : tables) {
        QStringList names;
        table->GetFieldNamesTxt(names);
        table->SetFieldTypes(queryFieldTypes(names));
        table->SetFieldSizes(queryFieldSizes(names));
    }
}

// Loads the file and prints its tables. A damaged file prints the rows read before the damage,
// then fails with its message; a file without its signature prints nothing.
int loadAndPrint(const goods::RegisterFile& file, const std::function<bool()>& load,
                 const std::vector<txt::TTextTable*>& tables, const ShowOptions& options,
                 const Context& context) {
    try {
        if (!load())
            return 1;
    } catch (const rtl::Error&) {
        if (file.bytes.size() >= 8)
            printTables(tables, options, context);
        throw;
    }
    return printTables(tables, options, context);
}

} // namespace

int runShow(Context& context, const QStringList& arguments) {
    const std::optional<ShowOptions> options = parseShowOptions(arguments);
    if (!options)
        return printHelp();
    goods::RegisterFile file;
    if (options->file == kStandardInput) {
        file.name = kStandardInputName;
        file.bytes = readStandardInput(goods::kMaxRegisterFileSize);
        goods::refuseOversizedRegisterFile(file.name, file.bytes.size());
    } else {
        file = goods::readRegisterFile(options->file);
    }
    context.subject = file.name;
    CommandLineUser user(file.name);
    const std::string_view signature(
        file.bytes.constData(),
        static_cast<std::size_t>(std::min<qsizetype>(file.bytes.size(), 8)));
    if (signature == reports::kCurrentSignature || signature == reports::kPeriodSignature) {
        reports::ReportTables tables(context.settings);
        const std::vector<txt::TTextTable*> both{&tables.TTPeriod, &tables.TTSmen};
        if (options->querying())
            typeFields(both);
        return loadAndPrint(
            file, [&] { return reports::LoadSalesReport(file, tables, user); }, both, *options,
            context);
    }
    goods::GoodsTables tables(context.settings);
    const std::vector<txt::TTextTable*> all{&tables.TT, &tables.TTGroup, &tables.TTDisk};
    if (options->querying())
        typeFields(all);
    return loadAndPrint(
        file, [&] { return goods::LoadBin(file, tables, user); }, all, *options, context);
}

} // namespace cli
