#include "rtl/format_settings.h"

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
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == u'd' || c == u'M' || c == u'y') {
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

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings settings;
    const QString point = locale.decimalPoint();
    settings.decimalSeparator = point.size() == 1 ? point[0] : QChar(u'.');
    applyDatePattern(settings, locale.dateFormat(QLocale::ShortFormat));
    settings.timeSeparator = timeSeparatorOf(locale.timeFormat(QLocale::ShortFormat));
    return settings;
}

FormatSettings FormatSettings::fromEnvironment() {
    // QLocale::system() answers number questions from LC_NUMERIC and date and time questions
    // from LC_TIME (LC_ALL and LANG as fallbacks), which is what we want.
    return fromLocale(QLocale::system());
}

FormatSettings FormatSettings::make(QChar decimalSeparator, const QString& shortDateFormat) {
    FormatSettings settings;
    settings.decimalSeparator = decimalSeparator;
    applyDatePattern(settings, shortDateFormat);
    return settings;
}

} // namespace rtl
