#pragma once

// Cells are kept as code page 1251 bytes; these convert between them and text.

#include "rtl/codepage1251.h"

#include <QString>
#include <span>
#include <string>
#include <string_view>

namespace txt {

inline std::string cellBytes(const QString& text) {
    const QByteArray bytes = rtl::toCp1251(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString cellText(std::string_view bytes) {
    return rtl::fromCp1251(std::span<const char>(bytes.data(), bytes.size()));
}

} // namespace txt
