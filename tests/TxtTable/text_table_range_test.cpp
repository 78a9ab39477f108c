// A text table's range on the index field: integer, float, date and text keys, with and without
// a filter, and what posting, deleting and reordering do to it.

#include "query_table_helpers.h"
#include "rtl/errors.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using test::key;
using test::walkedNumbers;

// One field V of the given type, the cells given, ordered by V; N numbers the records.
std::unique_ptr<txt::TTextTable> orderedTable(const QString& type, const QStringList& cells) {
    // Codes of 13 and 14 digits need a wider integer field than its default.
    auto table = test::openTable(QStringLiteral("N;V;"), "I" + type,
                                 type == u"I" ? QStringLiteral(";20;") : QString());
    // Rows go in with no order set, so each record's N matches its cell's place in cells. Ordering
    // by V comes afterwards: cells 7,1,5,3 get N 1 to 4 and then show as 1,3,5,7.
    table->SetIndexFieldNames(QString());
    for (int i = 0; i < cells.size(); ++i)
        test::appendRow(*table, {QString::number(i + 1), cells[i]});
    table->SetIndexFieldNames(QStringLiteral("V"));
    return table;
}

// Field 0 is N and field 1 is V, so this lists the V texts of the visible records in the current
// order.
QStringList shown(txt::TTextTable& table) {
    return test::column(table, 1);
}

// Both bounds are wrapped by key and applied in one SetRange call, unlike the separate StartRange,
// EndRange and ApplyRange steps the refusal test stages.
void setRange(txt::TTextTable& table, const txt::TVarRec& start, const txt::TVarRec& end) {
    table.SetRange(key(start), key(end));
}

// Worked texts case: texts compare as bytes, so lower-case a (0x61) sorts above B (0x42) and BA
// above B, which leaves A, AZ and B between A and B. In the codes case, 4820000123456 falls
// between its 12-digit start and 9999999999999, while 10000000000000 stays out.
TEST(TextTableRange, ShowsTheKeysBetweenItsBoundsOnEveryKindOfKey) {
    // Each case gives orderedTable its type letter and unordered cells, both bounds, and the V
    // texts the range should show in ascending order, empty when none.
    struct Case {
        const char* what;
        QString type;
        QStringList cells;
        txt::TVarRec start;
        txt::TVarRec end;
        QStringList shown;
    };
    // Bounds of another type are converted to the field's type. Text bounds use the comma as
    // decimal separator, so 1,5 to 2,5 keeps only 2. In the float end case, the single-precision
    // key 1.1 also lies above the bound 1.1, so only 1 is shown.
    const Case cases[] = {
        {"integers", "I", {"7", "1", "5", "3"}, std::int32_t{3}, std::int32_t{5}, {"3", "5"}},
        {"integers from texts",
         "I",
         {"7", "1", "5", "3"},
         QString("2"),
         QString("7"),
         {"3", "5", "7"}},
        {"integers from a currency value and a variant",
         "I",
         {"7", "1", "5", "3"},
         txt::TCurrencyKey{30000},
         QVariant(6.0),
         {"3", "5"}},
        {"a start above the end", "I", {"7", "1", "5", "3"}, std::int32_t{5}, std::int32_t{3}, {}},
        {"codes past 32 bits",
         "I",
         {"9999999999999", "482000012345", "4820000123456", "10000000000000", "7"},
         std::int64_t{482000012345},
         QString("9999999999999"),
         {"482000012345", "4820000123456", "9999999999999"}},
        // A fraction narrows the range to the whole numbers within it.
        {"integers between fractional bounds",
         "I",
         {"1", "2", "3", "-2", "-1"},
         static_cast<long double>(-1.5),
         QVariant(2.5),
         {"-1", "1", "2"}},
        {"integers between fractional texts in the user's form",
         "I",
         {"1", "2", "3"},
         QString("1,5"),
         QString("2,5"),
         {"2"}},
        {"floats, both ends included",
         "F",
         {"2,5", "1,5", "3", "2", "1,1"},
         static_cast<long double>(1.5),
         static_cast<long double>(2.5),
         {"1,5", "2", "2,5"}},
        // A single-precision key of 1.1 lies just above the bound 1.1.
        {"a float key at the start",
         "F",
         {"2", "1,5", "1,1"},
         static_cast<long double>(1.1),
         static_cast<long double>(1.5),
         {"1,1", "1,5"}},
        {"a float key at the end",
         "F",
         {"2", "1,5", "1,1", "1"},
         static_cast<long double>(1),
         static_cast<long double>(1.1),
         {"1"}},
        {"dates from date texts",
         "D",
         {"10.03.2024", "31.12.2023", "01.02.2024", "15.01.2024"},
         QString("01.01.2024"),
         QString("01.02.2024"),
         {"15.01.2024", "01.02.2024"}},
        // Texts compare byte by byte in code page 1251, letter case counting.
        {"texts",
         "S",
         {"BA", "a", "B", "AZ", "Б", "A"},
         QChar(u'A'),
         QChar(u'B'),
         {"A", "AZ", "B"}},
    };
    for (const Case& c : cases) {
        auto table = orderedTable(c.type, c.cells);
        setRange(*table, c.start, c.end);
        EXPECT_TRUE(table->RangeApplied()) << c.what;
        // RecordCount counts only the records inside the range, not all the cells.
        EXPECT_EQ(table->RecordCount(), c.shown.size()) << c.what;
        if (!c.shown.isEmpty()) {
            // Applying the range leaves the cursor on the range's last record, which is checked
            // before anything else moves the cursor.
            EXPECT_EQ(test::current(*table, 1), c.shown.last()) << c.what << ": on the last";
        }
        EXPECT_EQ(shown(*table), c.shown) << c.what;
        // Last must stop on the range's last key, not the table's. An empty range has no current
        // record, so both sides compare as empty texts.
        table->Last();
        EXPECT_EQ(table->IsEmpty() ? QString() : test::current(*table, 1),
                  c.shown.isEmpty() ? QString() : c.shown.last())
            << c.what;

        // Cancelling shows every cell again and puts the cursor on the first record, so Bof holds.
        table->CancelRange();
        EXPECT_FALSE(table->RangeApplied()) << c.what;
        EXPECT_EQ(table->RecordCount(), c.cells.size()) << c.what;
        EXPECT_TRUE(table->Bof()) << c.what << ": on the first record";
    }
}

