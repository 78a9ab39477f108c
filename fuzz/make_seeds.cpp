// Writes the seed corpora of both fuzz targets: each given .xls file as it is for the whole-file
// target and its bare workbook stream for the stream target, plus the embedded template and a
// few workbooks from our own writer that hold every cell kind, number kind and sheet state the
// writer knows (the stream target's round trip starts from these shapes).
//
//   rx90_fuzz_seeds XLS_CORPUS_DIR BIFF_CORPUS_DIR [FILE.xls ...]

#include "goods_database/workbook_template.h"
#include "rtl/errors.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/workbook_data.h"
#include "spreadsheet/xls_file.h"

#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using spreadsheet::Cell;
using spreadsheet::WorkbookData;

// Writes the bytes to the path, replacing any file there; a failed open or write throws, which
// main turns into exit code 1.
void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Reads a whole file as bytes; istreambuf_iterator takes every byte unchanged, whitespace
// included.
std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both corpora get a seed from one .xls file; a file without a workbook stream still seeds the
// whole-file target, whose error paths want such files too.
void addSeed(const fs::path& xlsDir, const fs::path& biffDir, const std::string& name,
             std::span<const std::uint8_t> file) {
    writeFile(xlsDir / (name + ".xls"), file);
    try {
        const auto content = spreadsheet::readCompoundFile(file, QString::fromStdString(name));
        if (content.workbook)
            writeFile(biffDir / (name + ".workbook"), *content.workbook);
        else
            std::fprintf(stderr, "%s: no workbook stream\n", name.c_str());
    } catch (const rtl::Error& error) {
        // Only rtl::Error is caught here, so a bad input file is reported and the run goes on;
        // other exceptions reach main.
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
    }
}

spreadsheet::StringPool::Id text(WorkbookData& workbook, std::u16string_view value) {
    return workbook.strings.add(value);
}

// A style in the given font (0 by default) whose format is a custom code added to the workbook's
// list.
std::uint16_t styleWithFormat(WorkbookData& workbook, const QString& code, std::uint16_t font = 0) {
    return workbook.styles.addStyle({font, workbook.styles.addFormatCode(code)});
}

// Every cell kind and number kind, three sheet states, row heights and column layouts.
WorkbookData everyKind() {
    WorkbookData workbook;
    spreadsheet::Font bold;
    bold.weight = 700;
    bold.name = QStringLiteral("Times New Roman");
    const std::uint16_t boldFont = workbook.styles.addFont(bold);
    // Unlike the styles below, this one names its format by number instead of adding a code.
    const std::uint16_t date = workbook.styles.addStyle({0, 14});
    const std::uint16_t time = styleWithFormat(workbook, QStringLiteral("hh:mm:ss"));
    const std::uint16_t dateTime = styleWithFormat(workbook, QStringLiteral("dd.mm.yyyy h:mm"));
    const std::uint16_t duration = styleWithFormat(workbook, QStringLiteral("[h]:mm:ss"));
    const std::uint16_t money =
        styleWithFormat(workbook, QStringLiteral("#,##0.00\" грн\";[Red]-#,##0.00"), boldFont);

    auto& goods = workbook.sheets.emplace_back(QStringLiteral("Товари"));
    // Cell::text, number, boolean and error take the column, the style and the value; setCell
    // takes the row.
    goods.setCell(0, Cell::text(0, 0, text(workbook, u"Code")));
    goods.setCell(0, Cell::text(1, 0, text(workbook, u"Назва товару")));
    // An empty text, which the round-trip check skips because the writer turns it into a blank
    // cell.
    goods.setCell(0, Cell::text(2, 0, text(workbook, u"")));
    goods.setCell(1, Cell::number(0, 0, 12345));
    // A negative amount, so the format's second section (red, with a minus) is the one used.
    goods.setCell(1, Cell::number(1, money, -1234.5));
    goods.setCell(1, Cell::number(2, date, 45000));
    // As fractions of a day: 0.75 is 18:00:00, and 2.25 days under [h] is 54:00:00.
    goods.setCell(1, Cell::number(3, time, 0.75));
    goods.setCell(1, Cell::number(4, dateTime, 45000.5));
    goods.setCell(1, Cell::number(5, duration, 2.25));
    goods.setCell(2, Cell::boolean(0, 0, true));
    goods.setCell(2, Cell::boolean(1, 0, false));
    const std::uint8_t errors[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A, 0x2B};
    // One error cell per code, in columns 0 to 7 of row 3.
    for (std::uint16_t i = 0; i < std::size(errors); ++i)
        goods.setCell(3, Cell::error(i, 0, errors[i]));
    // A far cell leaves rows 4 to 39 empty and reaches column 255, the last of an .xls sheet's
    // 256.
    goods.setCell(40, Cell::number(255, 0, 1e300));
    goods.setRowHeight(0, 600);
    // Row 100 holds no cells, so the round trip checks a height kept on an empty row.
    goods.setRowHeight(100, 30);
    goods.setColumn(1, {30.5, money});
    // A width of 0 beside a non-zero width; widths are not compared after reading back.
    goods.setColumn(3, {0, time});
    goods.setFocusedRow(1);

    auto& hidden = workbook.sheets.emplace_back(QStringLiteral("Hidden"));
    hidden.setVisibility(spreadsheet::SheetVisibility::Hidden);
    hidden.setCell(0, Cell::text(0, 0, text(workbook, u"Назва товару"))); // shared with sheet 1
    auto& veryHidden = workbook.sheets.emplace_back(QStringLiteral("VeryHidden"));
    veryHidden.setVisibility(spreadsheet::SheetVisibility::VeryHidden);
    // Sheets are numbered in the order they were added, so 1 makes the hidden sheet active.
    workbook.activeSheet = 1;
    return workbook;
}

