/*
 * Checks that FormatSettings takes its decimal separator, short date format and time separator
 * from a QLocale, and from locale variables. Among the variables, LC_ALL overrides LC_NUMERIC and
 * LC_TIME, and each of those overrides LANG for its own category.
 */
#include "rtl/format_settings.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(FormatSettings, FromLocalesByName) {
    const struct {
        const char* locale;
        char16_t decimal;
        const char* shortDate;
    } cases[] = {
        {"uk_UA", u',', "dd.MM.yyyy"},
        {"en_US", u'.', "M/d/yyyy"},
        {"de_DE", u',', "dd.MM.yyyy"},
        {"en_GB", u'.', "dd/MM/yyyy"},
        {"hu_HU", u',', "yyyy.MM.dd"},
        {"fi_FI", u',', "d.M.yyyy"},
        // The C locale names its months; we fall back to day.month.year.
        {"C", u'.', "dd.MM.yyyy"},
    };
    for (const auto& c : cases) {
        const auto settings =
            rtl::FormatSettings::fromLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(settings.decimalSeparator, QChar(c.decimal)) << c.locale;
        EXPECT_EQ(settings.shortDateFormat().toStdString(), c.shortDate) << c.locale;
    }
    EXPECT_EQ(rtl::FormatSettings::fromLocale(QLocale(QStringLiteral("fi_FI"))).timeSeparator,
              QChar(u'.'));
}

TEST(FormatSettings, LcAllOverLcNumericAndLcTimeOverLang) {
    using Variables = rtl::FormatSettings::LocaleVariables;
    struct Case {
        Variables variables;
        char16_t decimal;
        const char* shortDate;
    };
    // Fields run all, numeric, time, lang. In case two, LC_NUMERIC en_US sets the point while the
    // date still follows LANG uk_UA. In case four, LC_ALL de_DE wins over both en_US values.
    const Case cases[] = {
        {{{}, {}, {}, "uk_UA.UTF-8"}, u',', "dd.MM.yyyy"},
        {{{}, "en_US.UTF-8", {}, "uk_UA.UTF-8"}, u'.', "dd.MM.yyyy"},
        {{{}, {}, "en_US.UTF-8", "uk_UA.UTF-8"}, u',', "M/d/yyyy"},
        {{"de_DE.UTF-8@euro", "en_US.UTF-8", "en_US.UTF-8", "uk_UA.UTF-8"}, u',', "dd.MM.yyyy"},
        {{"C", {}, {}, "uk_UA.UTF-8"}, u'.', "dd.MM.yyyy"},
        {{"POSIX", {}, {}, {}}, u'.', "dd.MM.yyyy"},
    };
    for (const Case& c : cases) {
        const auto settings = rtl::FormatSettings::fromVariables(c.variables);
        const std::string names = (c.variables.all + "|" + c.variables.numeric + "|" +
                                   c.variables.time + "|" + c.variables.lang)
                                      .toStdString();
        EXPECT_EQ(settings.decimalSeparator, QChar(c.decimal)) << names;
        EXPECT_EQ(settings.shortDateFormat().toStdString(), c.shortDate) << names;
    }
}

} // namespace
