// Files that are not readable workbooks: each gets a clear message naming the file and what is
// wrong, and the workbook loaded before stays as it was.

#include "rtl/errors.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xls_file.h"
#include "support/biff_builder.h"
#include "support/fixture_path.h"
#include "support/titled_workbook.h"
#include "support/zip_builder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace test_support;

// Copies a C string without its terminator. An embedded zero byte would end it early, so
// zero-bearing data goes through the std::string overload.
ByteVector bytesOf(const char* text) {
    return ByteVector(text, text + std::strlen(text));
}

// A small workbook stream that loads: a globals record holding the text ok, and a sheet S whose
// one record points at text number 0. badindex.xls swaps that 0 for 5.
ByteVector goodStream() {
    return workbookStream({{0x00FC, u32s({1, 1}) + u16s({2}) + ByteVector{0, 'o', 'k'}}},
                          {{"S", {{0x00FD, u16s({0, 0, 15}) + u32s({0})}}}});
}

// FILEPASS right after the globals' BOF marks an encrypted workbook.
ByteVector encryptedStream() {
    // Keeps goodStream's sheet but puts the 0x002F record in the globals instead of the text.
    return workbookStream({{0x002F, u16s({1, 0, 0})}},
                          {{"S", {{0x00FD, u16s({0, 0, 15}) + u32s({0})}}}});
}

ByteVector bytesOf(const std::string& text) {
    return ByteVector(text.begin(), text.end());
}

// The first size bytes of a fixture, standing in for a workbook cut short; the result is empty if
// the fixture cannot be opened.
ByteVector fixtureHead(const char* name, qint64 size) {
    QFile real(fixture(name));
    ByteVector head;
    if (real.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = real.read(size);
        head.assign(bytes.begin(), bytes.end());
    }
    return head;
}

// A part of spaces, deflated: it takes kilobytes and inflates a thousand times larger.
ByteVector deflateBomb() {
    // 8 MiB of spaces compressed at level 9.
    const QByteArray zlib = qCompress(QByteArray(8 << 20, ' '), 9);
    // qCompress gives a 4-byte length, a 2-byte zlib header, the deflate data and a checksum.
    const std::string all = zlib.toStdString();
    // Only the raw deflate stream is kept, the form a ZIP entry holds; output too short for the
    // frame yields an empty part.
    const std::string raw = all.size() > 10 ? all.substr(6, all.size() - 10) : std::string();
    return bytesOf(test_support::zipContainer({{"[Content_Types].xml", "<Types/>"},
                                               {"xl/workbook.xml", "<workbook/>"},
                                               {"xl/worksheets/sheet1.xml", raw, 8, 8u << 20}}));
}

