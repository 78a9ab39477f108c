// rx90conv as a user runs it: a separate process with the locale of its environment.

#include "cli/rx90conv_process.h"
#include "support/fixture_path.h"
#include "support/zip_parts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using namespace cli_test;

TEST(Rx90conv, CellsPrintsEachSheetAsCsvWithTheEnvironmentsLocale) {
    const QString file = test_support::fixture("excel-written/excel-mixed-types-cyrillic.xls");
    // Run under uk_UA, so the decimal separator is a comma and dates are day-first.
    const ProcessResult comma = rx90conv({QStringLiteral("cells"), file});
    ASSERT_EQ(comma.exitCode, 0) << comma.err.toStdString();
    const QStringList lines = comma.out.split(u'\n');
    ASSERT_GT(lines.size(), 5) << comma.out.toStdString();
    EXPECT_EQ(lines[0], u"[Data Sheet #1]");
    // Integers need no quoting. The trailing comma is an empty last cell, since the row is as wide
    // as the widest row in the sheet.
    EXPECT_EQ(lines[1], u"Integer Numbers,123,234,-345,456,");
    // Under the comma locale every number that has a fraction contains the field separator, so CSV
    // quoting wraps it. The exponent keeps its E.
    EXPECT_EQ(lines[2],
              u"Floating Point Numbers,\"1,23\",\"23,45\",\"3,45E-6\",\"-45,678\",\"56,78\"");
    // Dates are printed as DD.MM.YYYY. The empty trailing cells stay as empty fields.
    EXPECT_EQ(lines[5], u"Dates,19.12.1960,10.10.2010,,,");
    EXPECT_TRUE(comma.out.contains(u"\n[Data Sheet #2]\n"));

    const ProcessResult point =
        rx90conv({QStringLiteral("cells"), file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_EQ(point.exitCode, 0) << point.err.toStdString();
    const QStringList pointLines = point.out.split(u'\n');
    // Both locales must give the same number of lines. Only the form of the numbers and dates
    // changes.
    ASSERT_EQ(pointLines.size(), lines.size()) << point.out.toStdString();
    // With the point as separator the same numbers need no quotes.
    EXPECT_EQ(pointLines[2], u"Floating Point Numbers,1.23,23.45,3.45E-6,-45.678,56.78");
    // The same dates in the en_US form M/D/YYYY, with no leading zeros.
    EXPECT_EQ(pointLines[5], u"Dates,12/19/1960,10/10/2010,,,");
}

TEST(Rx90conv, TemplateWritesTheEmptyGoodsWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xls"));
    const ProcessResult written = rx90conv({QStringLiteral("template"), path});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // A successful write prints nothing on standard output.
    EXPECT_TRUE(written.out.isEmpty());
    const ProcessResult read = rx90conv({QStringLiteral("cells"), path});
    // The template is read back with cells, so the test checks the sheet and header names the
    // workbook really contains.
    EXPECT_TRUE(read.out.startsWith(u"[Товари]\nТоварна група,Код товару,"));
    EXPECT_TRUE(read.out.contains(u"\n[Группи]\nТоварна група,Друк УКТЗЕД,Друк Штрихкоду,Назва\n"));
    // The header "Знижка, %" contains a comma and is therefore quoted.
    EXPECT_TRUE(read.out.contains(u"\n[Знижки]\nНомер групи,\"Знижка, %\","));
}

TEST(Rx90conv, Xls2binWritesTheDatabaseOrNamesTheRejectedCell) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("goods.bin"));
    const ProcessResult converted = rx90conv(
        {QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-numbers.xls"), output});
    EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    EXPECT_TRUE(converted.out.isEmpty());
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A converted database starts with the RX90BASE signature.
    EXPECT_TRUE(file.readAll().startsWith("RX90BASE"));
    file.close();
    // The output is overwritten with "old" so that the failing conversion below can be shown to
    // leave an existing file untouched.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();

    const ProcessResult rejected = rx90conv(
        {QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-bad-price.xls"), output});
    EXPECT_EQ(rejected.exitCode, 1);
    // endsWith is used because the message starts with the fixture's path, which differs between
    // machines.
    EXPECT_TRUE(rejected.err.endsWith(u"\":\nВиникла помилка при обробцi комiрки \"K:6\"\nНа "
                                      u"сторiнцi \"Товари\" !\n"))
        << rejected.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The rejected conversion wrote nothing over the earlier output.
    EXPECT_EQ(file.readAll(), QByteArray("old"));

    const ProcessResult twoSheets =
        rx90conv({QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-two-sheets.xls"),
                  dir.filePath(QStringLiteral("two.bin"))});
    EXPECT_EQ(twoSheets.exitCode, 1);
    // A workbook with too few sheets is refused before any output is made.
    EXPECT_TRUE(twoSheets.err.endsWith(u"\":\nНедостатньо сторiнок в файлi!\n"))
        << twoSheets.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("two.bin"))));
}

TEST(Rx90conv, ShowPrintsTheTablesOfAGoodsDatabaseOrASalesReport) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());
    const ProcessResult shown = rx90conv({QStringLiteral("show"), goods});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // The output must match in full: three tables, each with a header line. TTDisk holds no rows
    // because the database has no discount records. The name field is quoted and its inner quotes
    // are doubled. The balance has three decimals and the price two, with the uk_UA comma.
    EXPECT_EQ(shown.out,
              u"[TT]\n"
              u"GROUP,TCOD,PARTNOM,NNOM,TAX,VES,CONTR,ZAPRET,ATTRIBUTES,BALANCE,PRICE,DISCOUNT,"
              u"UKTZED,NAME\n"
              u"2,5,1,0,А,Штучний,0,0,Товар,\"1,000\",\"12,50\",0,0,\"Сир, \"\"Тв\"\"\"\n"
              u"[TTGroup]\nGROUP,PRNUKTZED,PRNNNOM,NAME\n2,1,1,Гр\n"
              u"[TTDisk]\nGROUP,DISKONT,MINNOM,MAXNOM,TYPDATE,TYPTIME,TYPDAY,DATESTART,DATEEND,"
              u"TIMESTART,TIMEEND,DAY1,DAY2,DAY3,DAY4,DAY5,DAY6,DAY7\n");

    const QString report = dir.filePath(QStringLiteral("report.bin"));
    writeFile(report, periodReport());
    const ProcessResult periodShown =
        rx90conv({QStringLiteral("show"), report}, QStringLiteral("en_US.UTF-8"));
    ASSERT_EQ(periodShown.exitCode, 0) << periodShown.err.toStdString();
    EXPECT_TRUE(periodShown.out.startsWith(u"[TTPeriod]\nNPP,TAG,GROUP,"));
    EXPECT_TRUE(periodShown.out.contains(
        u"\n1,5,2,5,1,0,А,Штучний,0,0,Товар,1.000,12.50,0,0,\"Сир, \"\"Тв\"\"\",1,0,11.99,0\n"
        u"[TTSmen]\nNPP,"));

    const QString other = dir.filePath(QStringLiteral("other.bin"));
    writeFile(other, "RX90XXXX");
    const ProcessResult wrong = rx90conv({QStringLiteral("show"), other});
    EXPECT_EQ(wrong.exitCode, 1);
    // An unknown signature gives the same message as in the message tests, and nothing is printed
    // on standard output.
    EXPECT_EQ(wrong.err, "Файл \"" + other + "\":\nПомилкова сигнатура файлу!\n");
    EXPECT_TRUE(wrong.out.isEmpty());
}

