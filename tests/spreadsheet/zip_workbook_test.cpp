// .xlsx and .ods workbooks told by their content, and what our own passes add to what liborcus
// reads: far cells, repeated .ods rows and columns, value types it skips.

#include "spreadsheet/iso_date_time.h"
#include "spreadsheet/workbook.h"
#include "support/fixture_path.h"
#include "support/zip_builder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Decimal comma and a day.month.year date format: every expected text below, such as "1,5" or
// "15.03.2021", follows from these two settings.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// A view over the string's bytes, not a copy, so the string must outlive it. That holds where a
// temporary is passed straight into LoadFromStream, because the temporary lives to the end of that
// full expression.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Rows and columns are zero-based, so (6, 1) is B7 and (1'048'575, 16'383) is XFD1048576.
QString cell(const spreadsheet::Workbook& workbook, int row, int column) {
    return workbook.cellDisplayText(workbook.ActiveSheetIndex(), row, column);
}

// A content.xml with every namespace the tests use: its automatic styles and its spreadsheet.
std::string odsContent(std::string_view automaticStyles, std::string_view spreadsheet) {
    // Callers pass bare fragments: the automatic styles go inside office:automatic-styles ahead of
    // office:body, and the tables go inside office:spreadsheet.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"
 office:version="1.2"><office:automatic-styles>)") +
           std::string(automaticStyles) +
           "</office:automatic-styles><office:body><office:spreadsheet>" +
           std::string(spreadsheet) +
           "</office:spreadsheet></office:body></office:document-content>";
}

// Each fixture is copied under a name ending in .xls, such as basic.xlsx.xls, so only the bytes
// can tell the zip format; the stream load has no name at all to go by.
TEST(ZipWorkbook, KindIsToldByContentWhateverTheName) {
    QTemporaryDir dir;
    for (const char* kind : {".xlsx", ".ods"}) {
        const QString original =
            test_support::fixture("interop/lo-basic") + QString::fromLatin1(kind);
        const QString renamed = dir.filePath(QStringLiteral("basic%1.xls").arg(kind));
        ASSERT_TRUE(QFile::copy(original, renamed));
        spreadsheet::Workbook fromFile(comma);
        fromFile.LoadFromFile(renamed);
        EXPECT_EQ(cell(fromFile, 6, 1), u"сімʼя") << kind;

        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        spreadsheet::Workbook fromStream(comma);
        fromStream.LoadFromStream({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())});
        EXPECT_EQ(cell(fromStream, 6, 1), u"сімʼя") << kind;
    }
}

