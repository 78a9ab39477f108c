/*
 * Converts one discounts-sheet row into a discount record, testing each column and appending its
 * bytes little-endian in record order. The first failing cell throws through DataRow::reject and
 * ends the row. Dates become seconds since 01.01.2001 and times become minutes. The three
 * condition flags share one byte, and the seven weekday flags share another.
 */
#include "goods_database/cell_text_rules.h"
#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/sheet_converters.h"
#include "rtl/date_time.h"

#include <cmath>
#include <limits>

namespace goods {
namespace {

using namespace discount_column;

// Currency counts four decimals, so 9999 * 100 is 999900, which is 99.99.
constexpr rtl::Currency kMaxPercent = 9999 * 100; // 99.99
constexpr rtl::Currency kMaxCardNumber = 9'999'999'999'999 * rtl::kCurrencyScale;

// The bound is tested on the fixed-point value first, so a number above 9,999,999,999,999 is
// refused with that bound. wholeNumber64's own range is the whole int64, so it refuses only what
// is not a whole number.
std::int64_t cardNumber(const DataRow& row, int column) {
    if (row.fixedPoint(column) > kMaxCardNumber)
        row.reject(column,
                   QStringLiteral("більше за %1").arg(kMaxCardNumber / rtl::kCurrencyScale));
    return row.wholeNumber64(column, std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max());
}

// A date pattern ("dd.MM.yyyy") in the letters a Ukrainian user reads ("ДД.ММ.РРРР").
QString userPattern(QString pattern) {
    return pattern.replace(u'd', u'Д').replace(u'M', u'М').replace(u'y', u'Р');
}

// Seconds from 01.01.2001 to the start of the day; the field's 32 bits reach 07.02.2137.
std::uint32_t dateSeconds(const DataRow& row, int column) {
    const QString text = row.CellText(column);
    if (!IsDateText(text, row.settings()))
        row.reject(column, QStringLiteral("не дата у форматі ") +
                               userPattern(row.settings().shortDateFormat()));
    // The bounds are computed once and are whole days, so comparing the floored cell date compares
    // days.
    static const double first = *rtl::encodeDate(2001, 1, 1);
    static const double last = *rtl::encodeDate(2137, 2, 7);
    // floor drops any time of day. The dereference relies on IsDateText having accepted the text.
    const double date = std::floor(*rtl::tryTextToDate(text, row.settings()));
    if (date < first || date > last)
        row.reject(column, rejection::outsideRange(rtl::dateToText(first, row.settings()),
                                                   rtl::dateToText(last, row.settings())));
    // Whole days times 86400: 03.01.2001 is 2 days after the first, giving 172800.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(date - first) * kSecondsPerDay);
}

std::uint16_t minutes(const DataRow& row, int column) {
    const QString text = row.CellText(column);
    // A text that passes IsTimeText but yields no minutes is refused too.
    const auto value = IsTimeText(text, row.settings()) ? TimeTextToMinutes(text) : std::nullopt;
    if (!value)
        row.reject(column,
                   QStringLiteral("не час у форматі ГГ%1ХХ").arg(row.settings().timeSeparator));
    return *value;
}

} // namespace

void convertDiscountRow(const DataRow& row, std::vector<std::uint8_t>& record) {
    const std::int32_t group = row.wholeNumber(Group, 0, kMaxDiscounts);
    // Group 0 is taken but noted. It is stored as group - 1, so 0 becomes the byte 255, the low
    // byte of -1.
    if (group == 0)
        row.note(Group, rejection::kNumberZero);
    LowBytes(record, group - 1, 1);
    // The bound is tested on the full four-decimal value. The bound's text is 9999 at 2 decimals,
    // shown as 99.99.
    const rtl::Currency percent = row.fixedPoint(Percent);
    if (percent > kMaxPercent || percent < 0)
        row.reject(Percent, rejection::outsideRange(
                                QStringLiteral("0"),
                                rejection::scaledNumber(kMaxPercent / 100, 2,
                                                        row.settings().decimalSeparator)));
    // Written again through scaledFixedPoint: 12.345 becomes 1234, and the cut digit is noted.
    LowBytes(record, row.scaledFixedPoint(Percent, 2), 2); // hundredths of a percent
    LowBytes(record, cardNumber(row, MinCard), 8);
    LowBytes(record, cardNumber(row, MaxCard), 8);
    // A bit is set only for a value of exactly 1; other values are noted and leave it clear.
    std::uint8_t conditions = 0;
    if (row.flag(ByDate))
        conditions |= kByDateFlag;
    if (row.flag(ByTime))
        conditions |= kByTimeFlag;
    if (row.flag(ByDay))
        conditions |= kByDayFlag;
    record.push_back(conditions);
    LowBytes(record, dateSeconds(row, DateStart), 4);
    LowBytes(record, dateSeconds(row, DateEnd), 4);
    LowBytes(record, minutes(row, TimeStart), 2);
    LowBytes(record, minutes(row, TimeEnd), 2);
    std::uint8_t days = 0;
    // Bit 0 is Monday (DAY1) and bit 6 is Sunday (DAY7).
    for (int day = 0; day < 7; ++day)
        if (row.flag(Monday + day))
            days |= static_cast<std::uint8_t>(1 << day);
    record.push_back(days);
}

} // namespace goods