TEST(Rx90conv, Bin2xlsSavesTheTablesAsAWorkbookButNeverCutsThem) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());
    // Without an output name, bin2xls writes goods.xls beside the database.
    const ProcessResult saved = rx90conv({QStringLiteral("bin2xls"), goods});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const ProcessResult cells =
        rx90conv({QStringLiteral("cells"), dir.filePath(QStringLiteral("goods.xls"))});
    EXPECT_TRUE(cells.out.contains(
        u"\n2,5,1,0,А,Штучний,0,0,Товар,\"1,000\",\"12,50\",0,0,\"Сир, \"\"Тв\"\"\"\n[Группи]\n"));

    // 65,536 goods and the title row do not fit an .xls sheet: nothing is written.
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    // 65,536 goods plus the title row make 65,537 rows, one more than the 65,536 rows an .xls
    // sheet can hold.
    writeFile(big, goodsDatabase(65536));
    const QString output = dir.filePath(QStringLiteral("big.xls"));
    const ProcessResult refused = rx90conv({QStringLiteral("bin2xls"), big, output});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"Товари")) << refused.err.toStdString();
    // The message must name the sheet and the row count, and point to .xlsx.
    EXPECT_TRUE(refused.err.contains(u"65537")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u".xlsx")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
    const ProcessResult shown = rx90conv({QStringLiteral("show"), big});
    EXPECT_EQ(shown.exitCode, 0);
    // show has no row limit. Counting the newlines gives 2 for [TT] and its header, 65,536 goods
    // rows, 3 for the group table, and 2 for the empty TTDisk table, which is 65,543, or 6 +
    // 65,536 + 1.
    EXPECT_EQ(shown.out.count(u'\n'), 6 + 65536 + 1);
}

