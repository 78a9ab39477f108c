#pragma once

// Numbers to and from text, with the user's decimal separator.

#include "rtl/format_settings.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace rtl {

// Strict integer text: an optional sign and decimal digits, nothing else. Out of range fails.
std::optional<std::int32_t> tryTextToInt32(QStringView text);
std::optional<std::int64_t> tryTextToInt64(QStringView text);
// As above, raising ConversionError that names the text.
std::int32_t textToInt32(QStringView text);
std::int64_t textToInt64(QStringView text);

// Decimal text: optional sign, digits with at most one decimal separator, an optional exponent
// ("E", optional sign, digits); no digit grouping, no blanks. At least one digit before the
// exponent.
std::optional<double> tryTextToFloat(QStringView text, QChar decimalSeparator);
double textToFloat(QStringView text, const FormatSettings& settings);

// The general form: at most 15 significant digits, no trailing zeros, an exponent only for
// magnitudes of 1E15 and above or below 1E-4 ("1E15", "3,45E-6").
QString floatToGeneralText(double value, const FormatSettings& settings);

// The patterns "0.00" (decimals 2) and "0.000" (decimals 3): at least one integer digit, exactly
// that many decimals, halves rounded away from zero, no "-" when the result is zero.
QString floatToFixedText(double value, int decimals, const FormatSettings& settings);
// The same for an exact count of 10^-decimals units (hundredths, thousandths).
QString scaledToFixedText(std::int64_t units, int decimals, const FormatSettings& settings);

} // namespace rtl
