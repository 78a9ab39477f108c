/*
 * Derives FormatSettings from Qt locales or from the locale variables. The decimal point comes
 * from the numeric locale, the date order, separator and digit widths from scanning the date
 * locale's short date pattern, and the time separator from its short time pattern. arrangeDate is
 * the one place that orders the three date fields, for both the pattern and date text.
 */
#include "rtl/format_settings.h"

#include <QDate>
#include <QLocale>

namespace rtl {
namespace {

// Reads a Qt date pattern such as "dd.MM.yy", "M/d/yy" or "yyyy. MM. dd.". A pattern that is not
// three numeric fields (the C locale's "d MMM yyyy") leaves the defaults, day.month.year.
void applyDatePattern(FormatSettings& settings, const QString& pattern) {
    QString order;
    QChar separator;
    bool twoDigitDay = true;
    bool twoDigitMonth = true;
    // Scans runs of equal characters: "dd.MM.yy" gives dd, ".", MM, "." and yy.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == u'd' || c == u'M' || c == u'y') {
            // Three or more d or M mean day or month names, and a repeated field is no numeric
            // date; both keep the defaults. Year runs of any length pass.
            if ((c == u'd' && run > 2) || (c == u'M' && run > 2) || order.contains(c))
                return;
            if (c == u'd')
                twoDigitDay = run == 2;
            if (c == u'M')
                twoDigitMonth = run == 2;
            order += c;
        } else if (c == u'\'' || c.isLetter()) {
            return;
        } else if (separator.isNull() && !c.isSpace() && !order.isEmpty()) {
            separator = c;
        }
        i += run;
    }
    if (separator.isNull())
        return;
    // Only a complete order of all three fields is taken; the settings are changed only after it,
    // all together.
    if (order == u"dMy")
        settings.dateOrder = DateOrder::DayMonthYear;
    else if (order == u"Mdy")
        settings.dateOrder = DateOrder::MonthDayYear;
    else if (order == u"yMd")
        settings.dateOrder = DateOrder::YearMonthDay;
    else
        return;
    settings.dateSeparator = separator;
    settings.twoDigitDay = twoDigitDay;
    settings.twoDigitMonth = twoDigitMonth;
}

// "uk_UA.UTF-8@euro" -> "uk_UA": QLocale takes the language and territory only.
QString localeName(const QString& variable) {
    QString name = variable;
    name.truncate(name.indexOf(u'@') < 0 ? name.size() : name.indexOf(u'@'));
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    // The POSIX name is passed to QLocale as "C".
    return name == u"POSIX" ? QStringLiteral("C") : name;
}

// The first character that is neither a letter nor a blank: "HH:mm" gives ":", "H.mm" gives "."; a
// pattern with none gives ":".
QChar timeSeparatorOf(const QString& pattern) {
    for (const QChar c : pattern)
        if (!c.isLetter() && !c.isSpace())
            return c;
    return u':';
}

} // namespace

QString FormatSettings::shortDateFormat() const {
    return arrangeDate(twoDigitDay ? QStringLiteral("dd") : QStringLiteral("d"),
                       twoDigitMonth ? QStringLiteral("MM") : QStringLiteral("M"),
                       QStringLiteral("yyyy"));
}

QString FormatSettings::arrangeDate(const QString& day, const QString& month,
                                    const QString& year) const {
    switch (dateOrder) {
    case DateOrder::MonthDayYear:
        return month + dateSeparator + day + dateSeparator + year;
    case DateOrder::YearMonthDay:
        return year + dateSeparator + month + dateSeparator + day;
    case DateOrder::DayMonthYear:
        break;
    }
    return day + dateSeparator + month + dateSeparator + year;
}

int FormatSettings::currentYear() {
    return QDate::currentDate().year();
}

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    return fromLocales(locale, locale);
}

FormatSettings FormatSettings::fromLocales(const QLocale& numbers, const QLocale& dates) {
    FormatSettings settings;
    const QString point = numbers.decimalPoint();
    // A decimal point of more than one character falls back to ".".
    settings.decimalSeparator = point.size() == 1 ? point[0] : QChar(u'.');
    applyDatePattern(settings, dates.dateFormat(QLocale::ShortFormat));
    settings.timeSeparator = timeSeparatorOf(dates.timeFormat(QLocale::ShortFormat));
    return settings;
}

FormatSettings FormatSettings::fromVariables(const LocaleVariables& variables) {
    const auto localeOf = [&](const QString& category) {
        // LC_ALL wins over the category variable, which wins over LANG; empty variables are
        // skipped.
        for (const QString& name : {variables.all, category, variables.lang})
            if (!name.isEmpty())
                return QLocale(localeName(name));
        // Where no variable says (Windows), the system's own settings.
        return QLocale::system();
    };
    return fromLocales(localeOf(variables.numeric), localeOf(variables.time));
}

FormatSettings FormatSettings::fromEnvironment() {
    return fromVariables({qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_NUMERIC"),
                          qEnvironmentVariable("LC_TIME"), qEnvironmentVariable("LANG")});
}

// The time separator and reference year keep their defaults here; a pattern that is not a numeric
// date keeps the default date fields.
FormatSettings FormatSettings::make(QChar decimalSeparator, const QString& shortDateFormat) {
    FormatSettings settings;
    settings.decimalSeparator = decimalSeparator;
    applyDatePattern(settings, shortDateFormat);
    return settings;
}

} // namespace rtl