// Goods records that differ in code, party, balance and price, so that a row put in the wrong
// place or a number read wrong shows.
QByteArray variedGoodsDatabase(int goodsRecords) {
    QByteArray bytes("RX90BASE");
    for (int i = 0; i < goodsRecords; ++i) {
        QByteArray record = kGoodsRecordBytes;
        // Writes count bytes of value at offset, least significant byte first.
        const auto put = [&](int offset, std::uint64_t value, int count) {
            for (int b = 0; b < count; ++b, value >>= 8)
                record[offset + b] = static_cast<char>(value & 0xFF);
        };
        put(4, (std::uint64_t(i) + 1) << 20 | (std::uint64_t(i) * 7 % 1'048'576), 8);
        // For example, i = 2 gives 2002 thousandths, which is a balance of 2,002.
        put(19, std::uint64_t(i) * 1001, 4);             // balance, thousandths
        // For example, i = 3 gives 39 hundredths, which is a price of 0,39.
        put(23, std::uint64_t(i) * 13 % 100'000'000, 4); // price, hundredths
        bytes += record;
    }
    return bytes + kGroupRecordBytes;
}

TEST(Rx90conv, Bin2xlsWritesADatabaseBeyondTheXlsLimitAsXlsx) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    writeFile(big, variedGoodsDatabase(75'000));
    const QString output = dir.filePath(QStringLiteral("big.xlsx"));
    const ProcessResult saved = rx90conv({QStringLiteral("bin2xls"), big, output});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    // Past the .xls limit, the .xlsx is written without any warning.
    EXPECT_TRUE(saved.err.isEmpty()) << saved.err.toStdString();
    // The title row, then every goods item down to the last.
    const QString sheet =
        QString::fromUtf8(test_support::zipPart(output, "xl/worksheets/sheet1.xml"));
    // Row 75001 is the title row followed by the 75,000 goods.
    const qsizetype last = sheet.indexOf(u"<row r=\"75001\"");
    ASSERT_GE(last, 0);
    EXPECT_TRUE(sheet.mid(last).contains(u"<t>Сир, \"Тв\"</t>"));
    // The last record, i = 74,999, has code i + 1 = 75000.
    EXPECT_TRUE(sheet.mid(last).contains(u"<t>75000</t>")) << "the last goods code";
    // No row is written after the last goods item.
    EXPECT_FALSE(sheet.contains(u"<row r=\"75002\""));
    EXPECT_TRUE(QString::fromUtf8(test_support::zipPart(output, "xl/workbook.xml"))
                    .contains(u"<sheet name=\"Товари\""));

    // And back, byte for byte.
    const QString back = dir.filePath(QStringLiteral("back.bin"));
    const ProcessResult converted = rx90conv({QStringLiteral("xls2bin"), output, back});
    ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    // Converting back must give the original bytes exactly, which proves that every varied field
    // survived the trip through the .xlsx.
    EXPECT_TRUE(readFile(back) == readFile(big));
}

TEST(Rx90conv, ShowAndBin2xlsNameTheFileTheyCannotRead) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        // An empty byte array means no file is created, which makes the "missing" case.
        QByteArray bytes;  // empty: no file
        bool goods = true; // bin2xls takes only goods databases
    };
    const Case cases[] = {
        {"missing", QByteArray()},
        {"shorter than the signature", QByteArray("RX9")},
        {"ends inside a record", "RX90BASE" + kGoodsRecordBytes.left(20)},
        {"a length byte of 0", "RX90BASE" + kGroupRecordBytes + QByteArray(12, '\0')},
        {"a report record shorter than its fields", "RX90GDPR" + QByteArray::fromHex("0a0500"),
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("bad%1.bin").arg(++n));
        if (!c.bytes.isEmpty())
            writeFile(path, c.bytes);
        for (const char* command : {"show", "bin2xls"}) {
            // A period report is not a goods database, so only show is run on it.
            if (!c.goods && command == std::string_view("bin2xls"))
                continue;
            const ProcessResult result = rx90conv({QString::fromLatin1(command), path});
            EXPECT_EQ(result.exitCode, 1) << c.what << ' ' << command;
            EXPECT_TRUE(result.err.contains(path)) << c.what << ' ' << result.err.toStdString();
            // A damaged file shows the rows read before the damage (the tables at least).
            const bool signatureRead = c.bytes.size() >= 8;
            EXPECT_EQ(result.out.isEmpty(),
                      command == std::string_view("bin2xls") || !signatureRead)
                << c.what;
        }
    }
    // No failed bin2xls left a workbook behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.xls")}).size(), 0);

    // Output that cannot be written is a failure.
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());
    QProcess process;
    // Every write to /dev/full fails with "no space", so show has to detect the failed write to
    // standard output and exit 1.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(RX90CONV_PATH), {QStringLiteral("show"), goods});
    ASSERT_TRUE(process.waitForFinished(kHangGuardMs));
    EXPECT_EQ(process.exitCode(), 1);
}

