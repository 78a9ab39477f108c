/*
 * Converts decimal text to Currency, a fixed-point integer in units of 10^-4, and back. Parsing
 * takes the digits and exponent from parseDecimalText and splits the digits four places right of
 * the decimal point. It then rounds the dropped part half to even and rejects values past the
 * type's range. textToCurrency throws ConversionError where tryTextToCurrency returns none.
 * Formatting prints the whole part, then up to four fraction digits without trailing zeros.
 */
#include "rtl/currency.h"

#include "rtl/decimal_text.h"
#include "rtl/errors.h"

#include <limits>
#include <string>

namespace rtl {

std::optional<Currency> tryTextToCurrency(QStringView text, QChar decimalSeparator) {
    const auto number = parseDecimalText(text, decimalSeparator);
    if (!number)
        return std::nullopt;
    if (number->digits.empty())
        return Currency(0);
    // Units of 10^-4: the digits shifted by exponent + 4.
    const std::int64_t shift = number->exponent + 4;
    const std::string& digits = number->digits;
    std::string whole;
    std::string rest;
    if (shift >= 0) {
        // Example: digits "125" with exponent -2 (1.25) give shift 2 and whole "12500"; more than
        // 19 digits could overflow the 64-bit accumulation.
        if (static_cast<std::int64_t>(digits.size()) + shift > 19)
            return std::nullopt;
        whole = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        // Example: digits "123456" with exponent -6 (0.123456) give shift -2, cut 4, whole "1234"
        // and rest "56", which rounds up to 1235.
        const std::int64_t cut = static_cast<std::int64_t>(digits.size()) + shift;
        // The first dropped digit is a zero: the value rounds to zero, however small its
        // exponent (which must not become a string of that many zeros).
        if (cut < 0)
            return Currency(0);
        if (cut > 0) {
            whole = digits.substr(0, static_cast<std::size_t>(cut));
            rest = digits.substr(static_cast<std::size_t>(cut));
        } else {
            rest = digits;
        }
        if (whole.size() > 19)
            return std::nullopt;
    }
    // At most 19 digits: below 2^64 even after rounding up.
    std::uint64_t magnitude = 0;
    for (const char c : whole)
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    // Round the dropped digits: above a half up, a half exactly to the even neighbour.
    if (!rest.empty() && rest[0] >= '5') {
        const bool exactHalf =
            rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        // On a tie, rest "5" keeps an even whole and adds one to an odd one, so 0.00005 gives 0
        // and 0.00015 gives 2.
        if (!exactHalf || magnitude % 2 == 1)
            ++magnitude;
    }
    // The negative limit is one larger so that the type's minimum parses; the unsigned subtraction
    // below then wraps to it.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<Currency>::max()) +
                                (number->negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    if (number->negative)
        return static_cast<Currency>(std::uint64_t(0) - magnitude);
    return static_cast<Currency>(magnitude);
}

Currency textToCurrency(QStringView text, const FormatSettings& settings) {
    if (const auto value = tryTextToCurrency(text, settings.decimalSeparator))
        return *value;
    throw ConversionError(QStringLiteral("\"%1\" не є правильним числом").arg(text));
}

QString currencyToText(Currency value, const FormatSettings& settings) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : std::uint64_t(value);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / kCurrencyScale);
    std::string fraction = std::to_string(magnitude % kCurrencyScale);
    // Example: value -12345 gives magnitude 12345, text "-1" and fraction "2345"; value 10000
    // gives fraction "0", padded to "0000" and erased to empty, so the result is "1" without a
    // separator.
    fraction.insert(0, 4 - fraction.size(), '0');
    fraction.erase(fraction.find_last_not_of('0') + 1);
    QString result = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (!fraction.empty())
        result += settings.decimalSeparator +
                  QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));
    return result;
}

} // namespace rtl
