#pragma once

// Reading numbers and dates from a cell's code page 1251 bytes. The conversions take text; a cell
// of plain ASCII, as every number and date is, is handed over without building a string.

#include "TxtTable/cell_bytes.h"
#include "rtl/currency.h"
#include "rtl/number_text.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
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

// A plain decimal: an optional sign, then up to 15 digits with at most one separator among them,
// nothing else. Most cells are; anything else goes through the general reading.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t digits = 0;
    int decimals = 0;
};

// An out-parameter rather than an optional: returned through memory, the optional cost a stalled
// load in every cell of a filter.
inline bool plainDecimal(std::string_view bytes, QChar decimalSeparator, PlainDecimal& number) {
    if (decimalSeparator.unicode() >= 0x80)
        return false;
    const char separatorByte = static_cast<char>(decimalSeparator.unicode());
    number = PlainDecimal{};
    std::size_t at = 0;
    if (!bytes.empty() && (bytes[0] == '-' || bytes[0] == '+')) {
        number.negative = bytes[0] == '-';
        ++at;
    }
    int count = 0;
    bool separator = false;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            number.digits = number.digits * 10 + static_cast<unsigned>(c - '0');
            number.decimals += separator ? 1 : 0;
        } else if (c == separatorByte && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    return count > 0;
}

// A cell read as a number, as rtl::tryTextToFloat reads it. For a plain decimal both the integer
// below 10^15 and the power of ten are exact, so one division rounds correctly, as the general
// reading does.
inline std::optional<double> cellNumber(std::string_view bytes, QChar decimalSeparator) {
    static constexpr std::array<double, 16> kPowers = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (PlainDecimal plain; plainDecimal(bytes, decimalSeparator, plain)) {
        const double value =
            static_cast<double>(plain.digits) / kPowers[static_cast<std::size_t>(plain.decimals)];
        return plain.negative ? -value : value;
    }
    return convertCell(
        bytes, [&](QStringView text) { return rtl::tryTextToFloat(text, decimalSeparator); });
}

// A cell read as ten-thousandths, as rtl::tryTextToCurrency reads it. A plain decimal of at most
// four decimals is exact as it stands, when its ten-thousandths fit in 64 bits.
inline std::optional<rtl::Currency> cellCurrency(std::string_view bytes, QChar decimalSeparator) {
    static constexpr std::array<std::uint64_t, 5> kScales = {10000, 1000, 100, 10, 1};
    constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<rtl::Currency>::max());
    if (PlainDecimal plain; plainDecimal(bytes, decimalSeparator, plain) && plain.decimals <= 4) {
        const std::uint64_t scale = kScales[static_cast<std::size_t>(plain.decimals)];
        if (plain.digits <= kMost / scale) {
            const auto units = static_cast<rtl::Currency>(plain.digits * scale);
            return plain.negative ? -units : units;
        }
    }
    return convertCell(
        bytes, [&](QStringView text) { return rtl::tryTextToCurrency(text, decimalSeparator); });
}

} // namespace txt
