// A goods database file into the three tables and the workbook, as "Вiдкрити BIN" does it.

#include "goods_database/goods_loader.h"
#include "goods_database/sample_records.h"
#include "goods_database/tables_to_workbook.h"
#include "goods_database/workbook_template.h"
#include "goods_database/xls_to_bin.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "support/fixture_path.h"
#include "support/register_files.h"
#include "support/scripted_user.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace test_support;

// Unlike in the fixtures test, the point settings here also switch the date order to MM/dd/yyyy.
// The expected texts below therefore check both the separator and the date layout.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
const rtl::FormatSettings point = rtl::FormatSettings::make(u'.', QStringLiteral("MM/dd/yyyy"));

// Builds a goods database file: the RX90BASE signature followed by the given records. join({})
// gives a file holding only the signature.
Bytes join(std::initializer_list<Bytes> records) {
    return registerFile("RX90BASE", records);
}

// Gives each record of the table as one string, with its fields joined by '|', as the expected
// rows below show.
QStringList rows(txt::TTextTable& table) {
    return tableRows(table);
}

// Each test gets its own temporary folder for written files and its own scripted user, whose
// messages and progress the tests read back.
class GoodsLoader : public ::testing::Test {
protected:
    QString write(const Bytes& bytes) { return writeNumberedFile(folder, bytes); }
    // ClearAll runs before the template is loaded, so nothing from an earlier load or conversion
    // remains. Only the three title rows are left.
    static void loadTemplate(spreadsheet::Workbook& workbook) {
        workbook.ClearAll();
        workbook.LoadFromStream(goods::TemplateStream());
    }

    QTemporaryDir folder;
    ScriptedUser user;
};

