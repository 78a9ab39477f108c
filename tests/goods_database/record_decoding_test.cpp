// Records of the goods database file back into table texts.

#include "goods_database/record_decoding.h"
#include "goods_database/sample_records.h"

#include <gtest/gtest.h>

namespace {

using namespace test_support;

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

TEST(RecordDecoding, TheConvertedRowsComeBack) {
    // The test starts from the row the sample record was converted from, then changes the fields
    // whose text does not come back as typed.
    QStringList goodsTexts = kGoodsRow;
    goodsTexts[6] = QStringLiteral("0");      // CONTR is never stored
    goodsTexts[9] = QStringLiteral("12,500"); // quantity text
    goodsTexts[10] = QStringLiteral("-0,01"); // -0.015 was cut toward zero
    EXPECT_EQ(goods::decodeGoodsRecord(kGoodsRecord, comma), goodsTexts);
    Bytes alternative = kGoodsRecord;
    alternative[1] = 4;
    // A record with type byte 4 decodes to the same texts as type 0.
    EXPECT_EQ(goods::decodeGoodsRecord(alternative, comma), goodsTexts);

    EXPECT_EQ(goods::decodeGroupRecord(kGroupRecord), kGroupRow);

    QStringList discountTexts = kDiscountRow;
    // The discount price comes back with two decimals.
    discountTexts[1] = QStringLiteral("12,50");
    // The time comes back with seconds.
    discountTexts[9] = QStringLiteral("08:30:00");
    EXPECT_EQ(goods::decodeDiscountRecord(kDiscountRecord, comma), discountTexts);
}

TEST(RecordDecoding, OddValuesAndShortRecords) {
    Bytes goods = kGoodsRecord;
    goods[3] = 255;   // group 0 as stored
    goods[18] = 0x05; // tax index 5: no tax letter
    const auto texts = goods::decodeGoodsRecord(goods, comma);
    ASSERT_TRUE(texts);
    // The stored 255 is shown as group 256.
    EXPECT_EQ((*texts)[0], u"256");
    EXPECT_EQ((*texts)[4], u"");

    // A name of 48 bytes written elsewhere is cut to 47; one cut off by its record is damage.
    Bytes longName(kGoodsRecord.begin(), kGoodsRecord.begin() + 33);
    longName.insert(longName.end(), 48, 0xC0);
    longName.push_back(0);
    // The length byte is set to the new size: 33 + 48 + 1 = 82.
    longName[0] = static_cast<std::uint8_t>(longName.size());
    const auto cut = goods::decodeGoodsRecord(longName, comma);
    ASSERT_TRUE(cut);
    // The name is cut to 47 characters, and each 0xC0 byte becomes U+0410.
    EXPECT_EQ((*cut)[13], QString(47, QChar(0x0410)));
    // Without its terminating zero, the name runs to the record's end and the record is refused.
    const Bytes unterminated(kGoodsRecord.begin(), kGoodsRecord.end() - 1);
    EXPECT_FALSE(goods::decodeGoodsRecord(unterminated, comma));
    // Twenty bytes are too few for the goods record's fields.
    EXPECT_FALSE(
        goods::decodeGoodsRecord(Bytes(kGoodsRecord.begin(), kGoodsRecord.begin() + 20), comma));
    // A 3-byte group record is too short for its fields.
    EXPECT_FALSE(goods::decodeGroupRecord(Bytes{3, 1, 0}));
    // Dropping the discount record's last byte makes it refused as well.
    EXPECT_FALSE(goods::decodeDiscountRecord(
        Bytes(kDiscountRecord.begin(), kDiscountRecord.end() - 1), comma));

    Bytes discount = kDiscountRecord;
    discount[22] = 0x00, discount[23] = 0xAE, discount[24] = 0xFE,
    discount[25] = 0xFF;                      // 2^32 - 86400
    discount[30] = 0x9F, discount[31] = 0x05; // 1439
    const auto wrapped = goods::decodeDiscountRecord(discount, comma);
    ASSERT_TRUE(wrapped);
    // The large unsigned 32-bit value is still read as a date, giving one in 2137.
    EXPECT_EQ((*wrapped)[7], u"06.02.2137");
    // 1439 minutes are 23 × 60 + 59, so the time is 23:59:00.
    EXPECT_EQ((*wrapped)[9], u"23:59:00");
    // The fields from index 11 on are the same as in the loader test's discount row, untouched by
    // the changed bytes.
    EXPECT_EQ(wrapped->mid(11), (QStringList{"0", "0", "0", "0", "1", "0", "0"}));
}

} // namespace
