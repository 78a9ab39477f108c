#pragma once

// The user's number, date and time conventions, read once from the locale the program starts
// under and passed explicitly to every conversion (tests build their own).

#include <QChar>
#include <QString>

class QLocale;

namespace rtl {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct FormatSettings {
    QChar decimalSeparator = u'.';
    // Numeric short date: the field order, the separator between fields and whether day and
    // month are written with two digits. Years are always written with four digits.
    DateOrder dateOrder = DateOrder::DayMonthYear;
    QChar dateSeparator = u'.';
    bool twoDigitDay = true;
    bool twoDigitMonth = true;
    // Separator the user's locale puts between hours and minutes; ":" is always accepted too.
    QChar timeSeparator = u':';
    // A year written with one or two digits is taken within 50 years before or after this one:
    // the current year when the settings are read.
    int referenceYear = currentYear();

    // The short date format as a pattern of d/dd, M/MM and yyyy, e.g. "dd.MM.yyyy".
    QString shortDateFormat() const;
    // Day, month and year texts in the format's order, joined by its separator.
    QString arrangeDate(const QString& day, const QString& month, const QString& year) const;

    static FormatSettings fromLocale(const QLocale& locale);
    // Numbers from one locale, dates and times from another (LC_NUMERIC and LC_TIME may differ).
    static FormatSettings fromLocales(const QLocale& numbers, const QLocale& dates);
    // The locale variables by name, as the C library ranks them: LC_ALL over LC_NUMERIC (numbers)
    // and LC_TIME (dates and times), which are over LANG; none set: the system's settings. Works
    // where the C library has no such locale installed.
    struct LocaleVariables {
        QString all;
        QString numeric;
        QString time;
        QString lang;
    };
    static FormatSettings fromVariables(const LocaleVariables& variables);
    // fromVariables with the process's environment.
    static FormatSettings fromEnvironment();
    // Explicit settings, as tests need them: a separator and a pattern such as "dd.MM.yyyy".
    static FormatSettings make(QChar decimalSeparator, const QString& shortDateFormat);

private:
    static int currentYear();
};

} // namespace rtl