TEST(Rx90conv, ShowQueriesTheTablesWithTypedFields) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    // The goods used by the queries come from converting the text workbook under uk_UA.
    ASSERT_EQ(rx90conv({QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-text.xls"),
                        goods})
                  .exitCode,
              0);
    // The goods' codes (TCOD) in the order each call prints them.
    const auto codes = [&](const QStringList& options) {
        const ProcessResult shown = rx90conv(QStringList{QStringLiteral("show"), goods} + options);
        EXPECT_EQ(shown.exitCode, 0)
            << options.join(u' ').toStdString() << ": " << shown.err.toStdString();
        // Blank lines are dropped. The first line is the table header, the second the field names,
        // and the rows end at the next line that starts with "[".
        QStringList lines = shown.out.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), u"[TT]") << shown.out.toStdString();
        QStringList result;
        for (const QString& line : lines.mid(2)) {
            if (line.startsWith(u'['))
                break;
            // Field 1 of each row is TCOD.
            result << line.section(u',', 1, 1);
        }
        return result.join(u' ');
    };
    struct Case {
        QStringList options;
        const char* codes;
    };
    const Case cases[] = {
        {{"--table", "tt"}, "1 25 9999999999999 1234567"},
        {{"--table", "TT", "--order", "PRICE"}, "25 9999999999999 1 1234567"},
        {{"--table", "TT", "--order", "PRICE", "--desc"}, "1234567 1 9999999999999 25"},
        {{"--table", "TT", "--filter", "PRICE > 100"}, "1 1234567"},
        {{"--table", "TT", "--filter", "(price > 100) and (GROUP = 1)"}, "1 1234567"},
        {{"--table", "TT", "--filter", "(PRICE < 0) OR (NAME = 'послуга із заточування ножів')"},
         "25"},
        {{"--table", "TT", "--filter", "TCOD = 9999999999999"}, "9999999999999"},
        // The two goods of group 1 come out in the order the partition sort leaves equal keys.
        {{"--table", "TT", "--order", "GROUP", "--range", "1", "2"}, "1234567 1 25"},
        {{"--table", "TT", "--order", "PRICE", "--range", "0", "200", "--filter", "GROUP = 1"},
         "1"},
        // Codes are 64-bit keys: ordered, ranged and searched past 32 bits.
        {{"--table", "TT", "--order", "TCOD"}, "1 25 1234567 9999999999999"},
        {{"--table", "TT", "--order", "TCOD", "--desc"}, "9999999999999 1234567 25 1"},
        {{"--table", "TT", "--order", "TCOD", "--range", "25", "9999999999999"},
         "25 1234567 9999999999999"},
        // A fraction narrows the range to the whole codes within it, in the user's form.
        {{"--table", "TT", "--order", "TCOD", "--range", "1,5", "25,5"}, "25"},
        // Blanks around the names of an order count nowhere.
        {{"--table", "TT", "--order", " GROUP ; TCOD "}, "1 1234567 25 9999999999999"},
        {{"--table", "TT", "--filter", "TCOD > 1E6"}, "9999999999999 1234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.options).toStdString(), c.codes) << c.options.join(u' ').toStdString();

    // Totals of the amounts only, each in its own form; the filter applies.
    const ProcessResult sums = rx90conv({QStringLiteral("show"), goods, QStringLiteral("--table"),
                                         QStringLiteral("TT"), QStringLiteral("--sums")});
    ASSERT_EQ(sums.exitCode, 0) << sums.err.toStdString();
    // --sums adds a row with totals only under BALANCE and PRICE. Each total keeps its field's
    // decimals (three and two), quoted because of the comma.
    EXPECT_TRUE(sums.out.endsWith(u"[TT sums]\n,,,,,,,,,\"16,734\",\"623,45\",,,\n"))
        << sums.out.toStdString();
    const ProcessResult discounts = rx90conv(
        {QStringLiteral("show"), goods, QStringLiteral("--table"), QStringLiteral("TTDisk"),
         QStringLiteral("--filter"), QStringLiteral("GROUP < 20"), QStringLiteral("--sums")},
        QStringLiteral("en_US.UTF-8"));
    // Under en_US the DISKONT total of the discounts with GROUP < 20 is printed as 17.50 and needs
    // no quotes.
    EXPECT_TRUE(discounts.out.endsWith(u"[TTDisk sums]\n,17.50,,,,,,,,,,,,,,,,\n"))
        << discounts.out.toStdString();

    // What is refused: a filter (exit 1, the filter named), calls that cannot be taken (exit 2).
    const ProcessResult badFilter = rx90conv(
        {QStringLiteral("show"), goods, QStringLiteral("--filter"), QStringLiteral("(PRICE >")});
    // A filter that fails to parse is a failure of the run (exit 1), and the message repeats the
    // filter's text.
    EXPECT_EQ(badFilter.exitCode, 1);
    EXPECT_TRUE(badFilter.err.contains(u"(PRICE >")) << badFilter.err.toStdString();
    // A bound that does not convert names the option, the table and the field.
    const ProcessResult badBound =
        rx90conv({QStringLiteral("show"), goods, QStringLiteral("--table"), QStringLiteral("TT"),
                  QStringLiteral("--order"), QStringLiteral("TCOD"), QStringLiteral("--range"),
                  QStringLiteral("abc"), QStringLiteral("5")});
    EXPECT_EQ(badBound.exitCode, 1);
    // Both bounds are quoted together after the option, followed by the table and the field the
    // conversion was for.
    EXPECT_TRUE(badBound.err.contains(u"--range \"abc 5\": Діапазон таблиці TT за полем TCOD"))
        << badBound.err.toStdString();
    for (const QStringList& wrong :
         {QStringList{"--range", "1", "2"}, QStringList{"--order"}, QStringList{"--frobnicate"},
          QStringList{"--table", "TTX"}, QStringList{"--order", "NOSUCH"}}) {
        const ProcessResult refused = rx90conv(QStringList{QStringLiteral("show"), goods} + wrong);
        EXPECT_NE(refused.exitCode, 0) << wrong.join(u' ').toStdString();
        EXPECT_FALSE(refused.err.isEmpty()) << wrong.join(u' ').toStdString();
    }
    // An unknown table counts as a wrong call, exit 2.
    EXPECT_EQ(
        rx90conv({QStringLiteral("show"), goods, QStringLiteral("--table"), QStringLiteral("TTX")})
            .exitCode,
        2);
}

// A base of 65,535 goods with 13-digit codes in no order: show orders and ranges them by the
// code as a sort of the printed codes does, in both locales.
TEST(Rx90conv, ShowOrdersAndRangesAFullBaseByItsCodes) {
    QByteArray bytes("RX90BASE");
    std::vector<std::uint64_t> codes;
    for (std::uint64_t i = 0; i < 65535; ++i) {
        QByteArray record = kGoodsRecordBytes;
        // The modulus keeps every code between 1,000,000,000,000 and 9,999,999,999,998, so each
        // one has 13 digits. The largest product, about 5.4e13, fits easily in 64 bits.
        const std::uint64_t code = 1'000'000'000'000 + i * 104'729 * 7'919 % 8'999'999'999'999;
        codes.push_back(code);
        // Shifting the code left by 20 bits needs the code to be below 2^44, about 1.76e13, which
        // every 13-digit code is.
        std::uint64_t word = code << 20 | (i % 1'048'576);
        for (int b = 0; b < 8; ++b, word >>= 8)
            record[4 + b] = static_cast<char>(word & 0xFF);
        bytes += record;
    }
    bytes += kGroupRecordBytes;
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, bytes);
    std::sort(codes.begin(), codes.end());
    // The range runs from the 1001st to the 60001st smallest code, both ends included, which is
    // 59,001 rows.
    const std::uint64_t low = codes[1000];
    const std::uint64_t high = codes[60000];
    // QString::number writes the bounds with no separators, so the same arguments must give the
    // same rows under both locales.
    for (const char* locale : {"uk_UA.UTF-8", "en_US.UTF-8"}) {
        const ProcessResult shown =
            rx90conv({QStringLiteral("show"), goods, QStringLiteral("--table"),
                      QStringLiteral("TT"), QStringLiteral("--order"), QStringLiteral("TCOD"),
                      QStringLiteral("--range"), QString::number(low), QString::number(high)},
                     QString::fromLatin1(locale));
        ASSERT_EQ(shown.exitCode, 0) << locale << ": " << shown.err.toStdString();
        std::vector<std::uint64_t> printed;
        for (const QString& line : shown.out.split(u'\n', Qt::SkipEmptyParts).mid(2))
            printed.push_back(line.section(u',', 1, 1).toULongLong());
        EXPECT_EQ(printed, std::vector<std::uint64_t>(codes.begin() + 1000, codes.begin() + 60001))
            << locale;
    }
}

