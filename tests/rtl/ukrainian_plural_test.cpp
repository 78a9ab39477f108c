// Counted nouns take the form Ukrainian gives the count, the teens included.

#include "rtl/ukrainian_plural.h"

#include <gtest/gtest.h>

namespace {

// counted joins the count with one of three forms. 1, 21, 101 and -1 take the first, 2, 4 and 22
// the second, and 0, 5, 11 to 14, 111 and 75000 the third.
TEST(UkrainianPlural, TheCountChoosesTheForm) {
    const struct {
        long long count;
        const char* expected;
    } cases[] = {{0, "0 товарів"},         {1, "1 товар"},     {2, "2 товари"},
                 {4, "4 товари"},          {5, "5 товарів"},   {11, "11 товарів"},
                 {12, "12 товарів"},       {14, "14 товарів"}, {21, "21 товар"},
                 {22, "22 товари"},        {101, "101 товар"}, {111, "111 товарів"},
                 {75000, "75000 товарів"}, {-1, "-1 товар"}};
    for (const auto& item : cases)
        EXPECT_EQ(rtl::counted(item.count, QStringLiteral("товар"), QStringLiteral("товари"),
                               QStringLiteral("товарів")),
                  QString::fromUtf8(item.expected))
            << item.count;
}

} // namespace
