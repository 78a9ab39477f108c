// The table file: its exact bytes, round trips with either ReadFields setting, writing that
// replaces a file only when it succeeds, and files that are refused without changing the table.

#include "TxtTable/table_file_format.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"
#include "table_content_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::priceTable;
using test::records;
using test::stateOf;
using test::sums;

// Expected file bytes are built in code page 1251, the encoding the saved files are compared
// against.
QByteArray cp1251(const char* utf8) {
    return rtl::toCp1251(QString::fromUtf8(utf8));
}

// One file section is the text's length as four little-endian bytes, then the text. For "bc" that
// is 02 00 00 00 followed by b and c.
QByteArray section(const QByteArray& text) {
    QByteArray bytes;
    const auto length = static_cast<quint32>(text.size());
    for (int b = 0; b < 4; ++b)
        bytes.append(static_cast<char>((length >> (8 * b)) & 0xFF));
    return bytes + text;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions returning
// void.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Two rows kept in storage order, plus sums 40000 in slot 0 and 252500 in slot 2. The file tests
// expect these written as "4" and "25,25", one ten-thousandth with a comma.
void fillPrices(txt::TTextTable& table) {
    table.SetIndexFieldNames(QString());
    appendRow(table, {"3", "Хліб", "18,25"});
    appendRow(table, {"1", "Сіль", "7"});
    table.SetSumArray(0, 40000);
    table.SetSumArray(2, 252500);
}

class TableFile : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, and path() resolves names inside it.
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }
    QString path(const char* name) const { return directory.filePath(QString::fromLatin1(name)); }
    QTemporaryDir directory;
};

TEST_F(TableFile, IsThreeSectionsOfLengthAndText) {
    const QByteArray cells = cp1251("3\r\nХліб\r\n18,25\r\n1\r\nСіль\r\n7\r\n");
    // Without ReadFields, section 2 holds all 51 sums SumArray[0..50], each followed by "·".
    // Section 3 holds each cell followed by CR LF, row after row.
    QByteArray sums51;
    for (int i = 0; i <= 50; ++i)
        sums51 += (i == 0   ? QByteArray("4")
                   : i == 2 ? QByteArray("25,25")
                            : QByteArray("0")) +
                  cp1251("·");
    auto plain = priceTable(false);
    fillPrices(*plain);
    plain->SaveToFile(path("plain.tbl"), QStringLiteral("Вільний текст"));
    EXPECT_EQ(readBytes(path("plain.tbl")),
              section(cp1251("Вільний текст")) + section(sums51) + section(cells));

    auto withFields = priceTable(true);
    fillPrices(*withFields);
    // With ReadFields, section 2 starts with the field count, field list and type letters, each
    // followed by "·", then four sums. An empty free text still writes a zero-length first
    // section.
    withFields->SaveToFile(path("fields.tbl"), QString());
    EXPECT_EQ(readBytes(path("fields.tbl")),
              section({}) + section(cp1251("3·CODE;NAME;PRICE;·ISF·4·0·25,25·0·")) +
                  section(cells));
}

TEST_F(TableFile, RoundTripsWithEitherSetting) {
    for (const bool readFields : {false, true}) {
        SCOPED_TRACE(readFields ? "ReadFields" : "no ReadFields");
        auto source = priceTable(readFields);
        fillPrices(*source);
        // Slots 3 and 50 show which sums survive. With ReadFields only slots 0..3 come back, so
        // slot 50 reads 0.
        source->SetSumArray(3, 5);
        source->SetSumArray(50, 50);
        source->SaveToFile(path("round.tbl"), QStringLiteral("Звіт за 01.02.2024 · ° ;"));

        // The target starts with other content: a row "9", an index on CODE and, with ReadFields,
        // other fields. Loading replaces all of it except the index.
        auto target = readFields ? test::openTable(QStringLiteral("OTHER;")) : priceTable(false);
        target->SetReadFields(readFields);
        appendRow(*target, {"9"});
        target->SetIndexFieldNames(QStringLiteral("CODE"));
        EXPECT_EQ(target->LoadFromFile(path("round.tbl")),
                  QStringLiteral("Звіт за 01.02.2024 · ° ;"));
        EXPECT_EQ(target->FilDS(), QStringLiteral("CODE;NAME;PRICE;"));
        EXPECT_EQ(sums(*target, 4), (std::vector<rtl::Currency>{40000, 0, 252500, 5}));
        EXPECT_EQ(target->SumArray(50), readFields ? 0 : 50)
            << "without ReadFields the file carries SumArray[0 .. 50]";
        // Row ids restart at 1 for the loaded rows rather than continuing after the replaced row.
        EXPECT_EQ(test::rowIds(*target), (std::vector<int>{1, 2}));
        EXPECT_EQ(target->IndexFieldNames(), QStringLiteral("CODE"));
        EXPECT_EQ(records(*target), (QStringList{"1|Сіль|7", "3|Хліб|18,25"}))
            << "the index is set again, which sorts the records";
    }
}

