// Records that real writers produce but that our fixtures do not all show, built by hand.

#include "rtl/errors.h"
#include "spreadsheet/biff_input.h"
#include "spreadsheet/workbook.h"
#include "support/biff_builder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace test_support;

// Builds small BIFF workbook streams by hand with the test_support helpers, loads them through
// Workbook::LoadFromStream and checks the texts, flags and counts that come out. Each test hands
// workbookStream a list of global records and a record list per sheet, sometimes patches the built
// bytes in place, then reads cells through the active sheet's table. Every expected text assumes
// these comma settings: a decimal comma and day.month.year dates.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// Body of a shared-string cell: row, column, the value 15 that every cell here carries third, then
// a 32-bit index into the shared string table.
ByteVector labelSst(std::uint16_t row, std::uint16_t column, std::uint32_t index) {
    return u16s({row, column, 15}) + u32s({index});
}

// Wraps the bytes as an in-memory file named built.xls; whatever LoadFromStream throws passes
// straight out, which the damage test relies on.
spreadsheet::Workbook load(const ByteVector& stream) {
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromStream(xlsFile(stream), QStringLiteral("built.xls"));
    return workbook;
}

// Reads from whichever sheet is active, so callers switch sheets first with SetActiveSheetIndex.
QString text(spreadsheet::Workbook& workbook, int row, int column) {
    return workbook.ActiveSheetAsTable().CreateCell(row, column).AsString();
}

