// A text table's totals: exact and rounded to two decimals against totals worked out by hand,
// over the visible records only, by field and by name, and totals that leave 64 bits.

#include "query_table_helpers.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using test::appendRow;

// AMOUNT float, QTY integer, NOTE a text field that holds numbers.
std::unique_ptr<txt::TTextTable> amounts(const QStringList& values, const QStringList& qty = {}) {
    auto table = test::openTable(QStringLiteral("NAME;AMOUNT;QTY;NOTE;"), QStringLiteral("SFIS"));
    table->SetIndexFieldNames(QString());
    table->SetNoFillEmpty(true);
    for (int i = 0; i < values.size(); ++i)
        appendRow(*table, {QStringLiteral("r%1").arg(i + 1), values[i], qty.value(i), "5"});
    return table;
}

TEST(TextTableSums, TotalExactlyOrRoundedToTwoDecimals) {
    struct Case {
        const char* what;
        QStringList values;
        rtl::Currency exact;
        // None: rounding refuses a value that is no number.
        std::optional<rtl::Currency> rounded;
    };
    // Totals are kept in ten-thousandths, so 7 gives 70000. The exact total keeps four decimals,
    // so 1,00005 counts 10000 and 0,00015 counts 2. RecalcR2 rounds each value to two decimals
    // before adding, so 0,00015 gives 0.
    const Case cases[] = {
        // 1.005 and 2.005 lie just below their halves as binary numbers.
        {"halves that are not", {"1,005", "2,005"}, 30100, 30000},
        {"halves to even", {"0,125", "0,375", "-1,235"}, 1250 + 3750 - 12350, 1200 + 3800 - 12400},
        {"four decimals, halves to even",
         {"1,00005", "0,00015", "2,00004"},
         10000 + 2 + 20000,
         10000 + 0 + 20000},
        {"empty cells and texts that are no number are passed over", {"", "7", "x"}, 70000, {}},
        {"barcodes",
         {"4820000000012", "4820000000029"},
         9640000000041 * 10000,
         9640000000041 * 10000},
    };
    for (const Case& c : cases) {
        auto table = amounts(c.values);
        table->Recalcall();
        EXPECT_EQ(table->SumField(1), c.exact) << c.what;
        EXPECT_EQ(table->SumFieldByName(QStringLiteral("amount")), c.exact) << c.what;
        // RecalcR2 fails on x with a ConversionError, yet the exact totals stay and the controls
        // are enabled again.
        if (!c.rounded) {
            EXPECT_THROW(table->RecalcR2(), rtl::ConversionError) << c.what;
            EXPECT_EQ(table->SumField(1), c.exact) << c.what << ": totals kept";
            EXPECT_FALSE(table->ControlsDisabled()) << c.what << ": the controls are back";
        } else {
            table->RecalcR2();
            EXPECT_EQ(table->SumField(1), *c.rounded) << c.what;
        }
    }
}

TEST(TextTableSums, TotalOnlyNumericFieldsAndKnowThemByName) {
    auto table = amounts({"1,5", "2"}, {"3", ""});
    table->Recalcall();
    // QTY 3 plus an empty cell totals 30000.
    EXPECT_EQ(table->SumField(2), 30000) << "an integer field";
    EXPECT_EQ(table->SumField(3), 0) << "a text field is never totalled";
    EXPECT_EQ(table->SumArray(3), 0);
    // SetSumArray stores a value for the text field, but SumField still reports 0 for it, as it
    // does for the indexes -1 and 4 outside the fields.
    table->SetSumArray(3, 123);
    EXPECT_EQ(table->SumArray(3), 123);
    EXPECT_EQ(table->SumField(3), 0);
    EXPECT_EQ(table->SumField(-1), 0);
    EXPECT_EQ(table->SumField(4), 0);

    EXPECT_EQ(table->SumFieldByName(QStringLiteral("Qty")), 30000);
    // SumFieldByName throws for an unknown name, whereas Recalcfield returns 0 for one.
    try {
        table->SumFieldByName(QStringLiteral("nosuch"));
        ADD_FAILURE() << "an unknown name";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral(" Не верное имя поля \"NOSUCH\" в компоненте T"));
    }

    // Recalcfield returns a fresh total: 1,5 + 2 = 3,5, held as 35000.
    EXPECT_EQ(table->Recalcfield(QStringLiteral("amount")), 35000);
    EXPECT_EQ(table->Recalcfield(QStringLiteral("NOTE")), 0);
    EXPECT_EQ(table->Recalcfield(QStringLiteral("NOSUCH")), 0);
}

