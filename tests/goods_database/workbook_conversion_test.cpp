// Goods workbooks into goods database files: the bytes of each record, every rejected cell with
// its message, and files that a rejection must leave alone.

#include "goods_database/data_row.h"
#include "goods_database/sample_records.h"
#include "goods_database/workbook_conversion.h"
#include "goods_database/workbook_template.h"
#include "goods_database/xls_to_bin.h"
#include "support/scripted_user.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace test_support;

// Comma as decimal separator; both settings share the date format, so only decimal cells differ
// between them.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
const rtl::FormatSettings point = rtl::FormatSettings::make(u'.', QStringLiteral("dd.MM.yyyy"));

// The eight ASCII bytes that open every file written here, before any record.
Bytes magic() {
    return {'R', 'X', '9', '0', 'B', 'A', 'S', 'E'};
}

// Appends b to a copy of a, so an expected file can be written as the marker plus its records.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void writeRow(spreadsheet::Workbook& workbook, int sheet, int row, const QStringList& texts) {
    workbook.SetActiveSheetIndex(sheet);
    auto table = workbook.ActiveSheetAsTable();
    for (int column = 0; column < texts.size(); ++column)
        table.CreateCell(row, column).SetAsString(texts[column]);
}

// The template with one row on each sheet.
spreadsheet::Workbook goodsWorkbook(const rtl::FormatSettings& settings = comma) {
    // Loading the template first gives the three sheets and their header rows that the rows go
    // under.
    spreadsheet::Workbook workbook(settings);
    workbook.LoadFromStream(goods::TemplateStream());
    writeRow(workbook, 0, 1, kGoodsRow);
    writeRow(workbook, 1, 1, kGroupRow);
    writeRow(workbook, 2, 1, kDiscountRow);
    return workbook;
}

// Returns empty when the file cannot be opened, so a refused conversion that wrote nothing gives
// an empty vector.
Bytes fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return Bytes(bytes.begin(), bytes.end());
}

struct Conversion {
    bool ok;
    Bytes file;
    QStringList messages;
    QStringList warnings;
};

// The file is read before the temporary directory is deleted on return, so the result keeps its
// bytes.
Conversion convert(spreadsheet::Workbook& workbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.bin"));
    test_support::ScriptedUser user;
    const bool ok = goods::ConvertSheetsToBin(workbook, path, user);
    // ScriptedUser provides the messages; the warnings list is checked on its own by the test of
    // lost characters.
    return {ok, fileBytes(path), user.messages, user.warnings};
}

TEST(WorkbookConversion, RecordsByteForByte) {
    auto workbook = goodsWorkbook();
    const Conversion result = convert(workbook);
    ASSERT_TRUE(result.ok) << result.messages.join(u'\n').toStdString();
    // The marker, then one goods, one group and one discount record, in sheet order.
    EXPECT_EQ(result.file, magic() + kGoodsRecord + kGroupRecord + kDiscountRecord);

    // The same values with the point as decimal separator.
    QStringList goodsRow = kGoodsRow;
    // Only the decimal cells change for the point: J and K on the goods sheet, B on the discount
    // sheet; the dates keep dd.MM.yyyy.
    goodsRow[9] = QStringLiteral("12.5");
    goodsRow[10] = QStringLiteral("-0.015");
    QStringList discountRow = kDiscountRow;
    discountRow[1] = QStringLiteral("12.5");
    auto pointWorkbook = goodsWorkbook(point);
    writeRow(pointWorkbook, 0, 1, goodsRow);
    writeRow(pointWorkbook, 2, 1, discountRow);
    // The separator decides only how the text is read, so both workbooks give the same bytes.
    EXPECT_EQ(convert(pointWorkbook).file, magic() + kGoodsRecord + kGroupRecord + kDiscountRecord);
}

