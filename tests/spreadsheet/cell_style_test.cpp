// Which number formats read as dates and times: format codes as spreadsheets write them.

#include "spreadsheet/cell_style.h"

#include <gtest/gtest.h>

namespace {

using spreadsheet::NumberKind;

TEST(NumberFormats, DatesAndTimesAmongFormatCodes) {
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheet::classifyFormatCode(QString::fromUtf8(c.code)), c.kind) << c.code;

    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(14), NumberKind::Date);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(22), NumberKind::Date);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(20), NumberKind::Time);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(46), NumberKind::Duration);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(2), NumberKind::General);
    EXPECT_EQ(spreadsheet::classifyBuiltinFormat(57), NumberKind::Date);
}

} // namespace
