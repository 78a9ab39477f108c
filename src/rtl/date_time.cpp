/*
 * Converts between the run time's date-time value and calendar dates, short-date text, time-of-day
 * text and spreadsheet serial days. Dates go through QDate's Julian day numbers, shifted by the
 * Julian day of the epoch. Text parsing splits on the settings' separators, and the date parser
 * relies on encodeDate to check the day and month. The try functions return no value on bad input;
 * the textTo functions turn that into a ConversionError quoting the text.
 */
#include "rtl/date_time.h"

#include "rtl/errors.h"

#include <QDate>
#include <array>
#include <cmath>

namespace rtl {
namespace {

// With it, encodeDate(1899, 12, 30) is 0 and 01.01.1900, Julian day 2415021, is 2.
constexpr std::int64_t kJulianDayOfEpoch = 2415019; // 30.12.1899

// Accepts one to four ASCII digits with blanks around them, so the value stays at most 9999 and
// cannot overflow; signs and inner blanks fail.
std::optional<int> parseField(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

int widenTwoDigitYear(int year, int referenceYear) {
    // Within 50 years of the reference: with 2026, 76..99 are 1976..1999 and 00..75 are
    // 2000..2075.
    const int earliest = referenceYear - 50;
    // Worked: year 5 with reference 2026 gives earliest 1976, then 1905, which is below 1976 and
    // so becomes 2005; year 80 gives 1980 and stays.
    int widened = year + earliest / 100 * 100;
    if (widened < earliest)
        widened += 100;
    return widened;
}

QString twoDigits(std::int64_t value) {
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

std::optional<TDateTime> encodeDate(int year, int month, int day) {
    const QDate date(year, month, day);
    // QDate also accepts years outside 1..9999, which are refused here.
    if (!date.isValid() || year < 1 || year > 9999)
        return std::nullopt;
    return static_cast<TDateTime>(date.toJulianDay() - kJulianDayOfEpoch);
}

CivilDate decodeDate(TDateTime value) {
    // The floor rather than truncation keeps values before the epoch on their own day: -0.25 gives
    // day -1, 29.12.1899.
    const QDate date =
        QDate::fromJulianDay(static_cast<qint64>(std::floor(value)) + kJulianDayOfEpoch);
    return {date.year(), date.month(), date.day()};
}

QString dateToText(const CivilDate& date, const FormatSettings& settings) {
    const QString day = settings.twoDigitDay ? twoDigits(date.day) : QString::number(date.day);
    const QString month =
        settings.twoDigitMonth ? twoDigits(date.month) : QString::number(date.month);
    // Years below 1000 are padded, so 99 is written "0099".
    return settings.arrangeDate(day, month, QString::number(date.year).rightJustified(4, u'0'));
}

QString dateToText(TDateTime value, const FormatSettings& settings) {
    return dateToText(decodeDate(value), settings);
}

std::optional<TDateTime> tryTextToDate(QStringView text, const FormatSettings& settings) {
    std::array<QStringView, 3> parts;
    qsizetype count = 0;
    qsizetype start = 0;
    // The loop runs to i == size so that the last field is closed without a trailing separator;
    // "12.03.2021" gives "12", "03" and "2021".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != settings.dateSeparator)
            continue;
        const QStringView part = text.mid(start, i - start);
        start = i + 1;
        if (count == 3) {
            // Only a separator at the very end may follow the year ("2021. 03. 15.").
            if (!part.trimmed().isEmpty() || i < text.size())
                return std::nullopt;
            break;
        }
        parts[static_cast<std::size_t>(count++)] = part;
    }
    // Fewer than three fields, as in "12.03", fail.
    if (count != 3)
        return std::nullopt;
    std::size_t dayIndex = 0, monthIndex = 1, yearIndex = 2;
    if (settings.dateOrder == DateOrder::MonthDayYear) {
        monthIndex = 0;
        dayIndex = 1;
    } else if (settings.dateOrder == DateOrder::YearMonthDay) {
        yearIndex = 0;
        monthIndex = 1;
        dayIndex = 2;
    }
    const auto day = parseField(parts[dayIndex]);
    const auto month = parseField(parts[monthIndex]);
    auto year = parseField(parts[yearIndex]);
    if (!day || !month || !year)
        return std::nullopt;
    // The width of the written year decides, not its value: "21" becomes 2021 with reference 2026,
    // while "0021" stays year 21.
    if (parts[yearIndex].trimmed().size() <= 2)
        year = widenTwoDigitYear(*year, settings.referenceYear);
    return encodeDate(*year, *month, *day);
}

TDateTime textToDate(QStringView text, const FormatSettings& settings) {
    if (const auto value = tryTextToDate(text, settings))
        return *value;
    throw ConversionError(QStringLiteral("\"%1\" не є правильною датою").arg(text));
}

std::optional<TDateTime> tryTextToTime(QStringView text, const FormatSettings& settings) {
    QStringView rest = text.trimmed();
    // The suffix is matched in any letter case and removed before the numbers are read.
    int meridiem = 0; // 1 AM, 2 PM
    if (rest.endsWith(u"AM", Qt::CaseInsensitive) || rest.endsWith(u"PM", Qt::CaseInsensitive)) {
        meridiem = rest.endsWith(u"AM", Qt::CaseInsensitive) ? 1 : 2;
        rest = rest.chopped(2).trimmed();
    }
    const auto isSeparator = [&](QChar c) {
        return c == u':' || c == settings.timeSeparator;
    };
    std::array<int, 3> parts{0, 0, 0};
    int count = 0;
    int milliseconds = 0;
    qsizetype i = 0;
    while (true) {
        const qsizetype start = i;
        int value = 0;
        // A field takes at most four digits; a fifth digit is then neither a separator nor a
        // fraction mark and fails below.
        while (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9' && i - start < 4)
            value = value * 10 + (rest[i++].unicode() - u'0');
        if (i == start)
            return std::nullopt;
        parts[static_cast<std::size_t>(count++)] = value;
        if (i == rest.size())
            break;
        // Only the third field may carry a fraction. The scale runs 100, 10, 1, then 0, so digits
        // past milliseconds add nothing: "12:30:05.25" gives 250 ms.
        if (count == 3 && (rest[i] == u'.' || rest[i] == settings.decimalSeparator)) {
            ++i;
            int scale = 100;
            const qsizetype fractionStart = i;
            for (; i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9'; ++i, scale /= 10)
                milliseconds += (rest[i].unicode() - u'0') * scale;
            if (i == fractionStart || i != rest.size())
                return std::nullopt;
            break;
        }
        if (count == 3 || !isSeparator(rest[i]))
            return std::nullopt;
        ++i;
    }
    // A lone number needs AM or PM: "7 PM" is accepted, "7" is not.
    if (count < 2 && meridiem == 0)
        return std::nullopt;
    int hours = parts[0];
    if (meridiem != 0) {
        if (hours < 1 || hours > 12)
            return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
        hours = hours % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (hours > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    const double seconds = hours * 3600.0 + parts[1] * 60.0 + parts[2] + milliseconds / 1000.0;
    // Worked: 18:00 gives 64800 / 86400 = 0.75.
    return seconds / 86400.0;
}

TDateTime textToTime(QStringView text, const FormatSettings& settings) {
    if (const auto value = tryTextToTime(text, settings))
        return *value;
    throw ConversionError(QStringLiteral("\"%1\" не є правильним часом").arg(text));
}

QString secondsToTimeText(std::int64_t seconds) {
    // Hours are not wrapped: 90000 seconds give "25:00:00".
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' +
           twoDigits(seconds % 60);
}

QString timeToText(TDateTime value) {
    // Rounding can reach 86400 for a fraction just below a whole day; the modulo below turns that
    // into "00:00:00".
    const auto seconds =
        static_cast<std::int64_t>(std::llround((value - std::floor(value)) * 86400));
    return secondsToTimeText(seconds % 86400);
}

std::optional<CivilDate> spreadsheetSerialToDate(std::int64_t serialDays, bool system1904) {
    constexpr std::int64_t kLastSerial = 2958465; // 31.12.9999 in the 1900 system
    std::int64_t days = serialDays;
    if (system1904) {
        if (days < 0)
            return std::nullopt;
        // 1462 days from 30.12.1899 fall on 01.01.1904, so serial 0 is that date.
        days += 1462;
    } else if (days == 60) {
        // QDate has no 29.02.1900, so this serial is answered without decoding.
        return CivilDate{1900, 2, 29};
    } else if (days < 60) {
        // Before the phantom leap day, serials count from 31.12.1899.
        if (days < 1)
            return std::nullopt;
        // Serials 1 to 59 run one day behind the date-time value (serial 1 becomes day 2,
        // 01.01.1900). From serial 61 on they match: 61 is 01.03.1900.
        ++days;
    }
    // The limit applies after the shift, so in the 1904 system the highest serial accepted is
    // 2958465 - 1462.
    if (days > kLastSerial)
        return std::nullopt;
    return decodeDate(static_cast<TDateTime>(days));
}

} // namespace rtl
