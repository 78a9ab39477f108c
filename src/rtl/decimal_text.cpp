/*
 * Parses number text into an exact sign, digit string and power of ten, without rounding, so that
 * each caller rounds it its own way.
 */
#include "rtl/decimal_text.h"

namespace rtl {

std::optional<DecimalNumber> parseDecimalText(QStringView text, QChar decimalSeparator) {
    DecimalNumber number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number.negative = text[i++] == u'-';
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool separatorSeen = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits += static_cast<char>(c);
            if (separatorSeen)
                ++fractionDigits;
        } else if (text[i] == decimalSeparator && !separatorSeen) {
            separatorSeen = true;
        } else {
            break;
        }
    }
    // A bare sign or a separator alone, as in "-" or ",", has no digits and fails.
    if (digits.empty())
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        const qsizetype start = i;
        // Past 10^9 further exponent digits are consumed but no longer added, so the exponent
        // cannot overflow.
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        if (i == start)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Anything left over fails, trailing blanks included.
    if (i != n)
        return std::nullopt;
    const auto firstNonZero = digits.find_first_not_of('0');
    number.digits = firstNonZero == std::string::npos ? std::string() : digits.substr(firstNonZero);
    // Worked: "12,50" gives digits "1250" and exponent -2; "0,00" gives empty digits.
    number.exponent = exponent - fractionDigits;
    return number;
}

} // namespace rtl