TEST(TextTableRange, TogetherWithAFilterShowsAndCountsTheRecordsPassingBoth) {
    auto table = test::queryTable();
    table->SetIndexFieldNames(QStringLiteral("GROUP"));
    // Walking by GROUP visits records in key order, so the numbers are sorted before being
    // compared.
    const auto sorted = [&] {
        std::vector<int> numbers = walkedNumbers(*table);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    setRange(*table, std::int32_t{1}, std::int32_t{2});
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(sorted(), (std::vector<int>{1, 2, 3, 5}));

    // The filter narrows the range to records 2 and 3, and the count and the walk agree on them.
    table->SetFilter(QStringLiteral("PRICE > 20"));
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(sorted(), (std::vector<int>{2, 3}));

    // A range applied under a filter counts both too.
    setRange(*table, std::int32_t{2}, std::int32_t{3});
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(sorted(), (std::vector<int>{2}));

    table->CancelRange();
    EXPECT_EQ(table->RecordCount(), 2) << "the filter alone";
    // Range 1 to 1, with the filter then switched off, shows records 1 and 3, so those two are the
    // GROUP 1 records.
    setRange(*table, std::int32_t{1}, std::int32_t{1});
    table->SetFiltered(false);
    EXPECT_EQ(table->RecordCount(), 2) << "the range alone";
    EXPECT_EQ(sorted(), (std::vector<int>{1, 3}));
}

TEST(TextTableRange, IsRefusedWithoutAnIndexFieldOrWithABoundThatDoesNotConvert) {
    auto table = orderedTable("I", {"1", "2", "3"});
    table->SetIndexFieldNames(QString());
    // With no index field there is nothing to range on, so SetRange throws a DatabaseError whose
    // message names the table T.
    try {
        setRange(*table, std::int32_t{1}, std::int32_t{2});
        ADD_FAILURE() << "a range without an index field";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("Таблицю T не впорядковано за жодним полем")))
            << error.message().toStdString();
    }
    EXPECT_FALSE(table->RangeApplied());

    table->SetIndexFieldNames(QStringLiteral("V"));
    // The bounds are only stored here. Conversion to the integer field happens in ApplyRange,
    // whose message names the table, the field and the bound that failed.
    table->StartRange(key(QString("abc")));
    table->EndRange(key(std::int32_t{2}));
    try {
        table->ApplyRange();
        ADD_FAILURE() << "a bound that is no integer";
    } catch (const rtl::ConversionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Діапазон таблиці T за полем V не застосовано: "
                                                  "початок — \"abc\" не є правильним цілим "
                                                  "числом"));
    }
    // After the failure no range is applied and all three records still show.
    EXPECT_FALSE(table->RangeApplied());
    EXPECT_EQ(table->RecordCount(), 3);

    // A whole bound past 64 bits is told in the user's form of numbers.
    table->StartRange(key(QVariant(1.5e19)));
    // 1.5e19 is above the largest 64-bit integer, about 9.22e18. The end bound 2 staged earlier is
    // still set.
    try {
        table->ApplyRange();
        ADD_FAILURE() << "a bound past 64 bits";
    } catch (const rtl::ConversionError& error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("\"1,5E19\" не є правильним цілим "
                                                            "числом")))
            << error.message().toStdString();
    }

    // A bound never set is refused as well.
    auto fresh = orderedTable("I", {"1"});
    // Only the end is set on this new table, so ApplyRange has no start to convert.
    fresh->EndRange(key(std::int32_t{2}));
    EXPECT_THROW(fresh->ApplyRange(), rtl::ConversionError);
}