TEST(WorkbookConversion, ValuesAtTheirEdges) {
    auto workbook = goodsWorkbook(point);
    QStringList goodsRow = kGoodsRow;
    goodsRow[0] = QStringLiteral("0"); // group 0 is the byte 255
    goodsRow[4] = QStringLiteral("A"); // the Latin letter for А
    goodsRow[5] = QStringLiteral("Штучний");
    goodsRow[7] = QStringLiteral("0");
    goodsRow[8] = QStringLiteral("Товар с акцизом");
    goodsRow[9] = QStringLiteral("1.2345"); // cut toward zero: 1234
    goodsRow[10] = QStringLiteral("0");
    // 47 characters is the longest name the goods sheet takes; 48 is refused.
    goodsRow[13] = QString(47, u'Ж');
    writeRow(workbook, 0, 1, goodsRow);
    // A group with an empty name, and the numbers at the low end of their ranges.
    writeRow(workbook, 1, 1, {"0", "0", "1", ""});
    QStringList discountRow = kDiscountRow;
    discountRow[0] = QStringLiteral("20");
    discountRow[1] = QStringLiteral("99.99");
    discountRow[4] = QStringLiteral("1.5"); // passes, bit stays clear
    discountRow[6] = QStringLiteral("0.9");
    for (int day = 11; day < 18; ++day)
        discountRow[day] = QStringLiteral("1");
    writeRow(workbook, 2, 1, discountRow);
    const Conversion result = convert(workbook);
    ASSERT_TRUE(result.ok) << result.messages.join(u'\n').toStdString();
    const Bytes& file = result.file;
    // 81 - 39 = 42, the 47-character name minus the sample's 5; 9 - 5 = 4, the sample group name's
    // length, now empty.
    ASSERT_EQ(file.size(), 8u + 81 + 5 + 35);
    // Offset 8 is the first byte after the marker.
    EXPECT_EQ(file[8], 81);
    EXPECT_EQ(file[11], 255);
    EXPECT_EQ(file[26], 0xC0); // tax 0, by piece, payouts allowed, excise goods
    // Bytes 27 to 30 hold 1234, the quantity cut toward zero, with the least significant byte
    // first: 0xD2 + 0x04 × 256 = 1234.
    EXPECT_EQ(Bytes(file.begin() + 27, file.begin() + 31), (Bytes{0xD2, 0x04, 0x00, 0x00}));
    EXPECT_EQ(file[88], 0); // the name's 0 byte after 47 characters
    EXPECT_EQ(Bytes(file.begin() + 89, file.begin() + 94), (Bytes{5, 1, 255, 0x80, 0}));
    // The discount record starts after the marker (8), the goods record (81) and the group record
    // (5): 94.
    const std::size_t discount = 94;
    EXPECT_EQ(file[discount + 2], 19);
    // 99.99 is stored as 9999 hundredths, 0x270F, low byte first.
    EXPECT_EQ(Bytes(file.begin() + discount + 3, file.begin() + discount + 5), (Bytes{0x0F, 0x27}));
    EXPECT_EQ(file[discount + 21], 0x00); // 1.5 and 0.9 set no condition
    EXPECT_EQ(file[discount + 34], 0x7F);
}

TEST(WorkbookConversion, DiscountDatesFrom01012001To07022137) {
    // The seconds from 01.01.2001 fill the 32 bits of DATESTART and DATEEND up to 07.02.2137.
    const struct {
        // For example, 02.01.2001 is 86400 seconds past the start, 0x00015180, stored low byte
        // first as 80 51 01 00.
        const char* date;
        std::optional<Bytes> seconds; // nothing: refused
    } cases[] = {
        {"01.01.2001", Bytes{0x00, 0x00, 0x00, 0x00}},
        {"02.01.2001", Bytes{0x80, 0x51, 0x01, 0x00}},
        {"07.02.2137", Bytes{0x00, 0xA5, 0xFF, 0xFF}},
        {"31.12.2000", std::nullopt},
        {"08.02.2137", std::nullopt},
    };
    constexpr std::size_t kDateStart = 22; // within the discount record; DATEEND follows
    // Offset of the discount record in the file: the marker plus the sample goods and group
    // records.
    const std::size_t record = magic().size() + kGoodsRecord.size() + kGroupRecord.size();
    for (const auto& c : cases) {
        // Column 7 (H) is DATESTART and column 8 (I) is DATEEND; each date is tried in both.
        for (const int column : {7, 8}) {
            const std::string label =
                std::string(c.date) + (column == 7 ? " DATESTART" : " DATEEND");
            auto workbook = goodsWorkbook();
            workbook.SetActiveSheetIndex(2);
            workbook.ActiveSheetAsTable().CreateCell(1, column).SetAsString(
                QString::fromLatin1(c.date));
            const Conversion result = convert(workbook);
            EXPECT_EQ(result.ok, c.seconds.has_value()) << label;
            if (!c.seconds) {
                // A refused date must be named by its own cell, H:2 or I:2.
                EXPECT_EQ(result.messages.value(0).contains(column == 7 ? u"\"H:2\"" : u"\"I:2\""),
                          true)
                    << label;
                continue;
            }
            ASSERT_EQ(result.file.size(), record + kDiscountRecord.size()) << label;
            // DATEEND starts 4 bytes after DATESTART.
            const auto at = static_cast<std::ptrdiff_t>(record + kDateStart +
                                                        static_cast<std::size_t>(column - 7) * 4);
            EXPECT_EQ(Bytes(result.file.begin() + at, result.file.begin() + at + 4), *c.seconds)
                << label;
        }
    }
}

