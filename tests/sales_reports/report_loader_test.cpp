// Sales report files into the period and shift tables.

#include "goods_database/goods_loader.h"
#include "goods_database/sample_records.h"
#include "rtl/errors.h"
#include "sales_reports/report_decoding.h"
#include "sales_reports/report_loader.h"
#include "support/register_files.h"
#include "support/scripted_user.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace test_support;

// Two number styles, so each expected text shows which separator the loader used.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
const rtl::FormatSettings point = rtl::FormatSettings::make(u'.', QStringLiteral("MM/dd/yyyy"));

// The goods item block of the sample goods record: GROUP 5 ... NAME " Хліб".
const Bytes kBlock(kGoodsRecord.begin() + 3, kGoodsRecord.end());
// The block's fields as the tables show them, joined with '|' in column order. The rows below put
// a record number and the type in front and the counters after.
const char* const kBlockTexts = "5|123|7|4820000123456|Б|Ваговий|0|1|Послуга|12,500|-0,01|3|"
                                "8517120000| Хліб";

// Builds one report record: a length byte, the type, each counter as 6 little-endian bytes, then
// the goods block. The length byte is written last so it counts the whole record, itself included;
// for example, type 5 with four counters puts 26 bytes before the block.
Bytes record(std::uint8_t type, std::initializer_list<std::uint64_t> counters) {
    Bytes out{0, type};
    for (std::uint64_t counter : counters)
        for (int byte = 0; byte < 6; ++byte)
            out.push_back(static_cast<std::uint8_t>(counter >> (8 * byte)));
    out.insert(out.end(), kBlock.begin(), kBlock.end());
    out[0] = static_cast<std::uint8_t>(out.size());
    return out;
}

Bytes file(const char* signature, std::initializer_list<Bytes> records) {
    return registerFile(signature, records);
}

QStringList rows(txt::TTextTable& table) {
    return tableRows(table);
}

// Sets the file's immutable attribute, which refuses writes even to root, for as long as it
// lives; does nothing where the file system or the user cannot set it.
class ImmutableFile {
public:
    // The file is opened read-only, which is enough for the flags ioctls. set_ records whether the
    // attribute was really applied, so the destructor restores the saved flags only in that case.
    explicit ImmutableFile(const QString& path)
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDONLY)) {
        if (descriptor_ >= 0 && ::ioctl(descriptor_, FS_IOC_GETFLAGS, &flags_) == 0) {
            int immutable = flags_ | FS_IMMUTABLE_FL;
            set_ = ::ioctl(descriptor_, FS_IOC_SETFLAGS, &immutable) == 0;
        }
    }
    // The saved flags are restored before closing; an immutable file left behind could not be
    // removed with the temporary directory.
    ~ImmutableFile() {
        if (set_)
            ::ioctl(descriptor_, FS_IOC_SETFLAGS, &flags_);
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

private:
    int descriptor_;
    int flags_ = 0;
    bool set_ = false;
};

class ReportLoader : public ::testing::Test {
protected:
    QString write(const Bytes& bytes) { return writeNumberedFile(folder, bytes); }

    QTemporaryDir folder;
    // The scripted user records the messages, progress, filters and file names the loader passes
    // to it, for the checks below.
    ScriptedUser user;
};

// A counter is a count of thousandths written with only the decimals it needs: 1500 is 1,5 and 1
// is 0,001. The last case is 2^48 - 1, the largest value six bytes hold.
TEST(ReportCounters, ThousandthsAsPlainDecimalText) {
    struct Case {
        std::uint64_t thousandths;
        const char* comma;
        const char* point;
    };
    const Case cases[] = {
        {1000, "1", "1"},
        {1500, "1,5", "1.5"},
        {1, "0,001", "0.001"},
        {0, "0", "0"},
        {281474976710655, "281474976710,655", "281474976710.655"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reports::counterText(c.thousandths, comma), QString::fromUtf8(c.comma));
        EXPECT_EQ(reports::counterText(c.thousandths, point), QString::fromUtf8(c.point));
    }
}