TEST(BiffRecords, RkNumbers) {
    // Bit 1 set means the upper 30 bits are a signed integer; clear means they are the high bits
    // of a double whose low 32 bits are zero; bit 0 set then divides by 100. So -315 * 4 | 3 is
    // -315 / 100 = -3.15, and 0x80000002 and (1 << 29) - 1 are the two ends of the 30-bit range.
    const struct {
        std::uint32_t rk;
        double value;
    } cases[] = {
        {0x00000002, 0},
        {0x00000006, 1},
        {0xFFFFFFFE, -1},
        {static_cast<std::uint32_t>(-315 * 4) | 0x3, -3.15},
        {0x3FE00000, 0.5},
        {static_cast<std::uint32_t>(-11678001 * 4) | 0x2, -11678001},
        {static_cast<std::uint32_t>(((1 << 29) - 1) * 4) | 0x2, (1 << 29) - 1},
        {0x80000002, -(1 << 29)},
        {0x405EC001, 1.23}, // 123 as a double, divided by 100
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(spreadsheet::biff::decodeRk(c.rk), c.value) << std::hex << c.rk;
}

TEST(BiffRecords, SharedStringsAcrossContinueRecords) {
    // String 0 is cut after three 8-bit characters and goes on in UTF-16; string 1 carries rich
    // text runs and an extension block that is cut by the next CONTINUE; string 2 follows that
    // extension in the last CONTINUE.
    const QString wideTail = QStringLiteral("ЇЖАК");
    // Both counts are 3; string 0 declares 7 characters with flag 0 (8-bit), but only "abc" fits
    // before the record ends.
    const ByteVector sst = u32s({3, 3}) + u16s({7}) + ByteVector{0x00, 'a', 'b', 'c'};
    // Flag 1 makes the four remaining characters of string 0 UTF-16; string 1 then has length 2,
    // flags 0x0C, one run, a 6-byte extension, "xy", its 4-byte run, and only the first 2
    // extension bytes.
    const ByteVector continue1 = ByteVector{0x01} + utf16(wideTail) + u16s({2}) + ByteVector{0x0C} +
                                 u16s({1}) + u32s({6}) + ByteVector{'x', 'y'} + u32s({0}) +
                                 ByteVector{1, 2};
    // Opens directly on the last four of the six extension bytes, then string 2 as three UTF-16
    // characters.
    const ByteVector continue2 =
        ByteVector{3, 4, 5, 6} + u16s({3}) + ByteVector{0x01} + utf16(QStringLiteral("Ґан"));
    const auto stream = workbookStream({{0x00FC, sst}, {0x003C, continue1}, {0x003C, continue2}},
                                       {{"S",
                                         {{0x00FD, labelSst(0, 0, 0)},
                                          {0x00FD, labelSst(1, 0, 1)},
                                          {0x00FD, labelSst(2, 0, 2)}}}});
    auto workbook = load(stream);
    EXPECT_EQ(text(workbook, 0, 0), QStringLiteral("abcЇЖАК"));
    // Only "xy" reads as text: neither the run nor the extension bytes may leak into the cell.
    EXPECT_EQ(text(workbook, 1, 0), QStringLiteral("xy"));
    EXPECT_EQ(text(workbook, 2, 0), QStringLiteral("Ґан"));
}

TEST(BiffRecords, CodePageBytesInEightBitStringsAndFormulaStrings) {
    // A non-Excel writer's LABEL with code page 1251 bytes; a formula string result whose STRING
    // record comes after a shared formula record.
    const ByteVector label = u16s({0, 0, 15}) + u16s({3}) + ByteVector{0x00, 0xB2, 0xE2, 0xE0};
    // A result with 0xFFFF in its last two bytes and 0 in its first marks a string result that a
    // later record carries.
    const ByteVector formula = u16s({1, 0, 15}) + ByteVector{0, 0, 0, 0, 0, 0, 0xFF, 0xFF} +
                               u16s({0}) + u32s({0}) + u16s({0});
    const ByteVector string = u16s({2}) + ByteVector{0x00, 'o', 'k'};
    // The ten zero bytes between the formula and its string must not drop the pending formula
    // cell.
    const auto stream = workbookStream(
        {{0x0042, u16s({1251})}},
        {{"S",
          {{0x0204, label}, {0x0006, formula}, {0x04BC, ByteVector(10, 0)}, {0x0207, string}}}});
    auto workbook = load(stream);
    EXPECT_EQ(text(workbook, 0, 0), QStringLiteral("Іва"));
    EXPECT_EQ(text(workbook, 1, 0), QStringLiteral("ok"));
}

TEST(BiffRecords, SheetOffsetsThatMissTheirBofFallBackToTheOrderOfSubstreams) {
    // RK words 0x0A and 0x0E are the integers 2 and 3 (2 << 2 | 2 and 3 << 2 | 2), one per sheet.
    auto stream = workbookStream({}, {{"One", {{0x027E, u16s({0, 0, 15}) + u32s({0x0A})}}},
                                      {"Two", {{0x027E, u16s({0, 0, 15}) + u32s({0x0E})}}}});
    // Point both BOUNDSHEET offsets into nowhere.
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0x85 && stream[i + 1] == 0x00)
            stream[i + 4] = 0x01, stream[i + 5] = 0x00, stream[i + 6] = 0x00, stream[i + 7] = 0x00;
    // The loop set the 32-bit offset after each matched header to 1, so the loader must take the
    // sheets in the order their substreams appear.
    auto workbook = load(stream);
    ASSERT_EQ(workbook.SheetCount(), 2);
    EXPECT_EQ(text(workbook, 0, 0), u"2");
    workbook.SetActiveSheetIndex(1);
    EXPECT_EQ(text(workbook, 0, 0), u"3");
}

