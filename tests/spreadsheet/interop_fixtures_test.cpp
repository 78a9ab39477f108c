// Workbooks written by LibreOffice and gnumeric (tests/fixtures/interop, FIXTURES.md): what the
// program reads from them, in both decimal conventions. Each program wrote the same content,
// each as .xls, .xlsx and .ods; every kind must read as the .xls does.

#include "spreadsheet/workbook.h"
#include "support/fixture_path.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string_view>

namespace {

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
// Under these settings a date such as 15.03.2021 reads 3/15/2021 and 12,5 reads 12.5.
const rtl::FormatSettings point = rtl::FormatSettings::make(u'.', QStringLiteral("M/d/yyyy"));

// file is a base name that path() wraps with the writer's prefix and the kind's extension.
struct Expected {
    const char* file; // without the writer's prefix
    int sheet;
    int row;
    int column;
    const char* comma;
    const char* point; // nullptr: the same text as with the comma
};

// Only entries with a decimal fraction or a date have a point text; integers, times, texts,
// Booleans and errors read alike under both settings.
constexpr Expected kCells[] = {
    {"basic", 0, 3, 1, "Їжак їсть ґудзики; Євген і Ірина, Ґанок є", nullptr},
    {"basic", 0, 6, 1, "сімʼя", nullptr},
    {"basic", 0, 9, 1, "рядок 1\nline 2", nullptr},
    {"basic", 0, 10, 1, "a😀b", nullptr},
    {"basic", 0, 12, 1, "-345", nullptr},
    {"basic", 0, 13, 1, "0", nullptr},
    {"basic", 0, 14, 1, "1000000000", nullptr},
    {"basic", 0, 15, 1, "12,5", "12.5"},
    {"basic", 0, 16, 1, "-0,015", "-0.015"},
    {"basic", 0, 17, 1, "1,2345", "1.2345"},
    {"basic", 0, 18, 1, "3,45E-6", "3.45E-6"},
    {"basic", 0, 19, 1, "0,3", "0.3"},
    {"basic", 0, 20, 1, "4820000123456", nullptr},
    {"basic", 0, 21, 1, "4820000123456", nullptr},
    {"basic", 0, 22, 1, "4820000123456", nullptr},
    {"basic", 0, 23, 1, "0482000012345", nullptr},
    {"basic", 0, 24, 3, "-2,75", "-2.75"},
    {"dates", 0, 1, 1, "15.03.2021", "3/15/2021"},
    {"dates", 0, 2, 1, "01.01.2001", "1/1/2001"},
    {"dates", 0, 3, 1, "07.02.2137", "2/7/2137"},
    {"dates", 0, 4, 1, "01.03.1900", "3/1/1900"},
    {"dates", 0, 5, 1, "15.03.2021", "3/15/2021"},
    {"dates", 0, 6, 1, "08:25:00", nullptr},
    {"dates", 0, 7, 1, "23:59:59", nullptr},
    // stored a hair below 08:25:00
    {"dates", 0, 8, 1, "08:25:00", nullptr},
    {"dates", 0, 9, 1, "08:25:00", nullptr},
    {"dates", 0, 10, 1, "08:25:00", nullptr},
    // a date with a time of day reads as its date
    {"dates", 0, 11, 1, "15.03.2021", "3/15/2021"},
    {"date1904", 0, 1, 1, "15.03.2021", "3/15/2021"},
    {"date1904", 0, 2, 1, "01.01.2001", "1/1/2001"},
    {"date1904", 0, 4, 1, "02.01.1904", "1/2/1904"},
    {"date1904", 0, 5, 1, "15.03.2021", "3/15/2021"},
    {"date1904", 0, 7, 1, "42", nullptr},
    {"date1904", 0, 8, 1, "16.03.2021", "3/16/2021"},
    {"formulas", 0, 1, 1, "42", nullptr},
    {"formulas", 0, 2, 1, "abcdef", nullptr},
    {"formulas", 0, 3, 1, "Привіт", nullptr},
    {"formulas", 0, 4, 1, "", nullptr},
    {"formulas", 0, 5, 1, "FALSE", nullptr},
    {"formulas", 0, 6, 1, "TRUE", nullptr},
    {"formulas", 0, 7, 1, "#N/A", nullptr},
    {"formulas", 0, 8, 1, "#DIV/0!", nullptr},
    {"formulas", 0, 9, 1, "0,3", "0.3"},
    {"booleans", 0, 1, 1, "TRUE", nullptr},
    {"booleans", 0, 2, 1, "FALSE", nullptr},
    {"booleans", 0, 3, 1, "FALSE", nullptr},
    {"booleans", 0, 4, 1, "1", nullptr},
    {"sheets", 0, 1, 1, "12,5", "12.5"},
    {"sheets", 1, 1, 0, "Фурнітура", nullptr},
    {"sheets", 2, 0, 1, "99", nullptr},
    {"sheets", 3, 1, 1, "11,25", "11.25"},
    {"sst-large", 0, 2, 0, "Item 0003 latin only---", nullptr},
    {"sst-large", 0, 2, 2, "Item 0003 latin only---", nullptr},
};

constexpr const char* kKinds[] = {".xls", ".xlsx", ".ods"};
// The base names compared in full by XlsxAndOdsReadAsTheXls; percent is left to its own test.
constexpr const char* kFiles[] = {"basic",    "dates",  "date1904", "formulas",
                                  "booleans", "sheets", "sst-large"};

// For example path("lo", "dates", ".ods") is fixture("interop/") followed by lo-dates.ods; the
// kind defaults to .xls.
QString path(const char* writer, const char* file, const char* kind = ".xls") {
    return test_support::fixture("interop/") + QString::fromLatin1(writer) + u'-' +
           QString::fromLatin1(file) + QString::fromLatin1(kind);
}

// Every sheet's caption, visibility and cell texts, row by row.
QStringList everything(const spreadsheet::Workbook& workbook) {
    QStringList lines;
    for (int sheet = 0; sheet < workbook.SheetCount(); ++sheet) {
        const spreadsheet::Sheet& s = workbook.data().sheets[static_cast<std::size_t>(sheet)];
        // The header line carries caption and extent, so a kind that reads one row or column more
        // or fewer fails even when the shared cells agree.
        lines << QStringLiteral("[%1] %2 rows, %3 columns")
                     .arg(s.Caption())
                     .arg(s.rowCount())
                     .arg(s.columnCount());
        // Each cell in the extent is rendered through Workbook::cellDisplayText and joined with
        // '|', so where the blanks sit is compared as well.
        for (int row = 0; row < s.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < s.columnCount(); ++column)
                cells << workbook.cellDisplayText(sheet, row, column);
            lines << cells.join(u'|');
        }
    }
    return lines;
}

