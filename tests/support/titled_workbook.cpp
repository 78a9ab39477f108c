/*
 * Builds the shared test workbook by filling a WorkbookData with three sheets of title cells and
 * three formatted columns on the first sheet. It writes that data to XLS bytes and loads the bytes
 * into a Workbook with the caller's settings, so tests run on what the loader makes of the
 * writer's output.
 */
#include "support/titled_workbook.h"

#include "spreadsheet/column_name.h"
#include "spreadsheet/xls_file.h"

namespace test_support {

spreadsheet::Workbook titledWorkbook(const rtl::FormatSettings& settings) {
    spreadsheet::WorkbookData data;
    const struct {
        const char16_t* caption;
        int titles;
    } sheets[] = {{u"Перший", 14}, {u"Другий", 4}, {u"Третій", 18}};
    for (const auto& shape : sheets) {
        spreadsheet::Sheet& sheet = data.sheets.emplace_back(QString::fromUtf16(shape.caption));
        for (int column = 0; column < shape.titles; ++column) {
            const QString title = QStringLiteral("Назва ") + spreadsheet::columnName(column);
            // Titles fill row 0 at their column index, with the text interned in the shared string
            // table; column 3 gets "Назва D".
            sheet.setCell(0, spreadsheet::Cell::text(static_cast<std::uint16_t>(column), 0,
                                                     data.strings.add(QStringView(title))));
        }
    }
    const struct {
        int column;
        const char* format;
    } formats[] = {{3, "0"}, {9, "0.000"}, {10, "0.00"}};
    for (const auto& format : formats) {
        const std::uint16_t code = data.styles.addFormatCode(QString::fromLatin1(format.format));
        // Each formatted column gets width 12.5 and a new style carrying its format code.
        data.sheets[0].setColumn(format.column, {12.5, data.styles.addStyle({0, code})});
    }
    const std::vector<std::uint8_t> bytes = spreadsheet::writeXlsFile(data);
    spreadsheet::Workbook workbook(settings);
    workbook.LoadFromStream(bytes, QStringLiteral("titled.xls"));
    return workbook;
}

} // namespace test_support