TEST_F(ReportLoader, PeriodAndShiftRecordsShareTheirNumbering) {
    // Six bytes with length byte 6 and type 7, a record the loader skips. The records after it
    // still number 2 and 3, so the skipped one takes no number.
    const Bytes skipped = {6, 7, 1, 2, 3, 4};
    const QString path = write(file("RX90GDPR", {record(5, {1000, 0, 12500, 0}), skipped,
                                                 record(5, {1500, 1, 0, 281474976710655}),
                                                 record(3, {1, 2, 3, 4, 5, 6, 7, 8})}));
    reports::ReportTables tables(comma);
    ASSERT_TRUE(reports::LoadSalesReport(path, tables, user));
    EXPECT_EQ(tables.TTPeriod.RecNo(), 1);
    EXPECT_EQ(tables.TTSmen.RecNo(), 1);
    const QString block = QString::fromUtf8(kBlockTexts);
    // Type 5 records go to the period table with four counters and type 3 records to the shift
    // table with eight. The numbering runs across both tables, so the shift row is 3.
    EXPECT_EQ(rows(tables.TTPeriod),
              (QStringList{"1|5|" + block + "|1|0|12,5|0",
                           "2|5|" + block + "|1,5|0,001|0|281474976710,655"}));
    EXPECT_EQ(rows(tables.TTSmen),
              QStringList{"3|3|" + block + "|0,001|0,002|0,003|0,004|0,005|0,006|0,007|0,008"});
    // No table is left with its controls disabled after a load.
    for (txt::TTextTable* table : tables.both())
        EXPECT_FALSE(table->ControlsDisabled());

    // A second file replaces both tables and numbers from 1 again; the signature does not tie
    // the records to a table.
    ASSERT_TRUE(reports::LoadSalesReport(write(file("RX90GDCR", {record(5, {2000, 0, 0, 0})})),
                                         tables, user));
    EXPECT_EQ(rows(tables.TTPeriod), QStringList{"1|5|" + block + "|2|0|0|0"});
    // The shift table is emptied even though this file has no type 3 records.
    EXPECT_EQ(tables.TTSmen.RecordCount(), 0);
    EXPECT_TRUE(user.messages.isEmpty());
}

// A failed open for appending is the evidence that the file is protected from this user.
bool refusesWrites(const QString& path) {
    QFile file(path);
    return !file.open(QIODevice::WriteOnly | QIODevice::Append);
}

TEST_F(ReportLoader, ReadsAReadOnlyFile) {
    const QString path = write(file("RX90GDCR", {record(3, {0, 0, 0, 0, 0, 0, 0, 0})}));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    // Permissions do not stop root (as CI runs); the immutable attribute does, where the file
    // system has it.
    const ImmutableFile immutable(path);
    if (!refusesWrites(path))
        GTEST_SKIP() << "nothing here refuses writes to this user: a loader that opened the file "
                        "for writing would pass unnoticed";
    reports::ReportTables tables(point);
    ASSERT_TRUE(reports::LoadSalesReport(path, tables, user));
    // balance is a field of the goods block, 12,500 in the comma texts above, written here with
    // the point separator.
    EXPECT_EQ(tables.TTSmen.FieldByName(u"balance").AsString(), QStringLiteral("12.500"));
}