TEST_F(GoodsLoader, EveryRecordBecomesARowOfItsTableAndOfItsSheet) {
    // A record of length 5 with type 7, which belongs to no table. It must be skipped without a
    // message.
    const Bytes unknown = {5, 7, 1, 2, 3};
    Bytes alternative = kGoodsRecord;
    // Byte 1 is the record type. A goods record of type 4 decodes like type 0 (see the record
    // decoding test), so alternative becomes a second goods row.
    alternative[1] = 4;
    alternative[18] = 0x05 | 0x20; // tax index 5, payouts barred, piece goods, kind 0
    // A group record of 7 bytes ending the file starts within its last 8 bytes, and is kept.
    const Bytes shortGroup = {7, 1, 255, 0x80, 'A', 'b', 0};
    // Records in file order: goods, unknown, alternative goods, group, discount, and the short
    // group at the very end.
    const QString path = write(
        join({kGoodsRecord, unknown, alternative, kGroupRecord, kDiscountRecord, shortGroup}));

    // The expected goods rows and discount row for one set of format settings.
    struct Case {
        const rtl::FormatSettings& settings;
        QStringList goods;
        QString discount;
    };
    // The same file decoded under both settings: 12,500 against 12.500, and 02.01.2001 against
    // 01/02/2001. The second goods row comes from alternative: its tax letter is empty, and its
    // byte 18 makes it "Штучний" and "Товар".
    const Case cases[] = {
        {comma,
         {"5|123|7|4820000123456|Б|Ваговий|0|1|Послуга|12,500|-0,01|3|8517120000| Хліб",
          "5|123|7|4820000123456||Штучний|0|1|Товар|12,500|-0,01|3|8517120000| Хліб"},
         "1|12,50|4294967296|9999999999999|1|0|1|02.01.2001|07.02.2137|08:30:00|20:00:00|0|0|0|"
         "0|1|0|0"},
        {point,
         {"5|123|7|4820000123456|Б|Ваговий|0|1|Послуга|12.500|-0.01|3|8517120000| Хліб",
          "5|123|7|4820000123456||Штучний|0|1|Товар|12.500|-0.01|3|8517120000| Хліб"},
         "1|12.50|4294967296|9999999999999|1|0|1|01/02/2001|02/07/2137|08:30:00|20:00:00|0|0|0|"
         "0|1|0|0"},
    };
    for (const Case& c : cases) {
        goods::GoodsTables tables(c.settings);
        spreadsheet::Workbook workbook(c.settings);
        loadTemplate(workbook);
        int editModeOn = 0;
        // The edit-mode callback and the workbook are optional. Given both, the load fills the
        // tables and the sheets together.
        ASSERT_TRUE(goods::LoadBin(
            path, tables, user, [&] { ++editModeOn; }, &workbook));
        // The callback runs once per load, not once per table or record.
        EXPECT_EQ(editModeOn, 1);
        EXPECT_TRUE(user.messages.isEmpty());

        // Each table is left on its last record, and the last sheet is active.
        for (txt::TTextTable* table : tables.inSheetOrder()) {
            // RecNo equal to RecordCount means the last record is the current one. Controls must
            // be enabled again after the load.
            EXPECT_EQ(table->RecNo(), table->RecordCount()) << table->Name().toStdString();
            EXPECT_FALSE(table->ControlsDisabled());
        }
        EXPECT_EQ(workbook.ActiveSheetIndex(), 2);

        EXPECT_EQ(rows(tables.TT), c.goods);
        // Groups come from kGroupRecord and from the short group at the file's end. The short
        // group's stored 255 shows as 256, as in the record decoding test.
        EXPECT_EQ(rows(tables.TTGroup), (QStringList{"100|1|0|Хліб", "256|0|1|Ab"}));
        EXPECT_EQ(rows(tables.TTDisk), QStringList{c.discount});

        // Record n on row n, field c in column c; the title row stays.
        EXPECT_EQ(workbook.cellDisplayText(0, 0, 13), QStringLiteral("Назва товару"));
        // The arguments are sheet, row and column. Row 2 holds the second record (alternative),
        // whose tax letter in column 4 is empty.
        EXPECT_EQ(workbook.cellDisplayText(0, 2, 4), QString());
        // The sheet shows the quantity with the same text, and so the same separator, as the table
        // field.
        EXPECT_EQ(workbook.cellDisplayText(0, 2, 9), c.goods[1].split(u'|')[9]);
        EXPECT_EQ(workbook.cellDisplayText(1, 2, 0), QStringLiteral("256"));
        EXPECT_EQ(workbook.cellDisplayText(2, 1, 17), QStringLiteral("0"));
        workbook.SetActiveSheetIndex(0);
        // The title row plus two goods rows gives 3 rows. The template gives 14 columns.
        EXPECT_EQ(workbook.ActiveSheetAsTable().Rows(), 3);
        EXPECT_EQ(workbook.ActiveSheetAsTable().Columns(), 14);
    }
}

// A first load fills the tables. Loading a file that holds only the signature must then empty
// every table, not keep the old rows, and leave each sheet with just its title row.
TEST_F(GoodsLoader, AFileWithOnlyTheMagicEmptiesTheTables) {
    goods::GoodsTables tables(comma);
    ASSERT_TRUE(goods::LoadBin(write(join({kGoodsRecord, kGroupRecord})), tables, user));
    ASSERT_EQ(tables.TT.RecordCount(), 1);
    ASSERT_EQ(tables.TTGroup.RecordCount(), 1);
    spreadsheet::Workbook workbook(comma);
    loadTemplate(workbook);
    // {} passes no edit-mode callback.
    ASSERT_TRUE(goods::LoadBin(write(join({})), tables, user, {}, &workbook));
    for (txt::TTextTable* table : tables.inSheetOrder())
        EXPECT_EQ(table->RecordCount(), 0);
    for (int sheet = 0; sheet < 3; ++sheet) {
        workbook.SetActiveSheetIndex(sheet);
        EXPECT_EQ(workbook.ActiveSheetAsTable().Rows(), 1);
    }
}