struct Rejection {
    int sheet;
    int column;
    const char* text;
    const char* cell; // as the message names it
};

TEST(WorkbookConversion, RejectedCellsAreFocusedAndReported) {
    // Each case changes one cell in row index 1 of an otherwise good workbook, so the one message
    // must name that cell and no other; the cases cover values out of range, of the wrong form and
    // empty, on every sheet.
    const Rejection cases[] = {
        {0, 0, "100", "A:2"},
        {0, 0, "1,5", "A:2"},
        {0, 0, "", "A:2"},
        {0, 1, "0", "B:2"},
        {0, 1, "10000000000000", "B:2"},
        {0, 2, "1048576", "C:2"},
        {0, 2, "-1", "C:2"},
        {0, 3, "100000000000000", "D:2"},
        {0, 4, "а", "E:2"},
        {0, 4, " А", "E:2"},
        {0, 4, "Е", "E:2"},
        {0, 5, "штучний", "F:2"},
        {0, 7, "", "H:2"},
        {0, 8, "Товари", "I:2"},
        {0, 9, "1.5", "J:2"}, // a point where the user's separator is the comma
        {0, 9, "2147484", "J:2"},
        {0, 10, "abc", "K:2"},
        {0, 10, "21474837", "K:2"},
        {0, 11, "21", "L:2"},
        {0, 12, "1099511627776", "M:2"},
        {0, 13, "   ", "N:2"},
        {0, 13, "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "N:2"},
        {1, 0, "x", "A:2"},
        {1, 0, "101", "A:2"},
        {1, 1, "2", "B:2"},
        {1, 2, "-1", "C:2"},
        {1, 3, "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "D:2"},
        {2, 0, "21", "A:2"},
        {2, 1, "100", "B:2"},
        {2, 1, "-1", "B:2"},
        {2, 3, "10000000000000", "D:2"},
        {2, 2, "1,5", "C:2"},
        {2, 5, "2", "F:2"},
        {2, 7, "31.12.2000", "H:2"},
        {2, 8, "2021-03-15", "I:2"},
        {2, 9, "25:00", "J:2"},
        {2, 13, "", "N:2"},
    };
    const char* captions[] = {"Товари", "Группи", "Знижки"};
    for (const Rejection& c : cases) {
        auto workbook = goodsWorkbook();
        workbook.SetActiveSheetIndex(c.sheet);
        workbook.ActiveSheetAsTable()
            .CreateCell(1, c.column)
            .SetAsString(QString::fromUtf8(c.text));
        const Conversion result = convert(workbook);
        const std::string label =
            std::string(captions[c.sheet]) + " " + c.cell + " \"" + c.text + "\"";
        EXPECT_FALSE(result.ok) << label;
        // A refused conversion writes nothing.
        EXPECT_TRUE(result.file.empty()) << label;
        ASSERT_EQ(result.messages.size(), 1) << label;
        // The whole message is compared, with \r between the cell and the sheet parts.
        EXPECT_EQ(result.messages[0].toStdString(),
                  std::string("Виникла помилка при обробцi комiрки \"") + c.cell +
                      "\"\rНа сторiнцi \"" + captions[c.sheet] + "\" !")
            << label;
        // The refused cell is left active and focused on its sheet, row index 1.
        EXPECT_EQ(workbook.ActiveSheetIndex(), c.sheet) << label;
        EXPECT_EQ(workbook.ActiveSheetAsTable().FocusedColumn(), c.column) << label;
        EXPECT_EQ(workbook.ActiveSheetAsTable().FocusedRow(), 1) << label;
    }
}

TEST(WorkbookConversion, TheCellErrorMessageNamesColumnsPastZ) {
    const struct {
        int row;
        int column;
        const char* cell;
    } cases[] = {
        {0, 0, "A:1"},    {1, 25, "Z:2"},    {5, 26, "AA:6"},          {9, 27, "AB:10"},
        {0, 701, "ZZ:1"}, {2, 702, "AAA:3"}, {65535, 255, "IV:65536"},
    };
    // Row is zero-based and shown plus one; columns go A–Z, then AA; for example, 27 is AB, 701 is
    // ZZ, 702 is AAA and 255 is IV.
    for (const auto& c : cases)
        EXPECT_EQ(goods::cellErrorMessage(c.row, c.column, QStringLiteral("Знижки")).toStdString(),
                  std::string("Виникла помилка при обробцi комiрки \"") + c.cell +
                      "\"\rНа сторiнцi \"Знижки\" !");
}

TEST(WorkbookConversion, ARejectedCellIsAnErrorThatNamesItsCell) {
    spreadsheet::Workbook workbook(comma);
    workbook.ActiveSheetAsTable().CreateCell(3, 27).SetAsString(QStringLiteral("x"));
    auto table = workbook.ActiveSheetAsTable();
    // Reads row index 3 of the table with the comma settings.
    const goods::DataRow row(table, 3, comma);
    try {
        // The text x is not a number, so it is refused.
        row.wholeNumber(27, 0, 9);
        FAIL() << "accepted";
    } catch (const std::exception& error) {
        // The throw must be of type CellRejected, which carries the zero-based row and column.
        const auto* rejected = dynamic_cast<const goods::CellRejected*>(&error);
        ASSERT_NE(rejected, nullptr) << error.what();
        EXPECT_EQ(rejected->row, 3);
        EXPECT_EQ(rejected->column, 27);
        // The message names the cell without a colon: column 27 is AB, row 3 + 1 is 4.
        EXPECT_TRUE(rejected->message().contains(u"AB4")) << error.what();
    }
}

TEST(WorkbookConversion, RejectionLeavesAnExistingFileAndFindsTheSixthRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.bin"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A file already at the target path, to show that a refusal leaves it as it was.
        old.write("old");
    }
    auto workbook = goodsWorkbook();
    for (int row = 2; row <= 5; ++row)
        writeRow(workbook, 0, row, kGoodsRow);
    workbook.SetActiveSheetIndex(0);
    // Row index 5 gets a price that is not a number, so it is refused at K:6 after five good rows.
    workbook.ActiveSheetAsTable().CreateCell(5, 10).SetAsString(QStringLiteral("ціна"));
    test_support::ScriptedUser user;
    EXPECT_FALSE(goods::ConvertSheetsToBin(workbook, path, user));
    EXPECT_TRUE(user.messages.value(0).contains(u"\"K:6\""));
    // The old bytes survive the refusal.
    EXPECT_EQ(fileBytes(path), (Bytes{'o', 'l', 'd'}));
    // Exactly one file is in the directory, the old one, so no other file was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A blank row inside the data fails at its first cell.
    auto gap = goodsWorkbook();
    // Row index 2 is left blank, so the conversion stops at its first cell, A:3.
    writeRow(gap, 0, 3, kGoodsRow);
    const Conversion gapResult = convert(gap);
    EXPECT_FALSE(gapResult.ok);
    EXPECT_TRUE(gapResult.messages.value(0).contains(u"\"A:3\""))
        << gapResult.messages.value(0).toStdString();
}

// An existing file is replaced only when the caller lets it; the bytes come back either way, and
// a new file is written without asking.
TEST(WorkbookConversion, AnExistingFileIsReplacedOnlyWhenTheCallerLetsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.bin"));
    auto reference = goodsWorkbook();
    // The bytes a plain conversion writes, which every call below must produce.
    const Bytes expected = convert(reference).file;
    for (const bool replace : {false, true}) {
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        auto workbook = goodsWorkbook();
        test_support::ScriptedUser user;
        Bytes made;
        int asked = 0;
        // The callback is given the finished bytes and returns whether the existing file may be
        // replaced; the second member receives the bytes either way.
        const goods::BinOutput output{[&](std::span<const std::uint8_t> bytes) {
                                          ++asked;
                                          EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
                                          return replace;
                                      },
                                      &made};
        EXPECT_TRUE(goods::ConvertSheetsToBin(workbook, path, user, output)) << replace;
        // The callback is asked exactly once per conversion.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(made, expected);
        EXPECT_EQ(fileBytes(path), replace ? made : (Bytes{'o', 'l', 'd'})) << replace;
    }
    QFile::remove(path);
    auto workbook = goodsWorkbook();
    test_support::ScriptedUser user;
    // With no file at the path, the callback is not asked, so even one that always refuses lets
    // the file be written; nullptr means the bytes are not handed back.
    const goods::BinOutput never{[](std::span<const std::uint8_t>) { return false; }, nullptr};
    EXPECT_TRUE(goods::ConvertSheetsToBin(workbook, path, user, never));
    EXPECT_EQ(fileBytes(path), expected) << "nothing stood there";
}

TEST(WorkbookConversion, EmptySheetsShortGroupsAndSheetCounts) {
    spreadsheet::Workbook empty(comma);
    empty.LoadFromStream(goods::TemplateStream());
    // Empty sheets under the template headers give the marker alone.
    EXPECT_EQ(convert(empty).file, magic());

    // Groups with number and name only: both print flags 0, the name from column B.
    auto shortGroups = goodsWorkbook();
    // The group sheet is replaced by one with only two columns, number and name.
    shortGroups.data().sheets[1] = spreadsheet::Sheet(QStringLiteral("Группи"));
    writeRow(shortGroups, 1, 0, {"Група", "Назва"});
    writeRow(shortGroups, 1, 1, {"7", "Хліб"});
    const Conversion result = convert(shortGroups);
    ASSERT_TRUE(result.ok);
    // The slice skips the marker and the goods record (8 + 39) and the 35-byte discount record at
    // the end, which leaves the group record alone.
    EXPECT_EQ(Bytes(result.file.begin() + 8 + 39, result.file.end() - 35),
              (Bytes{9, 1, 6, 0, 0xD5, 0xEB, 0xB3, 0xE1, 0}));

    QTemporaryDir dir;
    const QString four = dir.filePath(QStringLiteral("four.xls"));
    auto fourSheets = goodsWorkbook();
    fourSheets.data().sheets.emplace_back(QStringLiteral("Примітки"));
    // A fourth sheet whose contents are not goods; the conversion ignores it.
    writeRow(fourSheets, 3, 0, {"не товари"});
    fourSheets.SaveToFile(four);
    test_support::ScriptedUser user;
    spreadsheet::Workbook loaded(comma);
    // convertWorkbookFile writes the .bin next to the workbook, with the same base name.
    EXPECT_EQ(goods::convertWorkbookFile(four, loaded, user), true);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("four.bin"))),
              magic() + kGoodsRecord + kGroupRecord + kDiscountRecord);

    const QString two = dir.filePath(QStringLiteral("two"));
    auto twoSheets = goodsWorkbook();
    twoSheets.data().sheets.pop_back();
    twoSheets.SetActiveSheetIndex(0);
    twoSheets.SaveToFile(two);
    // Too few sheets gives nullopt, one message naming the file and the reason, and no .bin.
    EXPECT_EQ(goods::convertWorkbookFile(two, loaded, user), std::nullopt);
    EXPECT_EQ(user.messages, QStringList{"Файл \"" + QDir::toNativeSeparators(two) +
                                         "\":\rНедостатньо сторiнок в файлi!"})
        << "the described text on a line of its own, after the file";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("two.bin"))));
    // Only the file name's suffix is replaced, not the dot in the directory name; .bin is added
    // when there is no suffix.
    EXPECT_EQ(goods::binPathFor(QStringLiteral("/a.b/goods.xls")), u"/a.b/goods.bin");
    EXPECT_EQ(goods::binPathFor(QStringLiteral("/a.b/goods")), u"/a.b/goods.bin");
}

