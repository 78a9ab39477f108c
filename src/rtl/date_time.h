#pragma once

// Dates and times of day: the run time's date-time value, its text forms in the user's short
// date format, and the serial day numbers of spreadsheets.

#include "rtl/format_settings.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace rtl {

// Days since 30.12.1899; the fraction is the time of day.
using TDateTime = double;

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

std::optional<TDateTime> encodeDate(int year, int month, int day);
// The calendar day of a date-time (its whole days; times never move it back a day).
CivilDate decodeDate(TDateTime value);

// Date text in the short date format: fields in the user's order and separator, years with four
// digits. Components are written as given, so that a spreadsheet's 29.02.1900 can be shown.
QString dateToText(const CivilDate& date, const FormatSettings& settings);
QString dateToText(TDateTime value, const FormatSettings& settings);

// Three numbers in the short date format's order, separated by its separator; blanks around the
// numbers are allowed. A year of one or two digits is taken within 50 years before or after the
// settings' reference year.
std::optional<TDateTime> tryTextToDate(QStringView text, const FormatSettings& settings);
TDateTime textToDate(QStringView text, const FormatSettings& settings);

// "h:m", "h:m:s" or "h:m:s.zzz", optionally followed by AM or PM; ":" or the locale's time
// separator. The result is the fraction of a day.
std::optional<TDateTime> tryTextToTime(QStringView text, const FormatSettings& settings);
TDateTime textToTime(QStringView text, const FormatSettings& settings);

// "hh:mm:ss" of a count of seconds; hours go past 23 for durations.
QString secondsToTimeText(std::int64_t seconds);
// "hh:mm:ss" of the time of day, rounded to the nearest second.
QString timeToText(TDateTime value);

// The calendar date of a spreadsheet serial day number. In the 1900 system serial 1 is
// 01.01.1900 and serial 60 the 29.02.1900 that spreadsheets keep for compatibility; in the 1904
// system serial 0 is 01.01.1904. No date for serials before the first day or after 31.12.9999.
std::optional<CivilDate> spreadsheetSerialToDate(std::int64_t serialDays, bool system1904);

} // namespace rtl