// The tables already hold a row from an earlier load. A wrong signature must still empty them,
// show one message, never call the callback, and leave the first sheet active.
TEST_F(GoodsLoader, AWrongMagicIsShownAndLeavesTheTablesEmpty) {
    goods::GoodsTables tables(comma);
    ASSERT_TRUE(goods::LoadBin(write(join({kGoodsRecord})), tables, user));
    ASSERT_EQ(tables.TT.RecordCount(), 1);
    Bytes report = join({kGoodsRecord});
    // Overwrites the 8-byte signature with another one and keeps the records after it.
    std::copy_n("RX90GDCR", 8, report.begin());
    spreadsheet::Workbook workbook(comma);
    loadTemplate(workbook);
    bool editModeOn = false;
    EXPECT_FALSE(goods::LoadBin(
        write(report), tables, user, [&] { editModeOn = true; }, &workbook));
    EXPECT_EQ(user.messages, QStringList{"Помилкова сигнатура файлу!"});
    EXPECT_FALSE(editModeOn);
    EXPECT_EQ(tables.TT.RecordCount(), 0);
    EXPECT_FALSE(tables.TT.ControlsDisabled());
    EXPECT_EQ(workbook.ActiveSheetIndex(), 0);
}

// A file's measured size is only what the system said a moment before: it may grow before it is
// read, and a file in /proc measures 0 however much it holds. No more than one byte past the
// limit is read whatever the measure said; a file measured too large is refused unread.
TEST_F(GoodsLoader, NoMoreThanALimitOfBytesIsReadWhateverTheFileMeasured) {
    // The test uses a small limit so that files just under and just over it are cheap to write.
    constexpr qint64 kLimit = 100;
    const QString measuredZero = QStringLiteral("/proc/self/maps");
    const rtl::FileStatus status = rtl::fileStatus(measuredZero);
    // The test needs a regular file that measures 0 bytes yet has content. Where /proc/self/maps
    // is not like that, the test is skipped.
    if (!status.isRegular || status.size != 0)
        GTEST_SKIP() << "no /proc/self/maps that measures 0 here";
    const struct {
        QString path;
        const char* refusal; // nullptr: read whole
    } cases[] = {
        {write(Bytes(kLimit, 'a')), nullptr},
        {write(Bytes(kLimit + 1, 'a')), "файл завеликий (101 байтів)"},
        {measuredZero, "файл завеликий (понад 100 байтів)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            const goods::RegisterFile file = goods::readRegisterFile(c.path, kLimit);
            EXPECT_EQ(c.refusal, nullptr) << file.bytes.size() << " bytes read";
            // Only the first case reaches this line, so the size read must equal the limit
            // exactly.
            EXPECT_EQ(file.bytes.size(), kLimit);
        } catch (const rtl::FileFormatError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.message().toStdString();
            // The error names the file it was raised for.
            EXPECT_EQ(error.file(), c.path);
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.refusal)))
                << error.message().toStdString();
        }
    }
}