// Names typed with combining marks or the Ukrainian apostrophe keep their letters in code page
// 1251; a character it has no form for is written as "?" and its cell is named in a warning.
TEST(WorkbookConversion, NamesInComposedFormAndACellPerLostCharacter) {
    auto workbook = goodsWorkbook();
    // "Київ" with і and a combining diaeresis: 47 letters once composed, as the name allows.
    const QString kyiv = QString::fromUtf8("Ки\xD1\x96\xCC\x88в");
    // 43 dots bring the composed four-letter word to 47; with the mark kept separate it would
    // count 48, one past the limit.
    writeRow(workbook, 0, 1, kGoodsRow.mid(0, 13) + QStringList{kyiv + QString(43, u'.')});
    // U+4E2D has no form in code page 1251, so it is written as ? and row index 2, shown as N3, is
    // named in a warning.
    writeRow(workbook, 0, 2, kGoodsRow.mid(0, 13) + QStringList{u"Чай \u4E2D"_qs});
    writeRow(workbook, 1, 1, QStringList{"100", "1", "0", QString::fromUtf8("М\xCA\xBCясо")});
    const Conversion result = convert(workbook);
    ASSERT_TRUE(result.ok) << result.messages.join(u'\n').toStdString();
    const std::string file(result.file.begin(), result.file.end());
    EXPECT_NE(file.find("\xCA\xE8\xBF\xE2..."), std::string::npos);
    EXPECT_NE(file.find("\xD7\xE0\xE9 ?"), std::string::npos);
    EXPECT_NE(file.find("\xCC\x92\xFF\xF1\xEE"), std::string::npos);
    EXPECT_EQ(result.warnings,
              QStringList{u"комірка N3 на сторінці \"Товари\": знаки, яких немає в кодуванні "
                          u"Windows-1251, записано як \"?\""_qs});
}

