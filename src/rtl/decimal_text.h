#pragma once

// The one grammar of decimal number text, shared by the float and currency conversions.

#include <QChar>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>

namespace rtl {

// value = (negative ? -1 : 1) * digits * 10^exponent; digits has no leading zeros and is empty
// for zero.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// Optional sign, digits with at most one decimal separator, optional exponent; nothing else.
std::optional<DecimalNumber> parseDecimalText(QStringView text, QChar decimalSeparator);

} // namespace rtl