TEST_F(GoodsLoader, DamageEndsTheLoadWithAClearErrorAndKeepsTheRowsBefore) {
    // ioError marks the cases where the file ends too soon. Those must raise IoError, while damage
    // inside the file raises FileFormatError.
    struct Case {
        const char* what;
        Bytes file;
        bool ioError;
    };
    // A zero length byte and a record too short for its fields are format damage. A file ending
    // inside a record, or inside the signature, is an I/O error.
    const Case cases[] = {
        {"a length byte of 0", join({kGroupRecord, Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}), false},
        {"a record shorter than its fields", join({kGroupRecord, Bytes{4, 2, 0, 0}, kGroupRecord}),
         false},
        {"the file ends inside a record",
         join({kGroupRecord, Bytes(kDiscountRecord.begin(), kDiscountRecord.begin() + 20)}), true},
        {"the file ends inside the magic", Bytes{'R', 'X', '9'}, true},
    };
    for (const Case& c : cases) {
        goods::GoodsTables tables(comma);
        const QString path = write(c.file);
        bool editModeOn = false;
        try {
            goods::LoadBin(path, tables, user, [&] { editModeOn = true; });
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const rtl::IoError& error) {
            EXPECT_TRUE(c.ioError) << c.what;
            EXPECT_TRUE(error.message().contains(path)) << c.what;
        } catch (const rtl::FileFormatError& error) {
            EXPECT_FALSE(c.ioError) << c.what;
            EXPECT_TRUE(error.message().contains(path)) << c.what;
        }
        EXPECT_FALSE(editModeOn) << c.what;
        // The group record read before the damage stays in the table. The 3-byte file has no room
        // even for the signature, so its table is empty.
        EXPECT_EQ(tables.TTGroup.RecordCount(), c.file.size() > 8 ? 1 : 0) << c.what;
        EXPECT_FALSE(tables.TTGroup.ControlsDisabled()) << c.what;
        // After a failed load the table must be back in browse state with controls enabled, not
        // left in the middle of an edit.
        EXPECT_EQ(tables.TTGroup.State(), db::TDataSetState::dsBrowse) << c.what;
    }
    goods::GoodsTables tables(comma);
    // A missing file raises IoError instead of returning false.
    EXPECT_THROW(goods::LoadBin(folder.filePath(QStringLiteral("missing.bin")), tables, user),
                 rtl::IoError);
}

TEST_F(GoodsLoader, TheUserSeesTheProgressEvery4096Records) {
    // The signature alone, then 9000 copies of the group record appended.
    Bytes file = join({});
    for (int i = 0; i < 9000; ++i)
        file.insert(file.end(), kGroupRecord.begin(), kGroupRecord.end());
    goods::GoodsTables tables(comma);
    ASSERT_TRUE(goods::LoadBin(write(file), tables, user));
    EXPECT_EQ(tables.TTGroup.RecordCount(), 9000);
    // Progress is reported at every 4096th record, each time with the total. With 9000 records
    // that gives 4096 and 8192, and no report at the end.
    EXPECT_EQ(user.progress, (std::vector<std::pair<int, int>>{{4096, 9000}, {8192, 9000}}));
}

// Round trip: workbook to database, database into the tables, tables into a fresh template, the
// template saved as .xls, then converted again. Both database files must be byte identical.
TEST_F(GoodsLoader, WorkbookDatabaseTablesWorkbookDatabaseIsByteIdentical) {
    for (const char* name : {"goods/lo-goods-numbers.xls", "goods/gnumeric-goods-text.xls"}) {
        spreadsheet::Workbook workbook(comma);
        const QString first = folder.filePath(QStringLiteral("first.bin"));
        ASSERT_EQ(goods::convertWorkbookFile(fixture(name), workbook, user, first), true)
            << name << user.messages.join(u' ').toStdString();

        goods::GoodsTables tables(comma);
        // The workbook used for the conversion is reset to the template before the load writes
        // into it.
        loadTemplate(workbook);
        ASSERT_TRUE(goods::LoadBin(first, tables, user, {}, &workbook));
        // As a save does: a fresh template, the tables, the file.
        loadTemplate(workbook);
        goods::TablesToWorkbook(tables, workbook);
        const QString saved = folder.filePath(QStringLiteral("saved.xls"));
        workbook.SaveToFile(saved);

        const QString second = folder.filePath(QStringLiteral("second.bin"));
        // A new workbook rereads the saved file, so nothing from the first conversion carries
        // over.
        spreadsheet::Workbook reread(comma);
        ASSERT_EQ(goods::convertWorkbookFile(saved, reread, user, second), true) << name;
        EXPECT_EQ(rtl::readWholeFile(first), rtl::readWholeFile(second)) << name;
    }
}

} // namespace
