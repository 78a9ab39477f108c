/*
 * Parses and formats numbers as text with a chosen decimal separator. Integers are parsed digit by
 * digit with an overflow check, and floats go through parseDecimalText and std::from_chars, so no
 * locale is involved. Formatting builds text with '.' through std::to_chars and std::to_string,
 * and withSeparator swaps in the user's separator last. The throwing forms wrap the optional ones
 * in ConversionError.
 */
#include "rtl/number_text.h"

#include "rtl/decimal_text.h"
#include "rtl/errors.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rtl {
namespace {

template <typename Int>
std::optional<Int> parseStrictInteger(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // An empty text or a lone sign fails.
    if (i == text.size())
        return std::nullopt;
    // Accumulate the magnitude as unsigned so that the most negative value fits.
    using Unsigned = std::make_unsigned_t<Int>;
    // The negative limit is one more than max: for int32 it is 2147483648, so "-2147483648" parses
    // and "2147483648" does not.
    const Unsigned limit = negative ? Unsigned(std::numeric_limits<Int>::max()) + 1u
                                    : Unsigned(std::numeric_limits<Int>::max());
    Unsigned magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c - u'0';
        // The test means magnitude*10+digit > limit without overflowing: at "2147483648",
        // magnitude 214748364 exceeds (2147483647-8)/10 = 214748363.
        if (magnitude > (limit - digit) / 10u)
            return std::nullopt;
        magnitude = magnitude * 10u + digit;
    }
    if (negative)
        return static_cast<Int>(Unsigned(0) - magnitude);
    return static_cast<Int>(magnitude);
}

QString notANumber(QStringView text) {
    return QStringLiteral("\"%1\" не є правильним числом").arg(text);
}

QString withSeparator(std::string text, QChar decimalSeparator) {
    QString result = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // std::to_chars and std::to_string always write '.', so the user's separator is put in here.
    if (decimalSeparator != u'.')
        result.replace(u'.', decimalSeparator);
    return result;
}

} // namespace

std::optional<std::int32_t> tryTextToInt32(QStringView text) {
    return parseStrictInteger<std::int32_t>(text);
}

std::optional<std::int64_t> tryTextToInt64(QStringView text) {
    return parseStrictInteger<std::int64_t>(text);
}

std::int32_t textToInt32(QStringView text) {
    if (const auto value = tryTextToInt32(text))
        return *value;
    throw ConversionError(QStringLiteral("\"%1\" не є правильним цілим числом").arg(text));
}

std::int64_t textToInt64(QStringView text) {
    if (const auto value = tryTextToInt64(text))
        return *value;
    throw ConversionError(QStringLiteral("\"%1\" не є правильним цілим числом").arg(text));
}

std::optional<double> tryTextToFloat(QStringView text, QChar decimalSeparator) {
    const auto number = parseDecimalText(text, decimalSeparator);
    if (!number)
        return std::nullopt;
    // No digits means zero, and the sign is kept as -0.0.
    if (number->digits.empty())
        return number->negative ? -0.0 : 0.0;
    // The number is rebuilt in C form for from_chars: digits "345" with exponent -2 become
    // "345e-2", which reads as 3.45; a value outside double's range fails.
    const std::string normal = number->digits + 'e' + std::to_string(number->exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error != std::errc() || end != normal.data() + normal.size())
        return std::nullopt;
    return number->negative ? -value : value;
}

double textToFloat(QStringView text, const FormatSettings& settings) {
    if (const auto value = tryTextToFloat(text, settings.decimalSeparator))
        return *value;
    throw ConversionError(notANumber(text));
}

QString floatToGeneralText(double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, correctly rounded: "d.dddddddddddddde+XX".
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const auto ePos = scientific.find('e');
    // The digits are taken without the point and with trailing zeros dropped: 12345.6 gives
    // "1.23456000000000e+04", so digits "123456" and exponent 4.
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, ePos - 2);
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : "";
    // Exponent 4 gives five integer digits, "12345.6"; 1E15 keeps its exponent; 0.00345 (exponent
    // -3) becomes "0." + "00" + "345".
    if (exponent >= 15 || exponent < -4) {
        text += digits[0];
        if (digits.size() > 1)
            text += '.' + digits.substr(1);
        text += 'E' + std::to_string(exponent);
    } else if (exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        // When there are fewer digits than integer places, zeros are padded on: 1.2E6 has digits
        // "12" and becomes "1200000".
        if (digits.size() <= integerDigits) {
            text += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            text += digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
        }
    } else {
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return withSeparator(std::move(text), settings.decimalSeparator);
}

QString scaledToFixedText(std::int64_t units, int decimals, const FormatSettings& settings) {
    const bool negative = units < 0;
    // Negating in unsigned lets the magnitude of the most negative int64 be represented.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(units) : std::uint64_t(units);
    std::string digits = std::to_string(magnitude);
    const auto decimalCount = static_cast<std::size_t>(decimals);
    // Zeros are added on the left so there is always an integer digit: units 5 with decimals 2
    // become "005", then "0.05".
    if (digits.size() < decimalCount + 1)
        digits.insert(0, decimalCount + 1 - digits.size(), '0');
    std::string text = negative ? "-" : "";
    text += digits.substr(0, digits.size() - decimalCount);
    if (decimals > 0)
        text += '.' + digits.substr(digits.size() - decimalCount);
    return withSeparator(std::move(text), settings.decimalSeparator);
}

QString floatToFixedText(double value, int decimals, const FormatSettings& settings) {
    if (!std::isfinite(value))
        return floatToGeneralText(value, settings);
    // The product of a double and 10^decimals (decimals <= 4) is exact in long double, so the
    // half can be told exactly and rounded away from zero.
    long double scaled = std::fabs(static_cast<long double>(value));
    for (int i = 0; i < decimals; ++i)
        scaled *= 10;
    // Below 2^62 the rounded count fits int64 even after the increment; larger values go to
    // to_chars.
    if (scaled < 0x1p62L) {
        const long double whole = std::floor(scaled);
        auto units = static_cast<std::int64_t>(whole);
        // A fraction of exactly one half rounds up: 0.125 with decimals 2 scales to 12.5, giving
        // 13 and "0.13".
        if (scaled - whole >= 0.5L)
            ++units;
        // A count rounded to zero stays 0 after negation, so no "-" is written.
        return scaledToFixedText(value < 0 ? -units : units, decimals, settings);
    }
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return withSeparator(std::string(buffer, result.ptr), settings.decimalSeparator);
}

} // namespace rtl