TEST(Rx90conv, FailuresAndWrongCalls) {
    const ProcessResult missing =
        rx90conv({QStringLiteral("cells"), QStringLiteral("/no/such.xls")});
    // A missing input is a failure (exit 1), and the message gives the path.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(u"/no/such.xls")) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty());

    const ProcessResult help = rx90conv({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(u"rx90conv cells"));
    EXPECT_TRUE(help.out.contains(u"--filter"));
    EXPECT_TRUE(help.out.contains(u"ВИХІД.xlsx"));

    // An unknown command, a command without its file, and no arguments at all are wrong calls,
    // exit 2.
    EXPECT_EQ(rx90conv({QStringLiteral("frobnicate")}).exitCode, 2);
    EXPECT_EQ(rx90conv({QStringLiteral("cells")}).exitCode, 2);
    EXPECT_EQ(rx90conv({}).exitCode, 2);
}

// A cp1251 name from a USB stick is not valid UTF-8: it opens and is written as the bytes it is.
// The names reach rx90conv through the shell, since QProcess would re-encode them.
TEST(Rx90conv, FileNamesThatAreNotUtf8) {
    QTemporaryDir dir;
    const QByteArray kyiv("\xCA\xE8\xBF\xE2"); // "Київ" in cp1251
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    {
        const QByteArray bytes = goodsDatabase();
        // The file is made through the C library with the raw bytes of its name, so no conversion
        // to or from UTF-8 touches it.
        std::FILE* file = std::fopen((folder + kyiv + ".bin").constData(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
        std::fclose(file);
    }
    const auto run = [&](const char* script) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QStringLiteral("uk_UA.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("N=$(printf '\\312\\350\\277\\342'); ") + QString::fromLatin1(script),
             QStringLiteral(RX90CONV_PATH)});
        EXPECT_TRUE(process.waitForFinished(kHangGuardMs));
        return ProcessResult{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                             QString::fromUtf8(process.readAllStandardError())};
    };
    const auto exists = [&](const QByteArray& name) {
        // The check goes by the raw bytes of the name, just as the file was made.
        return ::access((folder + name).constData(), F_OK) == 0;
    };
    const ProcessResult shown = run("\"$0\" show \"$N.bin\"");
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(u"\n2,5,1,0,А,Штучний,")) << shown.out.toStdString();
    // The default output name beside the database is derived from the bytes of its name, so
    // Київ.xls must exist under those same cp1251 bytes.
    const ProcessResult saved = run("\"$0\" bin2xls \"$N.bin\"");
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(exists(kyiv + ".xls"));
    const ProcessResult converted = run("\"$0\" xls2bin \"$N.xls\" \"$N-2.bin\"");
    EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    EXPECT_TRUE(exists(kyiv + "-2.bin"));
    const ProcessResult cells = run("\"$0\" cells \"$N.xls\"");
    EXPECT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    EXPECT_TRUE(cells.out.startsWith(u"[Товари]\n")) << cells.out.toStdString();
    // Only the three files, no temporary file beside them. Qt lists no such names and cannot
    // remove them: the folder goes by its bytes.
    const std::filesystem::path native(folder.toStdString());
    // The .bin, the .xls and the -2.bin: any fourth entry would be a file left over by a save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(native),
                            std::filesystem::directory_iterator()),
              3);
    std::filesystem::remove_all(native);
}