// A zero character inside a name would end it in the register: the cell is refused, whether
// the name was typed or came from an .xls that holds it.
TEST(WorkbookConversion, ANameWithAZeroCharacterIsRefusedNotCut) {
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("zero.xls"));
    {
        auto workbook = goodsWorkbook();
        writeRow(workbook, 0, 1,
                 kGoodsRow.mid(0, 13) +
                     QStringList{QStringLiteral("AB") + QChar(u'\0') + u"CD"_qs});
        writeRow(workbook, 1, 1, QStringList{"100", "1", "0", QStringLiteral("Гр") + QChar(u'\0')});
        // The workbook is saved as .xls and loaded back below, so the names reach the conversion
        // from a file.
        workbook.SaveToFile(xls);
    }
    for (const auto& [sheet, cell] : {std::pair{0, "N:2"}, std::pair{1, "D:2"}}) {
        spreadsheet::Workbook workbook(comma);
        workbook.LoadFromFile(xls);
        if (sheet == 1)
            writeRow(workbook, 0, 1, kGoodsRow);
        const Conversion result = convert(workbook);
        EXPECT_FALSE(result.ok) << cell;
        EXPECT_TRUE(result.file.empty()) << cell;
        ASSERT_EQ(result.messages.size(), 1) << cell;
        // The single message names the cell that holds the zero character.
        EXPECT_TRUE(result.messages[0].contains(QString::fromLatin1(cell))) << cell;
    }
}

TEST(WorkbookConversion, XlsToBinActionOnTheChosenWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shop.xls"));
    goodsWorkbook().SaveToFile(path);

    spreadsheet::Workbook workbook(comma);
    // The earlier Hint must be replaced by the path of the workbook that was loaded.
    workbook.Hint = QStringLiteral("test.xls");
    test_support::ScriptedUser user;
    // runXlsToBin loads the file into the workbook, activates the first sheet and writes shop.bin
    // beside it without a message.
    EXPECT_EQ(goods::runXlsToBin(workbook, user, path), true);
    EXPECT_EQ(workbook.Hint, path);
    EXPECT_EQ(workbook.ActiveSheetIndex(), 0);
    EXPECT_TRUE(user.messages.isEmpty());
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("shop.bin"))),
              magic() + kGoodsRecord + kGroupRecord + kDiscountRecord);
}

} // namespace
