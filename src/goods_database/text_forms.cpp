/*
 * Turns the stored fixed-point integers, second counts and minute counts into the texts the tables
 * hold.
 */
#include "goods_database/text_forms.h"

#include "goods_database/goods_file_format.h"
#include "rtl/date_time.h"
#include "rtl/number_text.h"

namespace goods {

QString quantityText(std::int64_t thousandths, const rtl::FormatSettings& settings) {
    // Three decimals: 12345 reads as 12.345 with a point separator.
    return rtl::scaledToFixedText(thousandths, 3, settings);
}

QString moneyText(std::int64_t hundredths, const rtl::FormatSettings& settings) {
    return rtl::scaledToFixedText(hundredths, 2, settings);
}

QString percentText(std::int64_t hundredths, const rtl::FormatSettings& settings) {
    return rtl::scaledToFixedText(hundredths, 2, settings);
}

QString dateTextFromSeconds(std::uint32_t seconds, const rtl::FormatSettings& settings) {
    static const double first = *rtl::encodeDate(2001, 1, 1);
    // The integer division drops the time of day before the whole days are added to the first
    // day's date value, which is computed once on the first call.
    return rtl::dateToText(first + static_cast<double>(seconds / kSecondsPerDay), settings);
}

QString MinutesToTimeText(std::uint16_t minutes) {
    return rtl::secondsToTimeText(static_cast<std::int64_t>(minutes) * 60);
}

} // namespace goods
