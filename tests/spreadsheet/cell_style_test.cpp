// Which number formats read as dates, times and percents: format codes as spreadsheets write
// them, and the text a number in such a format reads as.

#include "spreadsheet/cell_display_text.h"
#include "spreadsheet/cell_style.h"

#include <gtest/gtest.h>

namespace {

using spreadsheet::NumberKind;

// Checks classifyFormatCode on format codes as real spreadsheets write them and
// classifyBuiltinFormat on a few built-in format numbers, then checks how cellDisplayText renders
// numbers whose style carries a percent, scientific or era-date code. Quoted text, backslash
// escapes and bracketed locale or colour prefixes must not turn a code into a date or a percent,
// while bracketed elapsed units such as [h] and [mm] give Duration.
TEST(NumberFormats, DatesAndTimesAmongFormatCodes) {
    // Among the look-alikes, E+0 and e-0 are exponents, not era years, "general" in lower case is
    // still General, and a B1 inside quotes is literal text.
    const struct {
        const char* code;
        NumberKind kind;
    } cases[] = {
        {"General", NumberKind::General},
        {"0.00", NumberKind::General},
        {"0.00E+00", NumberKind::General},
        {"@", NumberKind::General},
        {"\"£\"#,##0.00;[Red]\\-\"£\"#,##0.00", NumberKind::General},
        {"_-* #,##0.00\\ \"грн\"_-;\\-* #,##0.00\\ \"грн\"_-", NumberKind::General},
        {"\"Yes\";\"Yes\";\"No\"", NumberKind::General},
        {"0 \"днів\"", NumberKind::General},
        {"DD.MM.YYYY", NumberKind::Date},
        {"yyyy\\-mm\\-dd", NumberKind::Date},
        {"[$-809]dd\\ mmmm\\ yyyy;@", NumberKind::Date},
        {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", NumberKind::Date},
        {"[Red]d/m/yy", NumberKind::Date},
        {"mmm-yy", NumberKind::Date},
        {"d/m/yyyy h:mm", NumberKind::Date},
        {"h:mm", NumberKind::Time},
        {"HH:MM:SS", NumberKind::Time},
        {"mm:ss", NumberKind::Time},
        {"h:mm AM/PM", NumberKind::Time},
        {"[h]:mm:ss", NumberKind::Duration},
        {"[mm]:ss", NumberKind::Duration},
        // East Asian era years and Buddhist years; their look-alikes are not dates.
        {"[$-411]ge.m.d", NumberKind::Date},
        {"[$-411]e\"年\"m\"月\"d\"日\"", NumberKind::Date},
        {"[$-41E]B1dd/mm/yyyy", NumberKind::Date},
        {"B2yyyy-mm-dd", NumberKind::Date},
        {"[$-411]e", NumberKind::Date},
        {"0.0E+0", NumberKind::General},
        {"##0.0e-0", NumberKind::General},
        {"general", NumberKind::General},
        {"0.00\"B1\"", NumberKind::General},
        // A "%" outside quotes and brackets scales the number; a quoted or escaped one does not.
        {"0.0%", NumberKind::Percent},
        {"#,##0.00 %;[Red]-#,##0.00 %", NumberKind::Percent},
        {"0\"%\"", NumberKind::General},
        {"0\\%", NumberKind::General},
        {"[$%-422]0", NumberKind::General},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheet::classifyFormatCode(QString::fromUtf8(c.code)), c.kind) << c.code;

    // Built-in numbers have no code to read, so they are checked by number alone.
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(14), NumberKind::Date);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(22), NumberKind::Date);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(20), NumberKind::Time);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(46), NumberKind::Duration);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(2), NumberKind::General);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(57), NumberKind::Date);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(9), NumberKind::Percent);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(10), NumberKind::Percent);
}

TEST(NumberFormats, PercentsReadAsTheNumberSeenAndEraDatesAsDates) {
    spreadsheet::WorkbookData workbook;
    // Registers the code as a new format, then a style whose first field is 0 and whose format is
    // that one; the returned style index goes into the cell.
    const auto styleOf = [&](const char* code) {
        return workbook.styles.addStyle(
            {0, workbook.styles.addFormatCode(QString::fromUtf8(code))});
    };
    const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    // Percents read as the number multiplied by 100 without the sign, so 0.055 reads 5,5 and
    // -0.125 reads -12,5; the scientific code keeps 0,055; serials 45292 and 45292.75 in era or
    // Buddhist codes read as 01.01.2024 in the settings' pattern, with the time of day dropped.
    const struct {
        std::uint16_t style;
        double value;
        const char* text;
    } cases[] = {
        {styleOf("0.0%"), 0.055, "5,5"},
        {styleOf("0%"), 0.2, "20"},          // built-in 9
        {styleOf("0.00%"), -0.125, "-12,5"}, // built-in 10
        {styleOf("0.00E+00"), 0.055, "0,055"},
        {styleOf("[$-411]ge.m.d"), 45292, "01.01.2024"},
        {styleOf("B1dd/mm/yyyy"), 45292.75, "01.01.2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheet::cellDisplayText(
                      workbook, spreadsheet::Cell::number(0, c.style, c.value), comma)
                      .toStdString(),
                  c.text)
            << c.text;
}

} // namespace
