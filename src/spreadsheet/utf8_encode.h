#pragma once

// One code point appended to UTF-8 text, for the parts of workbooks we write and for the escapes
// of .xlsx texts we read.

#include <string>

namespace spreadsheet {

// The code point must be a scalar value (no surrogate); the caller has replaced those.
inline void appendCodePointUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else {
        if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        }
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

} // namespace spreadsheet