// The compound file with the 64-bit size of its "Workbook" stream's directory entry replaced.
ByteVector withWorkbookSize(ByteVector file, std::uint64_t size) {
    // Finds the first UTF-16 occurrence of the name and overwrites the 8 bytes at offset 120 from
    // it, low byte first. Returns an empty vector if the name is absent or fewer than 128 bytes
    // follow it.
    const ByteVector name = utf16(QStringLiteral("Workbook"));
    const auto entry = std::search(file.begin(), file.end(), name.begin(), name.end());
    if (entry == file.end() || file.end() - entry < 128)
        return {};
    for (int i = 0; i < 8; ++i)
        entry[120 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return file;
}

// 5,000 cells showing one text of 30,000 characters: 150 million characters to print and
// check, from a file of a few kilobytes.
ByteVector sharedTextXls() {
    // The workbook is built in memory and written as .xls, so the long text is stored once and
    // referenced by all 5,000 cells.
    spreadsheet::Workbook workbook(rtl::FormatSettings{});
    auto table = workbook.ActiveSheetAsTable();
    spreadsheet::StringPool::Id id = 0;
    // Returns a 30,000-character buffer to fill and sets id to the new text's number, which every
    // later row reuses.
    char16_t* text = table.CreateCell(0, 0).SetAsStringOfLength(30'000, id);
    std::fill(text, text + 30'000, u'Ж');
    for (int row = 1; row < 5'000; ++row)
        table.CreateCell(row, 0).SetAsText(id);
    return spreadsheet::writeXlsFile(workbook.data());
}

std::string sharedTextXlsx() {
    // The .xlsx form: 5,000 cells of one row all refer to shared string 0, a single text of 30,000
    // characters.
    std::string sheet = R"(<worksheet><sheetData><row r="1">)";
    for (int column = 0; column < 5'000; ++column)
        sheet += R"(<c t="s"><v>0</v></c>)";
    sheet += "</row></sheetData></worksheet>";
    return xlsxWithSheet(sheet, {}, "<sst><si><t>" + std::string(30'000, 'x') + "</t></si></sst>");
}

// An .ods of one table whose single row holds the given cells.
std::string odsRow(const std::string& row) {
    // Wraps the row XML in a content document that declares the office, table and text namespaces,
    // inside one table named S.
    return odsWithContent(
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"S\">" +
        row + "</table:table></office:spreadsheet></office:body></office:document-content>");
}

// One case: the file name to write, its bytes, and a piece of the Ukrainian message expected for
// it.
struct BadFile {
    const char* name;
    ByteVector bytes;
    const char* expected; // part of the message
};

std::vector<BadFile> badFiles() {
    // A 512-byte block with the eight signature bytes at its start and zeros after them.
    ByteVector garbledContainer(512, 0);
    const ByteVector signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature.begin(), signature.end(), garbledContainer.begin());
    ByteVector truncated = goodStream();
    // Dropping the last 6 bytes leaves the final record shorter than its header says.
    truncated.resize(truncated.size() - 6);
    ByteVector overlong = goodStream();
    overlong[overlong.size() - 2] = 0x40; // the last EOF claims 64 bytes
    // A real workbook cut short, as by an interrupted copy.
    QFile real(fixture("goods/lo-goods-numbers.xls"));
    ByteVector cut;
    if (real.open(QIODevice::ReadOnly)) {
        const QByteArray head = real.read(2000);
        cut.assign(head.begin(), head.end());
    }
    ByteVector random(3000);
    // A fixed byte pattern, the same on every run, that matches no known format.
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<std::uint8_t>((i * 7919 + 13) % 251);
    // The c element is never closed, so the sheet XML is malformed.
    const std::string badSheet = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></row>)";
    return {
        {"empty.xls", {}, "порожній"},
        {"new.xls", bytesOf("PK\x03\x04 [Content_Types].xml PK\x03\x04 xl/workbook.xml"),
         "файл пошкоджено або обрізано"},
        {"sheet.ods", bytesOf("PK\x03\x04 mimetypeapplication/vnd.oasis.opendocument.spreadsheet"),
         "файл пошкоджено або обрізано"},
        {"cut.xlsx", fixtureHead("goods/lo-goods-numbers.xlsx", 5000), "пошкоджено або обрізано"},
        {"cut.ods", fixtureHead("goods/lo-goods-numbers.ods", 9000), "пошкоджено або обрізано"},
        {"badxml.xlsx", bytesOf(xlsxWithSheet(badSheet)), "частину книги (XML) не вдається"},
        // A value with an entity and no closing quote sends liborcus's parser past the end of
        // its buffer: refused before any parser sees it.
        {"unclosed.xlsx", bytesOf(xlsxWithSheet(R"(<worksheet><sheetView r="tru&amp;x)")),
         "частину книги (XML) не вдається"},
        // Its ';' sought across quotes, and a code point that stops the program.
        {"entity.xlsx", bytesOf(xlsxWithSheet(R"(<p b="&""">;)")),
         "частину книги (XML) не вдається"},
        {"codepoint.xlsx", bytesOf(xlsxWithSheet("<worksheet>&#x11FFFF;</worksheet>")),
         "частину книги (XML) не вдається"},
        {"declaration.xlsx",
         bytesOf(xlsxWithSheet(R"(<?xml version="1.0" encoding="UTF-8?><worksheet/>)")),
         "частину книги (XML) не вдається"},
        {"badxml.ods",
         bytesOf(odsWithContent(
             "<office:document-content "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
             "<office:spreadsheet><table:table table:name=\"S\"><table:table-row></table:table>")),
         "частину книги (XML) не вдається"},
        {"declared.xlsx",
         bytesOf(zipContainer({{"[Content_Types].xml", "<Types/>"},
                               {"xl/workbook.xml", "<workbook/>"},
                               {"xl/worksheets/sheet1.xml", "<worksheet/>", 0, 0xF0000000u}})),
         "надто великий обсяг даних"},
        {"bomb.xlsx", deflateBomb(), "надто великий обсяг даних"},
        {"archive.xls", bytesOf(zipContainer({{"notes.txt", "Примітки"}})),
         "це ZIP-архів, а не книга (.xls, .xlsx або .ods)"},
        {"letter.docx",
         bytesOf(zipContainer(
             {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<document/>"}})),
         "це документ Word 2007 або новіший (.docx), а не книга (.xls, .xlsx або .ods)"},
        {"letter.odt",
         bytesOf(zipContainer({{"mimetype", "application/vnd.oasis.opendocument.text"},
                               {"content.xml", "<office:document-content/>"}})),
         "це текстовий документ OpenDocument (.odt), а не книга"},
        {"goods.xls", bytesOf("RX90BASE\x07\x01\x01\xC0\xC3\xF0"), "файл бази товарів"},
        {"report.xls", bytesOf("RX90GDPR\x07\x05"), "звіт каси про продажі"},
        {"page.xls", bytesOf("\xEF\xBB\xBF  <!DOCTYPE html><html><table>"), "HTML"},
        {"xml2003.xls",
         bytesOf("<?xml version=\"1.0\"?><Workbook "
                 "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">"),
         "XML 2003"},
        {"data.xls", bytesOf("Код;Назва\r\n1;Хліб\r\n"),
         "це текстовий файл (можливо, CSV), а не книга (.xls, .xlsx або .ods)"},
        {"random.xls", random, "невідомого формату"},
        {"container.xls", garbledContainer, "файл не є книгою Excel 97-2003 або пошкоджений"},
        {"cut.xls", cut, "файл обрізано"},
        {"letter.xls", xlsFile(goodStream(), "WordDocument"), "Word"},
        {"excel95.xls", xlsFile(goodStream(), "Book"), "5.0/95"},
        {"biff5.xls", xlsFile(workbookStream({}, {{"S", {}}}, 0x0500)), "5.0/95"},
        {"locked.xls", xlsFile(encryptedStream()), "паролем"},
        {"truncated.xls", xlsFile(truncated),
         "пошкоджено, її дані не вдається прочитати: запис виходить за кінець потоку"},
        {"overlong.xls", xlsFile(overlong),
         "пошкоджено, її дані не вдається прочитати: запис виходить за кінець потоку"},
        {"badindex.xls",
         xlsFile(workbookStream({}, {{"S", {{0x00FD, u16s({0, 0, 15}) + u32s({5})}}}})),
         "книгу Excel пошкоджено, її дані не вдається прочитати: номер спільного тексту поза "
         "межами"},
        {"nostream.xls", xlsFile(ByteVector(5000, 0)),
         "пошкоджено, її дані не вдається прочитати: на початку немає запису BOF"},
        // A size past 4 GiB keeps only its low 32 bits (none here); one past the data hides the
        // stream from libgsf's directory.
        {"terabyte.xls", withWorkbookSize(xlsFile(goodStream()), std::uint64_t(1) << 40),
         "контейнер файлу Excel пошкоджено: потік книги в ньому порожній"},
        {"pastdata.xls", withWorkbookSize(xlsFile(goodStream()), 1 << 20),
         "контейнер файлу Excel пошкоджено: потік книги не вдається прочитати"},
        // What repeats and shared texts would make is counted before it is made.
        {"shared.xls", sharedTextXls(), "текст комірок книги разом довший за 33554432 знаків"},
        {"shared.xlsx", bytesOf(sharedTextXlsx()),
         "текст комірок книги разом довший за 33554432 знаків"},
        {"repeats.ods",
         bytesOf(odsRow(R"(<table:table-row table:number-rows-repeated="10000">)"
                        R"(<table:table-cell table:number-columns-repeated="100" )"
                        R"(office:value-type="string"><text:p>)" +
                        std::string(1000, 'x') + "</text:p></table:table-cell></table:table-row>")),
         "текст комірок книги разом довший за 33554432 знаків"},
        {"numbers.ods",
         bytesOf(odsRow(R"(<table:table-row table:number-rows-repeated="1048576">)"
                        R"(<table:table-cell table:number-columns-repeated="16384" )"
                        R"(office:value-type="float" office:value="1"/></table:table-row>)")),
         "понад 4194304 комірок"},
        {"spaces.ods",
         bytesOf(
             odsRow(R"(<table:table-row><table:table-cell office:value-type="string"><text:p>)" +
                    [] {
                        // 2,000 space elements that each ask for 1024 spaces give 2,048,000
                        // characters in one cell, past the 1048576 limit, while the XML stays
                        // small.
                        std::string spaces;
                        for (int i = 0; i < 2'000; ++i)
                            spaces += R"(<text:s text:c="1024"/>)";
                        return spaces;
                    }() +
                    "</text:p></table:table-cell></table:table-row>")),
         "текст однієї з комірок книги довший за 1048576 знаків"},
    };
}

// Each bad file is written under its own name and loaded over a workbook that already holds three
// sheets. The load must throw a FileFormatError naming the path and the expected words, and the
// old sheets must survive.
TEST(BadInput, EachFileGetsAClearMessageAndTheOldWorkbookStays) {
    QTemporaryDir dir;
    for (const BadFile& bad : badFiles()) {
        const QString path = dir.filePath(QString::fromLatin1(bad.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bad.bytes.data()),
                   static_cast<qint64>(bad.bytes.size()));
        file.close();

        // A fresh titled workbook for each file, so a half-applied load in one case cannot hide a
        // problem in another.
        spreadsheet::Workbook workbook =
            titledWorkbook(rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")));
        try {
            workbook.LoadFromFile(path);
            ADD_FAILURE() << bad.name << " was read";
        } catch (const rtl::FileFormatError& error) {
            EXPECT_TRUE(error.message().contains(path)) << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(bad.expected)))
                << bad.name << ": " << error.what();
            // Nothing English from a library: no lowercase Latin word but file extensions.
            static const QRegularExpression english(QStringLiteral("(?<!\\.)\\b[a-z]{4,}\\b"));
            // The path is removed first because it may contain Latin words. The pattern skips
            // words right after a dot, such as file extensions.
            EXPECT_FALSE(QString(error.message()).remove(path).contains(english))
                << bad.name << ": " << error.what();
        }
        // Three sheets, the first active with caption Перший and A1 text Назва A, is the state
        // titledWorkbook set up before the load.
        ASSERT_EQ(workbook.SheetCount(), 3) << bad.name;
        EXPECT_EQ(workbook.ActiveSheet().Caption(), u"Перший");
        EXPECT_EQ(workbook.ActiveSheetAsTable().CreateCell(0, 0).AsString(), u"Назва A");
    }
}

TEST(BadInput, MissingFileIsAnInputOutputError) {
    spreadsheet::Workbook workbook(rtl::FormatSettings{});
    try {
        // A path that does not exist raises an IoError, not a FileFormatError, and the message
        // says the file was not found.
        workbook.LoadFromFile(QStringLiteral("/nonexistent/goods.xls"));
        FAIL();
    } catch (const rtl::IoError& error) {
        EXPECT_TRUE(error.message().contains(u"/nonexistent/goods.xls"));
        EXPECT_TRUE(error.message().contains(u"не знайдено")) << error.what();
    }
}

} // namespace
