/*
 * Checks the conversion between QString and the single-byte Windows-1251 code page in both
 * directions. rtl::toCp1251 turns text into one byte per character and can report, through an
 * optional bool, whether any character was replaced. rtl::fromCp1251 reads bytes back, and
 * rtl::missingFromCp1251 lists the characters that would be lost. The cases pin down round trips
 * of Ukrainian text and of all 256 byte values, one question mark per unmappable character or
 * surrogate pair, and composition of combining marks before encoding.
 */
#include "rtl/codepage1251.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage1251, UkrainianLettersBothWays) {
    const QString text = QStringLiteral("Ґанок їжак Єва Іван № «ціна» – 5€");
    const QByteArray bytes = rtl::toCp1251(text);
    // The byte count equals the QChar count because every character of the sample, including №,
    // the angle quotes and €, has its own 1251 byte, as the round trip below confirms.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xA5); // Ґ
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xE0); // а
    EXPECT_EQ(rtl::fromCp1251(std::span<const char>(bytes)), text);
}

TEST(CodePage1251, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = rtl::fromCp1251(std::span<const char>(all));
    EXPECT_EQ(text[0xC0], QChar(0x0410));
    EXPECT_EQ(text[0xB9], QChar(0x2116));
    // Re-encoding the decoded string gives back all 256 bytes, so no two bytes decode to the same
    // character.
    EXPECT_EQ(rtl::toCp1251(text), all);
}

TEST(CodePage1251, UnmappableCharactersBecomeOneQuestionMarkEach) {
    EXPECT_EQ(rtl::toCp1251(u"a\u00E9b\u4E2Dc"), QByteArray("a?b?c"));
    EXPECT_EQ(rtl::toCp1251(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_EQ(rtl::toCp1251(QString(QChar(0))), QByteArray(1, '\0'));
    bool lost = false;
    rtl::toCp1251(u"a\u4E2D", &lost);
    EXPECT_TRUE(lost);
    rtl::toCp1251(u"a?b", &lost);
    EXPECT_FALSE(lost);
    // What is lost can be named: each character once, a pair of surrogates as one.
    EXPECT_EQ(rtl::missingFromCp1251(QString::fromUtf8("Кава ₴ 5₴ \xF0\x9F\x98\x80 \u4E2D")),
              QString::fromUtf8("₴\xF0\x9F\x98\x80\u4E2D"));
    EXPECT_EQ(rtl::missingFromCp1251(QString::fromUtf8("Ки\xD1\x96\xCC\x88в")), QString())
        << "a letter that composes into the code page is not lost";
}

// Letters typed with combining marks and the Ukrainian apostrophe keep their 1251 form.
TEST(CodePage1251, ComposedFormAndTheUkrainianApostrophe) {
    const struct {
        QString text;
        QString read;
    } cases[] = {
        {QString::fromUtf8("Ки\xD1\x96\xCC\x88в"), QStringLiteral("Київ")}, // і + U+0308
        {QString::fromUtf8("И\xCC\x86 и\xCC\x86"), QStringLiteral("Й й")},  // и + U+0306
        {QString::fromUtf8("М\xCA\xBCясо"), QString::fromUtf8("М\xE2\x80\x99ясо")},
        {QString::fromUtf8("е\xCC\x81"), QStringLiteral("е?")}, // no 1251 е with acute
    };
    for (const auto& c : cases) {
        // The flag starts true, so the check below also proves that toCp1251 clears it when
        // nothing is lost.
        bool lost = true;
        const QByteArray bytes = rtl::toCp1251(c.text, &lost);
        EXPECT_EQ(rtl::fromCp1251(std::span<const char>(bytes)), c.read) << c.read.toStdString();
        EXPECT_EQ(lost, c.read.endsWith(u'?')) << c.read.toStdString();
    }
}

} // namespace