TEST(InteropFixtures, CellTextsInBothDecimalConventions) {
    for (const char* writer : {"lo", "gnumeric"}) {
        for (const auto& [settings, useComma] : {std::pair{comma, true}, std::pair{point, false}}) {
            for (const Expected& c : kCells) {
                // A case with no point text expects its comma text under both settings.
                const char* expected = useComma || !c.point ? c.comma : c.point;
                // Settings go in through the constructor, so each case builds its own Workbook.
                spreadsheet::Workbook workbook(settings);
                workbook.LoadFromFile(path(writer, c.file, ".xls"));
                workbook.SetActiveSheetIndex(c.sheet);
                EXPECT_EQ(workbook.ActiveSheetAsTable()
                              .CreateCell(c.row, c.column)
                              .AsString()
                              .toStdString(),
                          expected)
                    << writer << '-' << c.file << " sheet " << c.sheet << " row " << c.row
                    << " column " << c.column << (useComma ? " (comma)" : " (point)");
            }
        }
    }
}

// Texts, numbers by their formats, dates of both date systems, times, formula results of every
// type, Booleans, errors, sheet order and row and column counts: all as the .xls gives them.
TEST(InteropFixtures, XlsxAndOdsReadAsTheXls) {
    for (const char* writer : {"lo", "gnumeric"}) {
        for (const rtl::FormatSettings& settings : {comma, point}) {
            for (const char* file : kFiles) {
                spreadsheet::Workbook xls(settings);
                xls.LoadFromFile(path(writer, file, ".xls"));
                // The .xls read under the same settings is the reference, so this checks agreement
                // between kinds rather than fixed texts.
                const QStringList expected = everything(xls);
                for (const char* kind : {".xlsx", ".ods"}) {
                    spreadsheet::Workbook other(settings);
                    other.LoadFromFile(path(writer, file, kind));
                    EXPECT_EQ(everything(other), expected) << writer << '-' << file << kind;
                }
            }
        }
    }
}

