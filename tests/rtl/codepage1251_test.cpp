#include "rtl/codepage1251.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage1251, UkrainianLettersBothWays) {
    const QString text = QStringLiteral("Ґанок їжак Єва Іван № «ціна» – 5€");
    const QByteArray bytes = rtl::toCp1251(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xA5); // Ґ
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xE0); // а
    EXPECT_EQ(rtl::fromCp1251(std::span(bytes.constData(), bytes.size())), text);
}

TEST(CodePage1251, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = rtl::fromCp1251(std::span(all.constData(), all.size()));
    EXPECT_EQ(text[0xC0], QChar(0x0410));
    EXPECT_EQ(text[0xB9], QChar(0x2116));
    EXPECT_EQ(rtl::toCp1251(text), all);
}

TEST(CodePage1251, UnmappableCharactersBecomeOneQuestionMarkEach) {
    EXPECT_EQ(rtl::toCp1251(u"a\u00E9b\u4E2Dc"), QByteArray("a?b?c"));
    EXPECT_EQ(rtl::toCp1251(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_EQ(rtl::toCp1251(QString(QChar(0))), QByteArray(1, '\0'));
}

} // namespace
