#pragma once

// The currency value: a signed 64-bit count of ten-thousandths, the run time's fixed-point type
// for totals, filter literals and converted cell values.

#include "rtl/format_settings.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace rtl {

using Currency = std::int64_t;
inline constexpr Currency kCurrencyScale = 10000;

// Decimal text as for tryTextToFloat, read exactly and rounded to four decimals (halves to even).
// Out of the 64-bit range fails.
std::optional<Currency> tryTextToCurrency(QStringView text, QChar decimalSeparator);
Currency textToCurrency(QStringView text, const FormatSettings& settings);

// Plain decimal text without trailing zeros ("12,5", "-0,0001", "0").
QString currencyToText(Currency value, const FormatSettings& settings);

} // namespace rtl