TEST_F(TableFile, SavingReplacesAFileOnlyWhenItSucceeds) {
    auto table = priceTable(false);
    fillPrices(*table);
    const QString target = path("kept.tbl");
    writeBytes(target, "earlier content");

    // A cell holding a line break can't be saved, since cells are separated by CR LF. SaveToFile
    // throws and the earlier file keeps its bytes.
    table->Data().SetCells(1, 0, QStringLiteral("two\nlines"));
    EXPECT_THROW(table->SaveToFile(target, QString()), rtl::DatabaseError);
    EXPECT_EQ(readBytes(target), QByteArray("earlier content"));

    table->Data().SetCells(1, 0, QStringLiteral("one line"));
    table->SaveToFile(target, QStringLiteral("new"));
    EXPECT_TRUE(readBytes(target).startsWith(section("new")));
    // After a successful save no file other than the target is left in the directory.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList{"kept.tbl"})
        << "no temporary file is left beside it";

    // A path in a folder that doesn't exist fails with IoError carrying that path.
    const QString nowhere = path("missing-folder/t.tbl");
    try {
        table->SaveToFile(nowhere, QString());
        ADD_FAILURE() << "written into a missing folder";
    } catch (const rtl::IoError& error) {
        EXPECT_EQ(error.file(), nowhere);
    }
}