TEST(TextTableSums, CoverTheVisibleRecordsAndLeaveTheCursorWhereItIs) {
    auto table = test::queryTable();
    // Recalcall goes over the records yet leaves the cursor on record 4.
    table->SetRecNo(4);
    table->Recalcall();
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("PRICE")), (125 + 389 + 2500 + 150 - 50) * 1000);
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("GROUP")), 90000);

    table->SetFilter(QStringLiteral("GROUP = 2"));
    table->SetFiltered(true);
    // Recalcfield totals only the filtered records and returns that total without touching the
    // stored totals.
    EXPECT_EQ(table->Recalcfield(QStringLiteral("PRICE")), (389 - 50) * 1000);
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("PRICE")), (125 + 389 + 2500 + 150 - 50) * 1000)
        << "stored totals change only when recalculated";
    table->Recalcall();
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("PRICE")), (389 - 50) * 1000);
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("BALANCE")), 30000);

    table->SetIndexFieldNames(QStringLiteral("N"));
    table->SetRange(test::key(std::int32_t{3}), test::key(std::int32_t{5}));
    // The range N 3 to 5 within the GROUP = 2 filter leaves only the record priced -50.
    EXPECT_EQ(table->Recalcfield(QStringLiteral("PRICE")), -50000);

    // With AutoSum, switching the filter on totals what it shows.
    table->CancelRange();
    table->SetAutoSum(true);
    // With AutoSum, setting a new filter text while already filtered totals the ACTIVE records.
    table->SetFilter(QStringLiteral("ACTIVE"));
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("BALANCE")), 155000);
    // Switching the filter off and on again totals once more, giving PRICE 125 + 2500 - 50.
    table->SetFiltered(false);
    table->SetFiltered(true);
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("PRICE")), (125 + 2500 - 50) * 1000);
}

TEST(TextTableSums, ATotalBeyond64BitsIsAnErrorNamingTheField) {
    // Each list totals beyond ±922337203685477,5807: two values of 9e14 give 1.8e15, and 1E20
    // alone is larger still.
    const QStringList cases[] = {
        {"900000000000000", "900000000000000"},
        {"-900000000000000", "-900000000000000"},
        {"1E20"},
    };
    for (const QStringList& values : cases) {
        auto table = amounts(values);
        // The preset 42 shows whether a failed total left the stored totals untouched.
        table->SetSumArray(1, 42);
        for (const auto recalculate : {&txt::TTextTable::Recalcall, &txt::TTextTable::RecalcR2}) {
            try {
                ((*table).*recalculate)();
                ADD_FAILURE() << values.join(u' ').toStdString();
            } catch (const rtl::DatabaseError& error) {
                EXPECT_EQ(error.message(),
                          QStringLiteral("Сума поля AMOUNT таблиці T виходить за межі 64-бітового "
                                         "числа (±922337203685477,5807)"));
            }
            EXPECT_EQ(table->SumField(1), 42) << "the totals stay as they were";
        }
        EXPECT_THROW(table->Recalcfield(QStringLiteral("AMOUNT")), rtl::DatabaseError);
    }
    // Up to the edge of the range the total is exact.
    auto table = amounts({"900000000000000", "22337203685477,5807"});
    table->Recalcall();
    EXPECT_EQ(table->SumField(1), std::numeric_limits<rtl::Currency>::max());
}

} // namespace
