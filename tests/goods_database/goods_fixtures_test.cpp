// Goods workbooks written by LibreOffice and gnumeric (tests/fixtures/goods, FIXTURES.md), each
// saved as .xls, .xlsx and .ods: numbers typed as numbers and as text, dates as date cells and as
// text, a formula price. Every kind of the same workbook must give the same goods file.

#include "goods_database/xls_to_bin.h"
#include "support/fixture_path.h"
#include "support/scripted_user.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both settings use the same date format and differ only in the decimal separator. So when one
// fixture gives different results under them, the cause is how decimals are read.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
const rtl::FormatSettings point = rtl::FormatSettings::make(u'.', QStringLiteral("dd.MM.yyyy"));

// converted has three states. It is true when the workbook was converted, false when a cell was
// refused (the bad-price case), and nullopt when the workbook could not be taken as a goods
// workbook at all (the two-sheets case). messages holds what the scripted user was shown.
struct Result {
    std::optional<bool> converted;
    Bytes file;
    QStringList messages;
};

// Each fixture exists once per kind, and its file name is the base name followed by one of these
// suffixes.
constexpr const char* kKinds[] = {".xls", ".xlsx", ".ods"};

// Builds the path "goods/" + fixture + kind and converts it into out.bin in a fresh temporary
// folder. The output must be read here, because the folder is removed when the function returns.
// If the conversion wrote nothing, the open fails and bytes stays empty, which the tests use to
// check that a refused workbook leaves no file.
Result convert(const QString& fixture, const rtl::FormatSettings& settings,
               const char* kind = ".xls") {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.bin"));
    spreadsheet::Workbook workbook(settings);
    test_support::ScriptedUser user;
    const auto converted = goods::convertWorkbookFile(test_support::fixture("goods/") + fixture +
                                                          QString::fromLatin1(kind),
                                                      workbook, user, output);
    QFile file(output);
    Bytes bytes;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        bytes.assign(data.begin(), data.end());
    }
    return {converted, bytes, user.messages};
}

TEST(GoodsFixtures, BothWritersNumbersAndTextGiveTheSameFile) {
    // Row 2 of Товари: group 1, code 1, party 0, barcode 4820000123456, А, Штучний, 0, Товар,
    // stock 12.5, price =100+23.45, discount 0, УКТЗЕД 401100000, a 24-letter name.
    const Bytes firstGoods = {58,   0,    0,    0,    0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x40, 0x2A, 0x65, 0x3E, 0x62, 0x04, 0x00, 0xD4, 0x30, 0x00,
                              0x00, 0x39, 0x30, 0x00, 0x00, 0x00, 0xE0, 0x4C, 0xE8, 0x17, 0x00};
    // The LibreOffice number workbook, converted with a comma separator, is the reference that
    // every other fixture and kind must match byte for byte.
    const Result reference = convert(QStringLiteral("lo-goods-numbers"), comma);
    ASSERT_EQ(reference.converted, true) << reference.messages.join(u'\n').toStdString();
    // This is an ASSERT, not an EXPECT, because the slices below would read past the end of a
    // shorter file.
    ASSERT_GT(reference.file.size(), 8 + firstGoods.size());
    EXPECT_EQ(Bytes(reference.file.begin(), reference.file.begin() + 8),
              (Bytes{'R', 'X', '9', '0', 'B', 'A', 'S', 'E'}));
    // The first goods record is expected right after the 8-byte signature.
    const auto goodsEnd = static_cast<std::ptrdiff_t>(8 + firstGoods.size());
    EXPECT_EQ(Bytes(reference.file.begin() + 8, reference.file.begin() + goodsEnd), firstGoods);

    // Two writers, three kinds and three workbooks give 18 conversions with the comma settings.
    // The 6 number workbooks are converted again with the point settings, and all 24 results must
    // equal the reference.
    for (const char* writer : {"lo", "gnumeric"}) {
        for (const char* kind : kKinds) {
            for (const char* workbook : {"goods-numbers", "goods-text", "goods-four-sheets"}) {
                const QString name =
                    QString::fromLatin1(writer) + u'-' + QString::fromLatin1(workbook);
                const Result result = convert(name, comma, kind);
                EXPECT_EQ(result.converted, true) << name.toStdString() << kind;
                EXPECT_EQ(result.file, reference.file) << name.toStdString() << kind;
            }
            const QString numbers = QString::fromLatin1(writer) + QStringLiteral("-goods-numbers");
            // Numbers stored as number cells do not depend on the user's separator. Text decimals
            // do, as the goods-text case with the point settings shows in the next test.
            EXPECT_EQ(convert(numbers, point, kind).file, reference.file) << writer << kind;
        }
    }
}

// Each writer and kind is checked for four outcomes: short groups still convert, a bad price is
// refused with no file, comma text under point settings is refused, and a workbook with too few
// sheets gives nullopt.
TEST(GoodsFixtures, ShortGroupsRejectionsAndMissingSheets) {
    for (const char* writer : {"lo", "gnumeric"}) {
        for (const char* kind : kKinds) {
            const QString prefix = QString::fromLatin1(writer) + u'-';
            const Result shortGroups =
                convert(prefix + QStringLiteral("goods-short-groups"), comma, kind);
            EXPECT_EQ(shortGroups.converted, true) << writer << kind;
            EXPECT_FALSE(shortGroups.file.empty());

            const Result badPrice =
                convert(prefix + QStringLiteral("goods-bad-price"), comma, kind);
            EXPECT_EQ(badPrice.converted, false) << writer << kind;
            EXPECT_TRUE(badPrice.file.empty());
            // The cell is named as column letter, colon and row, and the sheet caption follows
            // after a \r. K is the eleventh column, index 10, which is the price, so the bad price
            // sits in row 6.
            EXPECT_EQ(badPrice.messages,
                      QStringList{u"Виникла помилка при обробцi комiрки \"K:6\"\rНа сторiнцi "
                                  u"\"Товари\" !"_qs})
                << writer << kind;

            // Text decimals with a comma are read with the user's separator.
            const Result textWithPoint =
                convert(prefix + QStringLiteral("goods-text"), point, kind);
            EXPECT_EQ(textWithPoint.converted, false) << writer << kind;
            // J is column index 9, the quantity, and row 2 is the first goods row. value(0) gives
            // an empty string when there is no message, so a missing message fails the check
            // instead of crashing.
            EXPECT_TRUE(textWithPoint.messages.value(0).contains(u"\"J:2\"")) << writer << kind;

            const Result twoSheets =
                convert(prefix + QStringLiteral("goods-two-sheets"), comma, kind);
            EXPECT_EQ(twoSheets.converted, std::nullopt) << writer << kind;
            // This is an ASSERT so that messages[0] below is only read when there is exactly one
            // message.
            ASSERT_EQ(twoSheets.messages.size(), 1) << writer << kind;
            // Only the start, the fixture name and the end are checked, because the full path
            // between them depends on where the fixtures lie.
            EXPECT_TRUE(twoSheets.messages[0].startsWith(u"Файл \"") &&
                        twoSheets.messages[0].contains(u"goods-two-sheets") &&
                        twoSheets.messages[0].endsWith(u"\":\rНедостатньо сторiнок в файлi!"))
                << twoSheets.messages[0].toStdString();
            EXPECT_TRUE(twoSheets.file.empty());
        }
    }
}

} // namespace