TEST(Rx90conv, CheckListsEveryRejectedCellAndWritesNothing) {
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("goods.xls"));
    ASSERT_TRUE(QFile::copy(test_support::fixture("goods/lo-goods-text.xls"), workbook));

    // Written with the comma as separator: it converts there, and not where the point is.
    // Its cut amounts are warnings only.
    const ProcessResult good = rx90conv({QStringLiteral("check"), workbook});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(good.out.toStdString(),
              "сторінка \"Товари\", комірка \"J:3\", \"1,2345\": попередження: буде записано як "
              "1,234: файл каси тримає 3 знаки після коми\n"
              "сторінка \"Товари\", комірка \"K:3\", \"-0,015\": попередження: буде записано як "
              "-0,01: файл каси тримає 2 знаки після коми\n");
    const ProcessResult point =
        rx90conv({QStringLiteral("check"), workbook}, QStringLiteral("en_US.UTF-8"));
    // Under en_US the comma fractions and day-first dates are rejected: 13 lines, with exit 1.
    EXPECT_EQ(point.exitCode, 1);
    const QStringList lines = point.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 13) << point.out.toStdString();
    EXPECT_EQ(lines[0].toStdString(), "сторінка \"Товари\", комірка \"J:2\", \"12,5\": дробову "
                                      "частину відокремлено не знаком \".\"");
    EXPECT_EQ(lines[5].toStdString(), "сторінка \"Знижки\", комірка \"H:2\", \"15.03.2021\": не "
                                      "дата у форматі М/Д/РРРР");
    // check writes no file, so only the copied workbook stays in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("goods.xls")});

    const ProcessResult twoSheets =
        rx90conv({QStringLiteral("check"), test_support::fixture("goods/lo-goods-two-sheets.xls")});
    // check stops at the same sheet-count error that xls2bin gives.
    EXPECT_EQ(twoSheets.exitCode, 1);
    EXPECT_TRUE(twoSheets.err.endsWith(u"\":\nНедостатньо сторiнок в файлi!\n"))
        << twoSheets.err.toStdString();
}

} // namespace