// Stepping back from the range's last record stops at its first one, at the beginning of the
// data, however many keys lie before it.
TEST(TextTableRange, WalksBackToItsFirstRecordAndStopsThere) {
    // In order the keys are 1,2,3,5,7,9. The range 3 to 7 shows 3, 5 and 7, with 1 and 2 before
    // it.
    auto table = orderedTable("I", {"7", "1", "5", "3", "9", "2"});
    setRange(*table, std::int32_t{3}, std::int32_t{7});
    table->Last();
    QStringList back;
    // Prior from the range's first record sets Bof without leaving that record, which ends the
    // loop after 3 is read.
    while (!table->Bof()) {
        back << test::current(*table, 1);
        table->Prior();
    }
    EXPECT_EQ(back, (QStringList{"7", "5", "3"}));
    EXPECT_EQ(test::current(*table, 1), QStringLiteral("3"));
    // A further Prior at Bof keeps the cursor on 3 instead of reaching 2.
    table->Prior();
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(test::current(*table, 1), QStringLiteral("3")) << "the cursor stays in the range";
}

TEST(TextTableRange, PostsAndDeletesKeepItsRecordsAndCount) {
    auto table = orderedTable("I", {"7", "1", "5", "3"});
    setRange(*table, std::int32_t{3}, std::int32_t{5});

    // V 4 falls inside 3 to 5, so it shows between 3 and 5 and the count grows to 3.
    test::appendRow(*table, {"5", "4"});
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(shown(*table), (QStringList{"3", "4", "5"}));
    table->Last();
    EXPECT_EQ(test::current(*table, 1), QStringLiteral("5"))
        << "the last record is found after an insert moved the others";

    // V 9 lies outside the range, so the row is stored but hidden and the count stays 3.
    test::appendRow(*table, {"6", "9"});
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(shown(*table), (QStringList{"3", "4", "5"}));

    // An edit out of the range hides the record.
    table->First();
    table->Next();
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("8"));
    table->Post();
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(shown(*table), (QStringList{"3", "5"}));

    // Deleting V 3 leaves 5 as both the current record and the only one in the range.
    table->First();
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(test::current(*table, 1), QStringLiteral("5"));
    EXPECT_EQ(shown(*table), (QStringList{"5"}));
    // Storage keeps every row that was not deleted, hidden ones included: four cells plus two
    // appended, minus one deleted, is 5.
    EXPECT_EQ(table->Data().RowCount(), 5);
}

TEST(TextTableRange, ShowsExactlyItsKeysWhateverTheOrder) {
    // Reversed, the keys descend: each one is tested instead of stopping at the ends.
    auto table = orderedTable("I", {"7", "1", "5", "3"});
    // revers turns the order to descending keys, so the range shows 5 before 3.
    table->revers();
    setRange(*table, std::int32_t{3}, std::int32_t{5});
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(shown(*table), (QStringList{"5", "3"}));

    // Ordered again after the range was applied: the range holds on the new order.
    table->SetIndexFieldNames(QStringLiteral("V"));
    EXPECT_EQ(shown(*table), (QStringList{"3", "5"}));
    EXPECT_EQ(table->RecordCount(), 2);
    table->revers();
    EXPECT_EQ(shown(*table), (QStringList{"5", "3"}));
    EXPECT_EQ(table->RecordCount(), 2);
}

TEST(TextTableRange, KeysNeverCachedForTheOrderAreReadFromTheCells) {
    // Positions put in place by hand, without their keys: 7, 3, 5, 1 no longer ascend.
    auto table = orderedTable("I", {"7", "1", "5", "3"});
    // Indx is the storage row behind an index position. Position 0 holds V 1 from row 1, and
    // position 3 holds V 7 from row 0.
    const int first = table->DataIndex(0).Indx;
    const int last = table->DataIndex(3).Indx;
    // This entry carries only the Indx set next and no key, so the range must read each key from
    // its cell.
    txt::TVar entry;
    entry.Indx = last;
    table->SetDataIndex(0, entry);
    entry.Indx = first;
    table->SetDataIndex(3, entry);
    ASSERT_EQ(shown(*table), (QStringList{"7", "3", "5", "1"}));

    struct Case {
        std::int32_t start;
        std::int32_t end;
        QStringList shown;
    };
    // Since 1 now follows 5, a walk that stopped at the first key past the end would miss keys.
    // Here 1 to 3 shows 3 and 1 in position order, and 8 to 9 shows nothing.
    const Case cases[] = {{3, 5, {"3", "5"}}, {1, 3, {"3", "1"}}, {6, 9, {"7"}}, {8, 9, {}}};
    for (const Case& c : cases) {
        setRange(*table, c.start, c.end);
        EXPECT_EQ(shown(*table), c.shown) << c.start << ".." << c.end;
        EXPECT_EQ(table->RecordCount(), c.shown.size()) << c.start << ".." << c.end;
    }
}

} // namespace
