// Values of the goods database file as the tables and workbooks show them.

#include "goods_database/text_forms.h"

#include <gtest/gtest.h>

namespace {

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
const rtl::FormatSettings point = rtl::FormatSettings::make(u'.', QStringLiteral("M/d/yyyy"));

TEST(TextForms, NumbersDatesAndTimes) {
    EXPECT_EQ(goods::moneyText(1250, comma), u"12,50");
    EXPECT_EQ(goods::moneyText(1250, point), u"12.50");
    EXPECT_EQ(goods::moneyText(-1, comma), u"-0,01");
    EXPECT_EQ(goods::quantityText(-2147483648LL, comma), u"-2147483,648");
    EXPECT_EQ(goods::quantityText(1500, point), u"1.500");
    EXPECT_EQ(goods::percentText(65535, comma), u"655,35");
    EXPECT_EQ(goods::flagText(true), u"1");

    EXPECT_EQ(goods::dateTextFromSeconds(0, comma), u"01.01.2001");
    EXPECT_EQ(goods::dateTextFromSeconds(86400 + 3600, comma), u"02.01.2001");
    // 31.12.2000 stored as its low 32 bits reads back as the last day the field reaches.
    EXPECT_EQ(goods::dateTextFromSeconds(4294967296LL - 86400, comma), u"06.02.2137");
    EXPECT_EQ(goods::dateTextFromSeconds(0, point), u"1/1/2001");

    EXPECT_EQ(goods::MinutesToTimeText(510), u"08:30:00");
    EXPECT_EQ(goods::MinutesToTimeText(1439), u"23:59:00");
    EXPECT_EQ(goods::MinutesToTimeText(0), u"00:00:00");
}

} // namespace
