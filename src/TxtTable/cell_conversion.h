#pragma once

// Reading numbers and dates from a cell's code page 1251 bytes. The conversions take text; a cell
// of plain ASCII, as every number and date is, is handed over without building a string.

#include "TxtTable/cell_bytes.h"

#include <QStringView>
#include <algorithm>
#include <string_view>

namespace txt {

// Longest cell text converted without a string; longer ones are converted through one.
inline constexpr std::size_t kDirectConversionLength = 255;

template <class Convert>
auto convertCell(std::string_view bytes, Convert convert) {
    char16_t units[kDirectConversionLength];
    if (bytes.size() <= kDirectConversionLength &&
        std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::copy(bytes.begin(), bytes.end(), units);
        return convert(QStringView(units, static_cast<qsizetype>(bytes.size())));
    }
    const QString text = cellText(bytes);
    return convert(QStringView(text));
}

} // namespace txt
