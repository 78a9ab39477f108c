// File names as bytes: every name comes back as the bytes it was, and valid UTF-8 reads as text.

#include "rtl/native_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(NativeFileName, EveryByteSequenceComesBackAsItWas) {
    const struct {
        QByteArray bytes;
        bool foreign;
    } cases[] = {
        {"/tmp/goods.bin", false},
        {"/tmp/\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2.bin", false}, // "Київ" in UTF-8
        {"/tmp/\xCA\xE8\xBF\xE2.bin", true},                  // "Київ" in cp1251
        {"\xC0\xAF", true},                                   // an overlong "/"
        {"\xED\xA0\x80", true},                               // a surrogate in UTF-8 form
        {"\xF0\x9F\x98\x80\xFF", true},                       // a real 4-byte character, then 0xFF
        {"\xE2\x82", true},                                   // cut inside a character
        {"\xF4\x90\x80\x80", true},                           // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        const QString name = rtl::fileNameFromNative(c.bytes);
        EXPECT_EQ(rtl::nativeFileName(name), c.bytes) << c.bytes.toHex().toStdString();
        EXPECT_EQ(rtl::hasForeignBytes(name), c.foreign) << c.bytes.toHex().toStdString();
        if (!c.foreign) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes));
        }
    }
    EXPECT_EQ(rtl::fileNameFromNative("\xCA\xE8.bin").right(4), u".bin");
}

} // namespace