TEST_F(TableFile, ADamagedFileIsNamedAndChangesNothing) {
    enum class Error { Io, Format };
    const QByteArray cells = cp1251("1\r\nx\r\n2\r\n");
    QByteArray sums51;
    for (int i = 0; i <= 50; ++i)
        sums51 += cp1251("0·");
    const QByteArray header = cp1251("3·CODE;NAME;PRICE;·ISF·");
    const QByteArray sums4 = cp1251("0·0·0·0·");
    const QByteArray good = section("z") + section(sums51) + section(cells);
    struct Case {
        const char* what;
        bool readFields;
        QByteArray bytes;
        Error error;
    };
    // Cut or impossible lengths are IoError, while readable sections with wrong content are
    // FileFormatError. A file saved with one ReadFields setting is refused when loaded with the
    // other.
    const Case cases[] = {
        {"an empty file", false, {}, Error::Io},
        {"a file cut inside a length", false, good.left(2), Error::Io},
        {"a file cut inside section 3", false, good.left(good.size() - 3), Error::Io},
        {"a length past the end", false, QByteArray("\xff\xff\xff\xff", 4) + "rest", Error::Io},
        {"bytes after section 3", false, good + "x", Error::Format},
        {"a sum that is no number", false,
         section({}) + section(cp1251("0·x·") + sums51.mid(4)) + section(cells), Error::Format},
        {"section 2 not ended by a dot", false,
         section({}) + section(sums51 + "0") + section(cells), Error::Format},
        {"a degree sign in section 2", false,
         section({}) + section(cp1251("°·") + sums51.mid(2)) + section(cells), Error::Format},
        {"cells beyond the last whole record", false,
         section({}) + section(sums51) + section(cells + "4\r\n"), Error::Format},
        {"a file written with ReadFields", false,
         section({}) + section(header + sums4) + section(cells), Error::Format},
        {"a file written without ReadFields", true, good, Error::Format},
        {"a field count that is no integer", true,
         section({}) + section(cp1251("x·CODE;·I·0·0·")) + section({}), Error::Format},
        {"a field count the list disagrees with", true,
         section({}) + section(cp1251("2·CODE;NAME;PRICE;·ISF·0·0·0·")) + section({}),
         Error::Format},
        {"a header without fields", true, section({}) + section(cp1251("0···0·")) + section({}),
         Error::Format},
        {"too few sums for its fields", true,
         section({}) + section(header + cp1251("0·0·0·")) + section(cells), Error::Format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("damaged.tbl");
        writeBytes(file, c.bytes);
        // Each load starts from a filled table indexed on NAME, so stateOf can show that a refused
        // load leaves it as it was.
        auto table = priceTable(c.readFields, QStringLiteral("PRICES"));
        fillPrices(*table);
        table->SetIndexFieldNames(QStringLiteral("NAME"));
        const test::TableState before = stateOf(*table);
        try {
            table->LoadFromFile(file);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::IoError& error) {
            EXPECT_EQ(c.error, Error::Io) << error.what();
            EXPECT_EQ(error.file(), file);
        } catch (const rtl::FileFormatError& error) {
            EXPECT_EQ(c.error, Error::Format) << error.what();
            EXPECT_EQ(error.file(), file);
        }
        EXPECT_TRUE(stateOf(*table) == before);
        EXPECT_EQ(table->IndexFieldNames(), QStringLiteral("NAME"));
    }
}

TEST_F(TableFile, AMissingFileIsAnInputOutputError) {
    auto table = priceTable(false);
    fillPrices(*table);
    const QString missing = path("none.tbl");
    try {
        table->LoadFromFile(missing);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const rtl::IoError& error) {
        EXPECT_EQ(error.file(), missing);
        EXPECT_TRUE(error.message().contains(QStringLiteral("не знайдено"))) << error.what();
    }
    EXPECT_EQ(records(*table), (QStringList{"3|Хліб|18,25", "1|Сіль|7"}));
}

TEST_F(TableFile, ATableWithoutFieldsIsRefused) {
    auto source = priceTable(false);
    fillPrices(*source);
    const QString file = path("prices.tbl");
    source->SaveToFile(file, QString());
    txt::TTextTable table(QStringLiteral("T"), test::commaSettings());
    // A table never given fields can't load a file written without ReadFields. It stays inactive
    // with no rows.
    EXPECT_THROW(table.LoadFromFile(file), rtl::Error);
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.Data().RowCount(), 0);
}

TEST_F(TableFile, RecordsThatCannotBeOrderedStayInStorageOrder) {
    auto table = priceTable(false);
    fillPrices(*table);
    table->SetIndexFieldNames(QStringLiteral("CODE"));
    QByteArray sums51;
    for (int i = 0; i <= 50; ++i)
        sums51 += cp1251("0·");
    const QString file = path("text-codes.tbl");
    writeBytes(file, section({}) + section(sums51) +
                         section(cp1251("5\r\nп'ять\r\n5\r\nx\r\nікс\r\n0\r\n7\r\nсім\r\n7\r\n")));
    // The rows are stored, but CODE "x" can't be ordered by the CODE index. ConversionError is
    // thrown and the records stay in file order.
    EXPECT_THROW(table->LoadFromFile(file), rtl::ConversionError);
    EXPECT_EQ(records(*table), (QStringList{"5|п'ять|5", "x|ікс|0", "7|сім|7"}));
}

TEST(TableFileSections, LengthsAreCheckedAgainstWhatIsLeft) {
    const QByteArray bytes = section("a") + section("bc") + section("");
    // splitTableFile yields the three sections in file order. A section length larger than the
    // bytes left throws IoError.
    const txt::TableFileSections sections = txt::splitTableFile(std::span<const char>(bytes), "f");
    EXPECT_EQ(sections.freeText, "a");
    EXPECT_EQ(sections.headerAndSums, "bc");
    EXPECT_EQ(sections.cells, "");
    const QByteArray huge = section("a") + QByteArray("\xfe\xff\xff\x7f", 4) + "b";
    EXPECT_THROW(txt::splitTableFile(std::span<const char>(huge), "f"), rtl::IoError);
}

} // namespace