TEST_F(ReportLoader, AWrongSignatureOrDamageEmptiesOrKeepsWhatWasRead) {
    reports::ReportTables tables(comma);
    ASSERT_TRUE(
        reports::LoadSalesReport(write(file("RX90GDPR", {record(5, {1, 1, 1, 1})})), tables, user));
    ASSERT_EQ(tables.TTPeriod.RecordCount(), 1);
    // An unaccepted signature returns false after a message to the user and empties the tables
    // loaded before.
    EXPECT_FALSE(
        reports::LoadSalesReport(write(file("RX90BASE", {record(5, {1, 1, 1, 1})})), tables, user));
    EXPECT_EQ(user.messages, QStringList{"Помилкова сигнатура файлу!"});
    EXPECT_EQ(tables.TTPeriod.RecordCount(), 0);

    // Rows read before the damage stay, and the tables still end on their first row.
    Bytes cut = record(3, {1, 2, 3, 4, 5, 6, 7, 8});
    // Cut to 40 bytes, far shorter than its own length byte says, so reading stops midway with an
    // IoError.
    cut.resize(40);
    const QString truncated =
        write(file("RX90GDPR", {record(5, {1, 1, 1, 1}), record(5, {2, 2, 2, 2}), cut}));
    EXPECT_THROW(reports::LoadSalesReport(truncated, tables, user), rtl::IoError);
    EXPECT_EQ(tables.TTPeriod.RecordCount(), 2);
    EXPECT_EQ(tables.TTPeriod.RecNo(), 1);
    EXPECT_FALSE(tables.TTPeriod.ControlsDisabled());
    const QString zeroLength =
        write(file("RX90GDPR", {record(5, {1, 1, 1, 1}), Bytes{0, 5, 0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_THROW(reports::LoadSalesReport(zeroLength, tables, user), rtl::FileFormatError);
    EXPECT_EQ(tables.TTPeriod.RecordCount(), 1);
    EXPECT_FALSE(tables.TTPeriod.ControlsDisabled());
}

// Unlike the goods database, a report ignores its last 8 bytes even when they would make a whole
// record (a short record of another type, with nothing wrong about it).
TEST_F(ReportLoader, BytesInTheLast8AreIgnoredEvenAsAWholeRecord) {
    // Each tail fits in the last 8 bytes; the first is a whole record by its own length byte.
    for (const Bytes& tail : {Bytes{8, 5, 0, 0, 0, 0, 0, 0}, Bytes{3, 9, 0}, Bytes{2, 5}}) {
        reports::ReportTables tables(comma);
        ASSERT_TRUE(reports::LoadSalesReport(
            write(file("RX90GDPR", {record(5, {1, 1, 1, 1}), tail})), tables, user))
            << tail.size();
        EXPECT_EQ(tables.TTPeriod.RecordCount(), 1);
    }
    EXPECT_TRUE(user.messages.isEmpty());
}

// A file far larger than any register writes is refused by its size, not read into memory.
TEST_F(ReportLoader, AFileOver64MiBIsRefusedBeforeItIsRead) {
    const QString path = write(file("RX90GDPR", {record(5, {1, 1, 1, 1})}));
    // One byte over the limit is 67108865 bytes, the number the message must contain; the goods
    // loader refuses the same size.
    ASSERT_TRUE(QFile::resize(path, goods::kMaxRegisterFileSize + 1));
    reports::ReportTables tables(comma);
    goods::GoodsTables goodsTables(comma);
    try {
        reports::LoadSalesReport(path, tables, user);
        ADD_FAILURE() << "a report of 64 MiB and a byte was read";
    } catch (const rtl::FileFormatError& error) {
        EXPECT_EQ(error.file(), path);
        EXPECT_TRUE(error.message().contains(u"67108865")) << error.message().toStdString();
    }
    EXPECT_THROW(goods::LoadBin(path, goodsTables, user), rtl::FileFormatError);
    // At the limit it is read (the zeros after the record are a record of length 0: damage).
    ASSERT_TRUE(QFile::resize(path, goods::kMaxRegisterFileSize));
    // Zero-filled growth to exactly the limit passes the size check and fails only at the first
    // zero length byte, keeping the one record.
    EXPECT_THROW(reports::LoadSalesReport(path, tables, user), rtl::FileFormatError);
    EXPECT_EQ(tables.TTPeriod.RecordCount(), 1);
}

TEST_F(ReportLoader, TheUserSeesTheProgressEvery4096Records) {
    Bytes bytes = file("RX90GDCR", {});
    // 5000 records cross 4096 once, so progress is reported once, with the total as the second
    // value.
    for (int i = 0; i < 5000; ++i) {
        const Bytes shift = record(3, {1, 2, 3, 4, 5, 6, 7, 8});
        bytes.insert(bytes.end(), shift.begin(), shift.end());
    }
    reports::ReportTables tables(comma);
    ASSERT_TRUE(reports::LoadSalesReport(write(bytes), tables, user));
    EXPECT_EQ(tables.TTSmen.RecordCount(), 5000);
    EXPECT_EQ(user.progress, (std::vector<std::pair<int, int>>{{4096, 5000}}));
}

TEST_F(ReportLoader, ACancelledDialogChangesNothing) {
    reports::ReportTables tables(comma);
    ASSERT_TRUE(
        reports::LoadSalesReport(write(file("RX90GDPR", {record(5, {1, 1, 1, 1})})), tables, user));
    // OpenSalesReport returns false when the dialog yields no file. The filter and the preset name
    // reach the user, and neither the dialog's name nor the loaded table changes.
    rtl::FileDialog OBIN(rtl::FileDialog::Kind::Open, goods::kBinFilter);
    OBIN.FileName = QStringLiteral("last.bin");
    EXPECT_FALSE(reports::OpenSalesReport(tables, user, OBIN));
    EXPECT_EQ(user.filters, QStringList{"bin files|*.bin"});
    EXPECT_EQ(user.lastFileNames, QStringList{"last.bin"});
    EXPECT_EQ(OBIN.FileName, u"last.bin");
    EXPECT_EQ(tables.TTPeriod.RecordCount(), 1);
}

} // namespace