// Strings that the writer has to split over CONTINUE records, 8-bit and UTF-16.
WorkbookData longStrings() {
    WorkbookData workbook;
    auto& sheet = workbook.sheets.emplace_back(QStringLiteral("Strings"));
    // 9000 one-byte characters and 5000 two-byte ones (10000 bytes), long enough for the writer to
    // split.
    const std::u16string latin(9000, u'x');
    const std::u16string cyrillic(5000, u'Ж');
    sheet.setCell(0, Cell::text(0, 0, text(workbook, latin)));
    sheet.setCell(1, Cell::text(0, 0, text(workbook, cyrillic)));
    // 598 more rows, each with its own text, from "рядок 2" to "рядок 599", and a number from 0.02
    // to 5.99.
    for (int row = 2; row < 600; ++row) {
        const std::u16string value = u"рядок " + QString::number(row).toStdU16String();
        sheet.setCell(row, Cell::text(0, 0, text(workbook, value)));
        sheet.setCell(row, Cell::number(1, 0, row * 0.01));
    }
    return workbook;
}

WorkbookData dates1904() {
    WorkbookData workbook;
    workbook.dateSystem1904 = true;
    const std::uint16_t date = workbook.styles.addStyle({0, 14});
    const std::uint16_t dateTime = workbook.styles.addStyle({0, 22});
    auto& sheet = workbook.sheets.emplace_back(QStringLiteral("1904"));
    sheet.setCell(0, Cell::number(0, date, 0));
    sheet.setCell(0, Cell::number(1, date, 1462));
    // 35000.999994 lies 0.000006 of a day, about 0.52 seconds, before the next day; the -1 below
    // is a serial under zero.
    sheet.setCell(0, Cell::number(2, dateTime, 35000.999994));
    sheet.setCell(0, Cell::number(3, date, -1));
    return workbook;
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for too few arguments, 1 when any std::exception ends the run, 0 otherwise.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s XLS_CORPUS_DIR BIFF_CORPUS_DIR [FILE.xls ...]\n", argv[0]);
        return 2;
    }
    try {
        const fs::path xlsDir = argv[1];
        const fs::path biffDir = argv[2];
        fs::create_directories(xlsDir);
        fs::create_directories(biffDir);
        for (int i = 3; i < argc; ++i) {
            const fs::path file = argv[i];
            // The seed name is the file's stem, so two inputs with the same stem leave only the
            // later one's seeds.
            addSeed(xlsDir, biffDir, file.stem().string(), readFile(file));
        }
        // Built-in seeds come last; an exception while writing one ends the run with the given
        // files' seeds already written.
        addSeed(xlsDir, biffDir, "template", goods::TemplateStream());
        addSeed(xlsDir, biffDir, "writer-every-kind", spreadsheet::writeXlsFile(everyKind()));
        addSeed(xlsDir, biffDir, "writer-long-strings", spreadsheet::writeXlsFile(longStrings()));
        addSeed(xlsDir, biffDir, "writer-1904", spreadsheet::writeXlsFile(dates1904()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
