// Column letters as the sheet headers show them.

#include "spreadsheet/column_name.h"

#include <gtest/gtest.h>

// Checks that columnName rolls letters over like spreadsheet headers, from A for column 0 through
// XFD for 16383, and that a negative column gives an empty name.
TEST(ColumnName, LettersRollOverLikeASpreadsheet) {
    const struct {
        int column;
        const char16_t* name;
    } cases[] = {
        {0, u"A"},   {25, u"Z"},   {26, u"AA"},  {27, u"AB"},   {51, u"AZ"},
        {52, u"BA"}, {255, u"IV"}, {701, u"ZZ"}, {702, u"AAA"}, {16'383, u"XFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spreadsheet::columnName(c.column), QString::fromUtf16(c.name)) << c.column;
    EXPECT_TRUE(spreadsheet::columnName(-1).isEmpty());
}