// The sheet's size and a cell in its last row and column cost one cell, not a row or column
// each; a cell past the last column is dropped. liborcus leaves error cells and inline
// strings to us.
TEST(ZipWorkbook, XlsxFarCellsErrorsAndInlineStrings) {
    // A1 is an error cell. B1 is an inline string of two runs joined into one text, with &amp;
    // decoded and the trailing space kept by xml:space. C1 is a boolean formula whose cached 1
    // shows as TRUE. The last row holds the single cell at the sheet's far corner.
    const std::string sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1:XFD1048576"/><sheetData>
<row r="1"><c r="A1" t="e"><v>#REF!</v></c><c r="B1" t="inlineStr"><is><r><t>Ґан</t></r><r><t xml:space="preserve">ок &amp; </t></r></is></c>
<c r="C1" t="b"><f>TRUE()</f><v>1</v></c></row>
<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>
</sheetData></worksheet>)";
    spreadsheet::Workbook workbook(comma);
    // The second argument goes into the workbook part; the date1904 set there is checked at the
    // end.
    workbook.LoadFromStream(
        bytesOf(test_support::xlsxWithSheet(sheet, R"(<workbookPr date1904="1"/>)")));
    auto table = workbook.ActiveSheetAsTable();
    // The table reports the full grid up to XFD1048576, 1,048,576 rows by 16,384 columns, while
    // the sheet stores just the two rows that hold cells.
    EXPECT_EQ(table.Rows(), 1'048'576);
    EXPECT_EQ(table.Columns(), 16'384);
    EXPECT_EQ(workbook.ActiveSheet().rows().size(), 2u);
    EXPECT_EQ(cell(workbook, 0, 0), u"#REF!");
    EXPECT_EQ(cell(workbook, 0, 1), u"Ґанок & ");
    EXPECT_EQ(cell(workbook, 0, 2), u"TRUE");
    EXPECT_EQ(cell(workbook, 1'048'575, 16'383), u"7");
    EXPECT_TRUE(workbook.data().dateSystem1904);
}

// Every kind of value a worksheet cell holds; cells without a value (formatting only, or a
// formula never calculated) and values that do not read as their kind are not stored.
TEST(ZipWorkbook, XlsxValueKindsAndCellsWithoutValues) {
    // Row r="2" is index 1: its first four cells have no r and take columns A to D in order, and
    // E2 and F2 point at shared strings 1 and 0. The next row has no r and becomes index 2. In it,
    // C3 has only a style, D3 a formula with no cached value, E3 a shared index past the two
    // strings, F3 a number with a comma, and G3 a date that does not parse.
    const std::string sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="2"><c><v>1.5E+2</v></c><c t="d"><v>2021-03-15T10:30:00</v></c><c t="str"><f>A1&amp;"x"</f><v>150x</v></c><c t="n"><v>-0.25</v></c><c r="E2" t="s"><v>1</v></c><c r="F2" t="s"><v>0</v></c></row>
<row><c r="B3" t="d"><v>2020-02-29</v></c><c r="C3" s="1"/><c r="D3"><f>1+1</f></c><c r="E3" t="s"><v>99</v></c><c r="F3"><v>1,5</v></c><c r="G3" t="d"><v>кінець</v></c></row>
</sheetData></worksheet>)";
    spreadsheet::Workbook workbook(comma);
    // Rich text runs read as their plain text, without the reading aid.
    const std::string sharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>Хліб</t></si><si><r><t>Ґан</t></r><r><rPr><b/></rPr><t xml:space="preserve">ок </t></r><rPh sb="0" eb="1"><t>x</t></rPh></si></sst>)";
    // The workbook extra makes the first sheet active, which is the one cell() reads.
    workbook.LoadFromStream(bytesOf(test_support::xlsxWithSheet(
        sheet, R"(<bookViews><workbookView activeTab="0"/></bookViews>)", sharedStrings)));
    // 1.5E+2 shows as 150, the date loses its time under the date-only format, the string formula
    // shows its cached 150x, and -0.25 takes the decimal comma.
    const char16_t* second[] = {u"150", u"15.03.2021", u"150x", u"-0,25", u"Ґанок ", u"Хліб"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(cell(workbook, 1, column), QString::fromUtf16(second[column])) << column;
    EXPECT_EQ(cell(workbook, 2, 1), u"29.02.2020");
    EXPECT_EQ(cell(workbook, 2, 6), u"кінець") << "a date that does not read stays its text";
    // C3 to F3 leave no stored cell at all, not even an empty one; G3 is not among them because it
    // keeps its text.
    for (int column : {2, 3, 4, 5})
        EXPECT_EQ(workbook.ActiveSheet().findCell(2, column), nullptr) << column;
    EXPECT_EQ(workbook.ActiveSheetAsTable().Rows(), 3);
    // Seven columns because G3, the last cell kept, is column index 6.
    EXPECT_EQ(workbook.ActiveSheetAsTable().Columns(), 7);
}

// dayFraction is the time of day over 24 hours: 06:00 is 0.25, 18:00 is 0.75, and noon with
// milliseconds and a Z suffix is 0.5. A single-digit month, hour 25, trailing text and a space in
// place of T are all refused.
TEST(ZipWorkbook, IsoDatesAsBothKindsWriteThem) {
    const struct {
        const char* text;
        bool reads;
        double dayFraction;
    } cases[] = {
        {"2021-03-15", true, 0},
        {"2021-03-15T06:00", true, 0.25},
        {"2021-03-15T18:00:00", true, 0.75},
        {"2021-03-15T12:00:00.000Z", true, 0.5},
        {"2021-3-15", false, 0},
        {"2021-03-15T25:00:00", false, 0},
        {"2021-03-15T10:30:00x", false, 0},
        {"2021-03-15 10:30:00", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        const auto date = spreadsheet::parseIsoDateTime(c.text);
        ASSERT_EQ(date.has_value(), c.reads) << c.text;
        if (!date)
            continue;
        // Packing year, month and day into one number checks all three in one comparison: 2021, 3
        // and 15 give 20210315.
        EXPECT_EQ(date->year * 10000 + date->month * 100 + date->day, 20210315) << c.text;
        EXPECT_DOUBLE_EQ(date->dayFraction, c.dayFraction) << c.text;
    }
}

// Repeated rows and columns hold copies of their cells; a long run of empty rows costs nothing.
TEST(ZipWorkbook, OdsRepeatsAndValueTypes) {
    // The first table repeats, three times, a row of two float cells and one string cell; text:s
    // with c="2" adds two spaces, and the second paragraph joins with a newline. Its 1,048,000
    // empty rows of 1024 empty cells add nothing to the sheet's size. Style ta2 has display false,
    // which hides the second sheet.
    const std::string content = odsContent(
        R"(
<style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>
)",
        R"(
<table:table table:name="Перший">
<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="1.5"/><table:table-cell office:value-type="string"><text:p>a<text:s text:c="2"/>b</text:p><text:p>c</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>
<table:table table:name="Другий" table:style-name="ta2">
<table:table-row><table:table-cell office:value-type="time" office:time-value="PT30H15M00S"/><table:table-cell office:value-type="time" office:time-value="PT08H25M00S"/><table:table-cell office:value-type="percentage" office:value="0.125"/><table:table-cell office:value-type="boolean" office:boolean-value="true"/><table:table-cell office:value-type="date" office:date-value="2021-03-15T10:00:00"/><table:table-cell table:formula="of:=1/0" office:value-type="string" office:string-value="" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell></table:table-row>
</table:table>
)");
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromStream(bytesOf(test_support::odsWithContent(content)));
    ASSERT_EQ(workbook.SheetCount(), 2);
    const spreadsheet::Sheet& first = workbook.data().sheets[0];
    EXPECT_EQ(first.rowCount(), 3);
    EXPECT_EQ(first.columnCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Both columns of the repeated cell, in all three repeated rows, show the same 1,5.
        EXPECT_EQ(cell(workbook, row, 0), u"1,5") << row;
        EXPECT_EQ(cell(workbook, row, 1), u"1,5") << row;
        EXPECT_EQ(cell(workbook, row, 2), u"a  b\nc") << row;
    }
    // cell() reads the active sheet, so switching to index 1 points it at the hidden second table.
    workbook.SetActiveSheetIndex(1);
    EXPECT_EQ(workbook.ActiveSheet().visibility(), spreadsheet::SheetVisibility::Hidden);
    // A 30-hour duration keeps 30 in the hours field instead of wrapping at a day. The percentage
    // 0.125 shows as 12,5, and the date drops its time. The error cell shows its paragraph text,
    // although its office type is string with an empty value.
    const char16_t* expected[] = {u"30:15:00", u"08:25:00",   u"12,5",
                                  u"TRUE",     u"15.03.2021", u"#DIV/0!"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(cell(workbook, 0, column), QString::fromUtf16(expected[column])) << column;
}

// A float whose cell style (its own, its row's or its column's default, through parents) names a
// percentage, date or time data style reads as one, as gnumeric's .ods needs; a loop of parents
// or an unknown style leaves the float plain.
TEST(ZipWorkbook, OdsFloatsTakeTheKindTheirStyleShows) {
    // Seven columns default to the plain number style nc, the eighth to the percentage style pc,
    // and the second row defaults to dc. Cells 0 to 6 have styles of their own, which win over the
    // column default. Cell 7 has none and takes pc from its column, so 0.5 shows as 50.
    const std::string content = odsContent(
        R"(
<number:percentage-style style:name="P"><number:number number:decimal-places="1"/><number:text>%</number:text></number:percentage-style>
<number:date-style style:name="D"><number:day/><number:text>.</number:text><number:month/></number:date-style>
<number:time-style style:name="T"><number:hours/><number:text>:</number:text><number:minutes/></number:time-style>
<number:number-style style:name="N"><number:number/></number:number-style>
<style:style style:name="pc" style:family="table-cell" style:data-style-name="P"/>
<style:style style:name="child" style:family="table-cell" style:parent-style-name="pc"/>
<style:style style:name="dc" style:family="table-cell" style:data-style-name="D"/>
<style:style style:name="tc" style:family="table-cell" style:data-style-name="T"/>
<style:style style:name="nc" style:family="table-cell" style:data-style-name="N"/>
<style:style style:name="loop1" style:family="table-cell" style:parent-style-name="loop2"/>
<style:style style:name="loop2" style:family="table-cell" style:parent-style-name="loop1"/>
)",
        R"(
<table:table table:name="S">
<table:table-column table:number-columns-repeated="7" table:default-cell-style-name="nc"/><table:table-column table:default-cell-style-name="pc"/>
<table:table-row><table:table-cell table:style-name="pc" office:value-type="float" office:value="0.055"/><table:table-cell table:style-name="child" office:value-type="float" office:value="0.25"/><table:table-cell table:style-name="dc" office:value-type="float" office:value="44270.5"/><table:table-cell table:style-name="tc" office:value-type="float" office:value="0.3506944444444444"/><table:table-cell table:style-name="nc" office:value-type="float" office:value="0.055"/><table:table-cell table:style-name="loop1" office:value-type="float" office:value="0.5"/><table:table-cell table:style-name="nosuch" office:value-type="float" office:value="0.5"/><table:table-cell office:value-type="float" office:value="0.5"/></table:table-row>
<table:table-row table:default-cell-style-name="dc"><table:table-cell office:value-type="float" office:value="61"/></table:table-row>
</table:table>
)");
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromStream(bytesOf(test_support::odsWithContent(content)));
    // 0.055 under pc gives 5,5, and 0.25 under child, through its parent pc, gives 25. 44270.5
    // under dc shows only the day. 0.3506944444 under tc is 8.4167 hours, which is 08:25:00. nc,
    // the loop and the unknown name leave 0.055 and 0.5 as they are.
    const char16_t* expected[] = {u"5,5",   u"25",  u"15.03.2021", u"08:25:00",
                                  u"0,055", u"0,5", u"0,5",        u"50"};
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(cell(workbook, 0, column), QString::fromUtf16(expected[column])) << column;
    // The second row's only cell has no style, so dc from the row's default turns 61 into a date.
    EXPECT_EQ(cell(workbook, 1, 0), u"01.03.1900") << "the row's default style";
}

// "_xHHHH_" in a text is the UTF-16 code unit HHHH, in shared texts, inline texts and formula
// results alike; anything short of that exact form is text as it stands.
TEST(ZipWorkbook, XlsxTextEscapesReadAsTheFormatDefinesThem) {
    // Hex digits of either case are accepted, and _x005F_ stands for the underscore, so
    // _x005F_x0041_ reads as the literal _x0041_. A high and low surrogate pair joins into one
    // character, while a lone or reversed surrogate becomes U+FFFD. The last case gathers forms
    // that fall short: a non-hex digit, too few digits, a missing underscore, an upper-case X and
    // a cut-off tail.
    const struct {
        const char* xml;
        // A view, so an expected text can hold U+0000; the case built with sv keeps its length
        // past the NUL instead of stopping there.
        std::u16string_view text;
    } cases[] = {
        {"_x0041_", u"A"},
        {"a_x0001_b_x001f_", u"a\u0001b\u001F"},
        {"_x000D__x000a_", u"\r\n"},
        {"a_x0000_b", u"a\u0000b"sv},
        {"_x005F_x0041_", u"_x0041_"},
        {"_x005f_", u"_"},
        {"__x0041__", u"_A_"},
        {"_xD83D__xDE00_", u"\U0001F600"},
        {"_xD83D_x", u"\uFFFDx"},
        {"_xDE00__xD83D_", u"\uFFFD\uFFFD"},
        {"_xFFFE_", u"\uFFFE"},
        {"_x004G_ _x41_ _x0041 x0041_ _X0041_ _x", u"_x004G_ _x41_ _x0041 x0041_ _X0041_ _x"},
    };
    const std::size_t count = std::size(cases);
    std::string sharedStrings = "<sst>";
    // Row 1 refers to shared strings by index, row 2 holds the same texts inline, and row 3 holds
    // them as cached results of str formulas, so case i lands in column i of each row.
    std::string shared = R"(<row r="1">)", inlined = R"(<row r="2">)", results = R"(<row r="3">)";
    for (std::size_t i = 0; i < count; ++i) {
        sharedStrings += std::string("<si><t>") + cases[i].xml + "</t></si>";
        shared += R"(<c t="s"><v>)" + std::to_string(i) + "</v></c>";
        inlined += std::string(R"(<c t="inlineStr"><is><t>)") + cases[i].xml + "</t></is></c>";
        results += std::string(R"(<c t="str"><f>A1</f><v>)") + cases[i].xml + "</v></c>";
    }
    // Each run of a rich text is a text of its own: an escape does not span two.
    sharedStrings += "<si><r><t>_x00</t></r><r><t>41_</t></r></si></sst>";
    shared += R"(<c t="s"><v>)" + std::to_string(count) + "</v></c>";
    inlined += R"(<c t="inlineStr"><is><r><t>_x00</t></r><r><t>41_</t></r></is></c>)";
    // Row 3 ends with a numeric cell holding 1_x0030_. Escapes are not undone in numbers, so the
    // value does not read and no cell is stored.
    const std::string sheet = "<worksheet><sheetData>" + shared + "</row>" + inlined + "</row>" +
                              results + R"(<c t="n"><v>1_x0030_</v></c></row>)" +
                              "</sheetData></worksheet>";
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromStream(bytesOf(test_support::xlsxWithSheet(sheet, {}, sharedStrings)));
    for (int row = 0; row < 3; ++row)
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(cell(workbook, row, static_cast<int>(i)),
                      QString(reinterpret_cast<const QChar*>(cases[i].text.data()),
                              static_cast<qsizetype>(cases[i].text.size())))
                << "row " << row << ": " << cases[i].xml;
    // The escape split across two runs stays literal in both the shared copy and the inline copy.
    EXPECT_EQ(cell(workbook, 0, static_cast<int>(count)), u"_x0041_");
    EXPECT_EQ(cell(workbook, 1, static_cast<int>(count)), u"_x0041_");
    EXPECT_EQ(workbook.ActiveSheet().findCell(2, static_cast<int>(count)), nullptr)
        << "a number is no escaped text";
}

// A repeated cell and a repeated row hold copies of one text, not a text each: a few bytes of
// a file that repeat a long text cost its length once.
TEST(ZipWorkbook, OdsRepeatedCellsShareOneText) {
    // 1000 rows of 16 repeated cells make 16,000 cells, all from one 100-byte paragraph.
    const std::string text(100, 'x');
    const std::string content =
        R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>
<table:table table:name="S"><table:table-row table:number-rows-repeated="1000">
<table:table-cell table:number-columns-repeated="16" office:value-type="string"><text:p>)" +
        text + R"(</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>)";
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromStream(bytesOf(test_support::odsWithContent(content)));
    const spreadsheet::Sheet& sheet = workbook.ActiveSheet();
    ASSERT_EQ(sheet.rowCount(), 1000);
    ASSERT_EQ(sheet.columnCount(), 16);
    // One entry in the string pool: every cell refers to it by id instead of holding a copy of its
    // own.
    EXPECT_EQ(workbook.data().strings.size(), 1u);
    for (const spreadsheet::SheetRow& row : sheet.rows())
        for (const spreadsheet::Cell& stored : row.cells)
            ASSERT_EQ(workbook.data().strings.view(stored.textId()).size(), text.size());
    EXPECT_EQ(cell(workbook, 999, 15), QString::fromStdString(text));
}

} // namespace
