#pragma once

// Reading numbers and dates from a cell's code page 1251 bytes. The conversions take text; a cell
// of plain ASCII, as every number and date is, is handed over without building a string.

#include "TxtTable/cell_bytes.h"
#include "rtl/number_text.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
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

// A cell read as a number, as rtl::tryTextToFloat reads it. Plain decimals of up to 15 digits, the
// usual cell, are read directly: both integers below 10^15 and the power of ten are exact, so one
// division rounds correctly, as the general reading does.
inline std::optional<double> cellNumber(std::string_view bytes, QChar decimalSeparator) {
    static constexpr std::array<double, 16> kPowers = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t at = 0;
    const bool negative = !bytes.empty() && bytes[0] == '-';
    if (!bytes.empty() && (bytes[0] == '-' || bytes[0] == '+'))
        ++at;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool separator = false;
    bool simple = decimalSeparator.unicode() < 0x80;
    for (; simple && at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            ++count;
            decimals += separator ? 1 : 0;
            simple = count <= 15;
        } else if (c == static_cast<char>(decimalSeparator.unicode()) && !separator) {
            separator = true;
        } else {
            simple = false;
        }
    }
    if (simple && count > 0) {
        const double value =
            static_cast<double>(digits) / kPowers[static_cast<std::size_t>(decimals)];
        return negative ? -value : value;
    }
    return convertCell(
        bytes, [&](QStringView text) { return rtl::tryTextToFloat(text, decimalSeparator); });
}

} // namespace txt