// gnumeric's .ods keeps a percent as a float whose style is a percentage; it reads as the
// percent its .xls and .xlsx give ("5,5" for 5,5 %), and a plain float beside it stays plain.
TEST(InteropFixtures, GnumericPercentFloatsReadAsPercents) {
    for (const rtl::FormatSettings& settings : {comma, point}) {
        // Expected texts are written with a comma; number() puts in the settings' separator, so
        // 5,5 becomes 5.5 under the point settings.
        const auto number = [&](QString text) {
            return text.replace(u',', settings.decimalSeparator).toStdString();
        };
        spreadsheet::Workbook xls(settings);
        xls.LoadFromFile(path("gnumeric", "percent", ".xls"));
        EXPECT_EQ(xls.cellDisplayText(0, 1, 1).toStdString(), number(QStringLiteral("5,5")));
        // 25 has no fraction and reads the same under both settings.
        EXPECT_EQ(xls.cellDisplayText(0, 2, 1).toStdString(), "25");
        EXPECT_EQ(xls.cellDisplayText(0, 3, 1).toStdString(), number(QStringLiteral("12,5")));
        EXPECT_EQ(xls.cellDisplayText(0, 4, 1).toStdString(), number(QStringLiteral("0,055")));
        // The .xls, pinned by the checks above, then serves as the reference for the .xlsx and the
        // .ods.
        const QStringList expected = everything(xls);
        for (const char* kind : {".xlsx", ".ods"}) {
            spreadsheet::Workbook other(settings);
            other.LoadFromFile(path("gnumeric", "percent", kind));
            EXPECT_EQ(everything(other), expected) << kind;
        }
    }
}

TEST(InteropFixtures, FourSheetsWithAHiddenOneAndCyrillicNames) {
    for (const char* writer : {"lo", "gnumeric"}) {
        for (const char* kind : kKinds) {
            spreadsheet::Workbook workbook(comma);
            workbook.LoadFromFile(path(writer, "sheets", kind));
            ASSERT_EQ(workbook.SheetCount(), 4) << writer << kind;
            // gnumeric leaves the hidden state out of the .xlsx it writes.
            const bool hiddenKept =
                std::string_view(writer) != "gnumeric" || std::string_view(kind) != ".xlsx";
            const char* captions[] = {"Товари", "Группи", "Службовий", "Знижки"};
            // Sheet 2 must read as hidden wherever the writer kept its state; every other sheet,
            // and sheet 2 in gnumeric's .xlsx, must read as visible.
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(workbook.data().sheets[i].Caption().toStdString(), captions[i])
                    << writer << kind;
                EXPECT_EQ(workbook.data().sheets[i].visibility() ==
                              spreadsheet::SheetVisibility::Visible,
                          i != 2 || !hiddenKept)
                    << writer << kind << ' ' << i;
            }
        }
    }
}

TEST(InteropFixtures, Dates1904SystemIsKeptInEveryKind) {
    for (const char* writer : {"lo", "gnumeric"})
        for (const char* kind : kKinds) {
            spreadsheet::Workbook workbook(comma);
            workbook.LoadFromFile(path(writer, "date1904", kind));
            // Loading the plain dates file as well lets the flag be checked both ways: set for
            // date1904, clear for dates.
            spreadsheet::Workbook plain(comma);
            plain.LoadFromFile(path(writer, "dates", kind));
            // .ods has no date system of its own: its date cells carry the date itself.
            if (std::string_view(kind) != ".ods") {
                EXPECT_TRUE(workbook.data().dateSystem1904) << writer << kind;
                EXPECT_FALSE(plain.data().dateSystem1904) << writer << kind;
            }
            // Whatever the kind and its flag, the first date cell must still show 15.03.2021.
            EXPECT_EQ(workbook.cellDisplayText(0, 1, 1), u"15.03.2021") << writer << kind;
        }
}

TEST(InteropFixtures, LongSharedStringTableAcrossContinueRecords) {
    for (const char* writer : {"lo", "gnumeric"}) {
        spreadsheet::Workbook workbook(comma);
        workbook.LoadFromFile(path(writer, "sst-large"));
        // The row count, two long strings and a sample of short ones show that the table read
        // whole across the records it was split over.
        auto table = workbook.ActiveSheetAsTable();
        EXPECT_EQ(table.Rows(), 3000) << writer;
        const QString longCyrillic = table.CreateCell(0, 1).AsString();
        // The first long string must come through at its full 10,000 characters, not cut where a
        // record ended.
        EXPECT_EQ(longCyrillic.size(), 10'000) << writer;
        EXPECT_TRUE(longCyrillic.startsWith(u"ПОЧАТОК Український текст")) << writer;
        EXPECT_EQ(table.CreateCell(1, 1).AsString().size(), 9'000) << writer;
        // Every seventh row's first cell must contain its one-based row number in four digits, as
        // row 2 holds 0003 and row 7 holds 0008; strings read out of step would land in the wrong
        // rows.
        for (int row = 0; row < 3000; row += 7) {
            const QString text = table.CreateCell(row, 0).AsString();
            EXPECT_TRUE(text.contains(QStringLiteral("%1").arg(row + 1, 4, 10, QChar(u'0'))))
                << writer << " row " << row << ": " << text.toStdString();
        }
    }
}

} // namespace
