/*
 * Decodes UTF-8 into UTF-16 byte by byte. An ASCII byte goes straight out, while a lead byte picks
 * a two- to four-byte sequence whose continuation bytes add six bits each. A sequence that is cut
 * short, has a bad byte, is overlong, names a surrogate or passes U+10FFFF costs one byte and one
 * U+FFFD.
 */
#include "spreadsheet/utf8_decode.h"

#include <cstdint>

namespace spreadsheet {

void decodeUtf8(std::string_view utf8, std::u16string& out) {
    out.clear();
    // Always enough: each input byte yields at most one UTF-16 unit, and a four-byte sequence
    // yields two.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(lead);
            ++p;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        }
        bool valid = length != 0 && static_cast<std::size_t>(end - p) >= length;
        // For E2 82 AC the lead leaves 0x2, the next byte makes 0x82 and the last makes 0x20AC,
        // which goes out as one unit.
        for (std::size_t i = 1; valid && i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                valid = false;
            else
                code = code << 6 | (p[i] & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are malformed too.
        if (valid && ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
                      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF))
            valid = false;
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++p;
            continue;
        }
        p += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
}

} // namespace spreadsheet