TEST(BiffRecords, HiddenSheetsAndDateModeAndMulRk) {
    // One row with an RK pair for columns 1 and 2: 0xFFFFFFFE is -1 and -345 * 4 | 2 is -345; the
    // trailing 2 is the last column.
    auto stream = workbookStream(
        {{0x0022, u16s({1})}},
        {{"Visible",
          {{0x00BD, u16s({0, 1, 15}) + u32s({0xFFFFFFFE}) + u16s({15}) +
                        u32s({static_cast<std::uint32_t>(-345 * 4) | 2}) + u16s({2})}}},
         {"Hidden", {}}});
    // The sheet entry whose name starts at byte 12 with 'H' gets the byte after its offset set to
    // 1.
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0x85 && stream[i + 1] == 0x00 && stream[i + 12] == 'H')
            stream[i + 8] = 0x01; // hsState
    auto workbook = load(stream);
    EXPECT_TRUE(workbook.data().dateSystem1904);
    EXPECT_EQ(workbook.data().sheets[0].visibility(), spreadsheet::SheetVisibility::Visible);
    EXPECT_EQ(workbook.data().sheets[1].visibility(), spreadsheet::SheetVisibility::Hidden);
    EXPECT_EQ(text(workbook, 0, 1), u"-1");
    EXPECT_EQ(text(workbook, 0, 2), u"-345");
    // The extent runs to column 2, so 3 columns though column 0 is empty.
    EXPECT_EQ(workbook.ActiveSheetAsTable().Columns(), 3);
}

TEST(BiffRecords, DamageThatWouldCostMemoryIsRefusedOrCostsNothing) {
    // Two sheets naming one substream would repeat its cells for each: a damaged file.
    auto shared = workbookStream({}, {{"One", {{0x027E, u16s({0, 0, 15}) + u32s({0x0A})}}},
                                      {"Two", {{0x027E, u16s({0, 0, 15}) + u32s({0x0E})}}}});
    // A length low byte of 11 picks out sheet entries with three-letter names: 8 fixed bytes plus
    // 3 characters.
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i + 4 < shared.size(); ++i)
        if (shared[i] == 0x85 && shared[i + 1] == 0x00 && shared[i + 2] == 11)
            offsets.push_back(i + 4);
    ASSERT_EQ(offsets.size(), 2u);
    // Copying the first offset over the second makes both sheets name one substream.
    std::copy_n(shared.begin() + static_cast<std::ptrdiff_t>(offsets[0]), 4,
                shared.begin() + static_cast<std::ptrdiff_t>(offsets[1]));
    EXPECT_THROW(load(shared), rtl::FileFormatError);

    // A cell in the last row costs one row, not 65,536; a format code longer than any
    // spreadsheet writes is ignored; cells written twice keep the last value, in any order.
    const ByteVector longCode =
        u16s({170}) + u16s({300}) + ByteVector{0} + ByteVector(300, static_cast<std::uint8_t>('0'));
    const ByteVector xf = u16s({0, 170, 0x0001}) + ByteVector(14, 0);
    std::vector<Record> globals{{0x041E, longCode}};
    for (int i = 0; i < 16; ++i)
        globals.push_back({0x00E0, xf});
    // Row 65535 gets 10.0 as a double; row 3 column 1 is written as 2, then 4 after row 1's 3, and
    // must end as 4.
    auto workbook = load(workbookStream(
        globals, {{"S",
                   {{0x0203, u16s({65535, 2, 15}) + ByteVector{0, 0, 0, 0, 0, 0, 0x24, 0x40}},
                    {0x027E, u16s({3, 1, 15}) + u32s({0x0A})},
                    {0x027E, u16s({1, 0, 15}) + u32s({0x0E})},
                    {0x027E, u16s({3, 1, 15}) + u32s({0x12})}}}}));
    const spreadsheet::Sheet& sheet = workbook.ActiveSheet();
    EXPECT_EQ(sheet.rowCount(), 65'536);
    // rowCount reaches the last row, yet only rows 1, 3 and 65535 are stored.
    EXPECT_EQ(sheet.rows().size(), 3u);
    EXPECT_EQ(text(workbook, 65'535, 2), u"10");
    EXPECT_EQ(text(workbook, 3, 1), u"4");
    EXPECT_EQ(text(workbook, 1, 0), u"3");
    EXPECT_FALSE(workbook.data().styles.formats().contains(170));
}

} // namespace
