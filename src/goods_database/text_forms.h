#pragma once

// The text forms in which values travel from the goods database file to the tables and the
// workbook: what the loader and the sales reports write into their tables.

#include "rtl/format_settings.h"

#include <QString>
#include <cstdint>

namespace goods {

// Decimal digits, "-" when negative, no grouping.
inline QString integerText(std::int64_t value) {
    return QString::number(value);
}
inline QString flagText(bool set) {
    return set ? QStringLiteral("1") : QStringLiteral("0");
}
// "0.000" with the user's separator: BALANCE from its thousandths.
QString quantityText(std::int64_t thousandths, const rtl::FormatSettings& settings);
// "0.00" with the user's separator: PRICE and sums from their hundredths.
QString moneyText(std::int64_t hundredths, const rtl::FormatSettings& settings);
// "0.00" with the user's separator: DISKONT from its hundredths of a percent.
QString percentText(std::int64_t hundredths, const rtl::FormatSettings& settings);
// The date of a count of seconds from 01.01.2001 (whole days only), in the short date format.
QString dateTextFromSeconds(std::uint32_t seconds, const rtl::FormatSettings& settings);
// Minutes after midnight as "hh:mm:00". It keeps the register program's own name, as its
// reverse TimeTextToMinutes (cell_text_rules.h) does; the other forms here are ours.
QString MinutesToTimeText(std::uint16_t minutes);

} // namespace goods
