/*
 * Tests the record order a text table gives through its index, and the searches that depend on
 * that order. Each table is built by tableOf in storage order; then SetIndexFieldNames sorts a
 * view of the rows, while the stored grid stays as it was. column and current read through that
 * view, and FindKey, Locate and RecNo all work in it. IndexValue writes the view's order and keys
 * as text, and SetIndexValue brings that order back. Conversion failures surface as
 * rtl::ConversionError, and bad names or rows as rtl::DatabaseError.
 */
#include "rtl/errors.h"
#include "table_helpers.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::column;
using test::current;

// A table in storage order with the rows given.
std::unique_ptr<txt::TTextTable> tableOf(const QString& fields, const QString& types,
                                         const std::vector<QStringList>& rows,
                                         const QString& sizes = {}) {
    // An empty field list asks for storage order (see AnEmptyIndexRestoresStorageOrder), so the
    // rows appended below are read back in the order given.
    auto table = test::openTable(fields, types, sizes);
    table->SetIndexFieldNames(QString());
    // Empty cells stay empty, as they can be in tables filled by other means.
    table->SetNoFillEmpty(true);
    for (const QStringList& row : rows)
        appendRow(*table, row);
    return table;
}

// FindKey takes a set of keys, so the single key is wrapped in a one-element array; callers then
// read RecNo or current to see which record it moved to.
bool findKey(txt::TTextTable& table, const txt::TVarRec& key) {
    const std::array<txt::TVarRec, 1> keys{key};
    return table.FindKey(keys);
}

// In each case, ROW holds a cell's position in storage, and the lower-case "v" shows that index
// names match whatever their case; a trailing semicolon makes V a one-field composite key, which
// compares padded text instead of values.
TEST(IndexOrder, SortsEachKindOfField) {
    struct Case {
        const char* what;
        QString types;
        QString index;
        QStringList cells;
        QStringList sorted;
        const char* sizes = ""; // wider fields than the types' own
    };
    // Code page 1251 puts B (0x42) before b (0x62) and places Є, Ї and І (0xAA, 0xAF, 0xB2) below
    // А (0xC0), which gives the text case its expected order; with a 12-character key, "2,5" has a
    // digit where "-1" and "10" still have a blank, so it sorts last, and '-' sorts before '1'.
    const Case cases[] = {
        {"integers, empty as 0", "IS", "v", {"10", "9", "", "-3"}, {"-3", "", "9", "10"}},
        {"integers right-aligned in a composite key", "IS", "V;", {"10", "9", ""}, {"", "9", "10"}},
        // Barcodes and codes have 13 or 14 digits: past 32 bits, within 64.
        {"codes of 13 and 14 digits",
         "IS",
         "V",
         {"9999999999999", "4820000123456", "10000000000000", "2147483648", "-1"},
         {"-1", "2147483648", "4820000123456", "9999999999999", "10000000000000"},
         "20"},
        {"floats with the comma",
         "FS",
         "V",
         {"2,5", "-1", "10", "0,25"},
         {"-1", "0,25", "2,5", "10"}},
        {"floats right-aligned in 12", "FS", "V;", {"2,5", "-1", "10"}, {"-1", "10", "2,5"}},
        {"dates",
         "DS",
         "V",
         {"01.02.2024", "31.12.2023", "15.01.2024"},
         {"31.12.2023", "15.01.2024", "01.02.2024"}},
        {"dates as year-month-day in a composite key",
         "DS",
         "V;",
         {"01.02.2024", "31.12.2023", "15.01.2024"},
         {"31.12.2023", "15.01.2024", "01.02.2024"}},
        {"text by code page 1251 bytes",
         "SS",
         "v",
         {"а", "А", "Ї", "b", "Б", "B", "І", "Є"},
         {"B", "b", "Є", "Ї", "І", "А", "Б", "а"}},
        {"text case-sensitively", "SS", "V", {"abc", "ABD", "Abc"}, {"ABD", "Abc", "abc"}},
    };
    for (const Case& c : cases) {
        std::vector<QStringList> rows;
        for (const QString& cell : c.cells)
            rows.push_back({cell, QString::number(rows.size())});
        // The size "20" widens V to hold the 14-digit codes, and the table is built unsorted
        // before the case's index is set.
        auto table = tableOf(QStringLiteral("V;ROW;"), c.types, rows, QString::fromLatin1(c.sizes));
        table->SetIndexFieldNames(c.index);
        EXPECT_EQ(column(*table, 0), c.sorted) << c.what;
        // SortIndex is the field number of the first name in the list that names a field; V is
        // field 0.
        EXPECT_EQ(table->SortIndex(), 0) << c.what;
        // Cols(0) reads the stored grid column, so this checks that sorting reorders only the
        // view.
        EXPECT_EQ(table->Data().Cols(0), c.cells) << c.what << ": grid rows never move";
    }
}

TEST(IndexOrder, CompositeListsPadEachFieldAndSkipUnknownNames) {
    const std::vector<QStringList> rows{
        {"2", "Сир"}, {"10", "Хліб"}, {"2", "Масло"}, {"10", "Батон"}, {"1", "Яйця"}};
    // Both fields are text ("SS"), so GROUP compares as padded text and not as a number.
    auto table = tableOf(QStringLiteral("GROUP;NAME;"), QStringLiteral("SS"), rows);
    // Text fields pad on the right: "10" sorts before "2".
    table->SetIndexFieldNames(QStringLiteral("group;name"));
    EXPECT_EQ(column(*table, 1), (QStringList{"Яйця", "Батон", "Хліб", "Масло", "Сир"}));
    EXPECT_EQ(table->SortIndex(), 0);

    // Blanks around a name are no part of it, as everywhere a field list is read.
    table->SetIndexFieldNames(QStringLiteral(" GROUP ; NAME\t;"));
    EXPECT_EQ(column(*table, 1), (QStringList{"Яйця", "Батон", "Хліб", "Масло", "Сир"}));
    EXPECT_EQ(table->SortIndex(), 0);

    // NOSUCH is passed over, so the order is by NAME and then GROUP; NAME is field 1, so SortIndex
    // becomes 1.
    table->SetIndexFieldNames(QStringLiteral("NAME;GROUP;NOSUCH;"));
    EXPECT_EQ(table->SortIndex(), 1);
    EXPECT_EQ(column(*table, 1), (QStringList{"Батон", "Масло", "Сир", "Хліб", "Яйця"}));

    // When no name in the list matches a field, SortIndex is -1 and the rows fall back to storage
    // order.
    table->SetIndexFieldNames(QStringLiteral("NOSUCH"));
    EXPECT_EQ(table->SortIndex(), -1);
    EXPECT_EQ(column(*table, 1), (QStringList{"Сир", "Хліб", "Масло", "Батон", "Яйця"}));
}

TEST(IndexOrder, AnEmptyIndexRestoresStorageOrder) {
    auto table = tableOf(QStringLiteral("N;"), QStringLiteral("I"), {{"3"}, {"1"}, {"2"}});
    table->SetIndexFieldNames(QStringLiteral("N"));
    EXPECT_TRUE(findKey(*table, std::int32_t{2}));
    table->SetIndexFieldNames(QString());
    EXPECT_EQ(column(*table, 0), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(table->SortIndex(), -1);
    // Without an index, FindKey finds nothing, even for a key that was found while N was the
    // index.
    EXPECT_FALSE(findKey(*table, std::int32_t{2}));
}

TEST(IndexOrder, SortingKeepsTheCurrentRecordByItsFirstField) {
    auto table = tableOf(QStringLiteral("NAME;N;"), QStringLiteral("SI"),
                         {{"c", "1"}, {"a", "3"}, {"b", "2"}});
    // Record 2 in storage is "a"; after sorting by N (c=1, b=2, a=3), the same record is still
    // current but now sits at RecNo 3.
    table->SetRecNo(2);
    ASSERT_EQ(current(*table), QStringLiteral("a"));
    table->SetIndexFieldNames(QStringLiteral("N"));
    EXPECT_EQ(current(*table), QStringLiteral("a"));
    EXPECT_EQ(table->RecNo(), 3);
    // revers turns the current order around, and a second call restores it; a table with one
    // record or none comes through unchanged.
    table->revers();
    EXPECT_EQ(column(*table, 0), (QStringList{"a", "b", "c"}));
    table->revers();
    EXPECT_EQ(column(*table, 0), (QStringList{"c", "b", "a"}));

    auto single = tableOf(QStringLiteral("N;"), QStringLiteral("I"), {{"7"}});
    single->revers();
    EXPECT_EQ(column(*single, 0), QStringList{"7"});
    auto empty = tableOf(QStringLiteral("N;"), QStringLiteral("I"), {});
    empty->revers();
    EXPECT_EQ(empty->RecordCount(), 0);
}

TEST(IndexOrder, AnUnconvertibleCellStopsANumericSort) {
    // The error names the field and record 2, the storage position of "x"; the row "1e3" is also
    // in the table.
    auto table = tableOf(QStringLiteral("N;"), QStringLiteral("I"), {{"1"}, {"x"}, {"1e3"}});
    try {
        table->SetIndexFieldNames(QStringLiteral("N"));
        ADD_FAILURE() << "a sort over \"x\"";
    } catch (const rtl::ConversionError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("поле N запису 2: ")))
            << error.message().toStdString();
    }
    // An empty date cell also stops the sort, while an empty number cell among other rows sorts as
    // 0.
    auto dates = tableOf(QStringLiteral("D;"), QStringLiteral("D"), {{"01.01.2024"}, {""}});
    EXPECT_THROW(dates->SetIndexFieldNames(QStringLiteral("D")), rtl::ConversionError);
}

TEST(IndexOrder, ALoneRowsEmptyNumberDoesNotConvert) {
    // Among other rows an empty number sorts as 0 (see SortsEachKindOfField); a lone row's key is
    // converted as its text is.
    struct Case {
        const char* types;
        const char* cell;
        bool converts;
    };
    const Case cases[] = {
        {"I", "", false}, {"F", "", false}, {"I", "7", true}, {"F", "2,5", true}, {"S", "", true},
    };
    for (const Case& c : cases) {
        auto table = tableOf(QStringLiteral("V;"), QString::fromLatin1(c.types),
                             {{QString::fromLatin1(c.cell)}});
        // what labels a failing case with its type letter and its cell text.
        const QString what = QStringLiteral("%1 «%2»").arg(c.types, c.cell);
        if (c.converts) {
            table->SetIndexFieldNames(QStringLiteral("V"));
            EXPECT_EQ(column(*table, 0), QStringList{c.cell}) << what.toStdString();
        } else {
            EXPECT_THROW(table->SetIndexFieldNames(QStringLiteral("V")), rtl::ConversionError)
                << what.toStdString();
        }
    }
}

TEST(FindKey, FindsTheFirstEqualKeyInTheOrder) {
    // Sorted by NAME, the records read a, b, b, b, d; a search for "b" must land on the first b,
    // at RecNo 2.
    auto table = tableOf(QStringLiteral("NAME;N;"), QStringLiteral("SS"),
                         {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"d", "4"}, {"b", "5"}});
    table->SetIndexFieldNames(QStringLiteral("NAME"));
    EXPECT_TRUE(findKey(*table, QStringLiteral("b")));
    EXPECT_EQ(table->RecNo(), 2);
    // A single QChar is accepted as a key, just as a string is.
    EXPECT_TRUE(findKey(*table, QChar(u'd')));
    EXPECT_EQ(current(*table, 1), QStringLiteral("4"));
    // A failed search leaves the current record where it was, here still the one with N 4; "B" is
    // not found because the comparison depends on case.
    EXPECT_FALSE(findKey(*table, QStringLiteral("c")));
    EXPECT_EQ(current(*table, 1), QStringLiteral("4"));
    EXPECT_FALSE(findKey(*table, QStringLiteral("B")));
}

TEST(FindKey, ComparesFloatKeysInSinglePrecision) {
    auto table = tableOf(QStringLiteral("PRICE;"), QStringLiteral("F"), {{"1,1"}, {"1,5"}, {"3"}});
    table->SetIndexFieldNames(QStringLiteral("price"));
    // 1.5 is exact in single precision, so it matches the stored key; the integer 3 and
    // TCurrencyKey{15000}, taken as ten-thousandths (1.5), match as well. 1.1L does not match,
    // because the stored key is the float nearest 1,1, which is 1.10000002384186.
    EXPECT_TRUE(findKey(*table, 1.5L));
    EXPECT_EQ(current(*table), QStringLiteral("1,5"));
    EXPECT_TRUE(findKey(*table, std::int32_t{3}));
    EXPECT_TRUE(findKey(*table, txt::TCurrencyKey{15000}));
    EXPECT_FALSE(findKey(*table, 1.1L));

    auto integers = tableOf(QStringLiteral("N;"), QStringLiteral("I"), {{"5"}, {"7"}});
    integers->SetIndexFieldNames(QStringLiteral("N"));
    // A text key for an integer field is converted first; "seven" fails that conversion and
    // throws.
    EXPECT_TRUE(findKey(*integers, QStringLiteral("7")));
    EXPECT_THROW(findKey(*integers, QStringLiteral("seven")), rtl::ConversionError);
}

TEST(FindKey, FindsCodesPast32BitsInEveryFormOfKey) {
    // The size "20" lets TCOD hold 13- and 14-digit codes, and the keys below come as int64,
    // int32, string, qlonglong variant and double.
    auto table = tableOf(QStringLiteral("TCOD;N;"), QStringLiteral("IS"),
                         {{"4820000123456", "1"},
                          {"9999999999999", "2"},
                          {"3", "3"},
                          {"10000000000000", "4"},
                          {"4294967299", "5"}},
                         QStringLiteral("20"));
    table->SetIndexFieldNames(QStringLiteral("TCOD"));
    const struct {
        txt::TVarRec key;
        const char* found; // N of the record found, or nullptr
    } cases[] = {
        {std::int64_t{9999999999999}, "2"},
        {QStringLiteral("10000000000000"), "4"},
        {QVariant(qlonglong{4820000123456}), "1"},
        {std::int32_t{3}, "3"},
        // The low 32 bits of 4294967299 are 3: no key is cut to them.
        {std::int64_t{4294967296 + 3}, "5"},
        {QStringLiteral("4820000123457"), nullptr},
        // A fraction equals no whole key; it is not rounded to 3.
        {QVariant(2.5), nullptr},
        {QVariant(3.0), "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findKey(*table, c.key), c.found != nullptr) << c.found;
        if (c.found != nullptr) {
            EXPECT_EQ(current(*table, 1), QString::fromLatin1(c.found));
        }
    }
}

TEST(Locate, ComparesUpperCasedKeysWithTheCells) {
    auto table = tableOf(QStringLiteral("NAME;"), QStringLiteral("S"),
                         {{"abcd"}, {"abc"}, {"ABCD"}, {"ABC"}});
    // The outcomes: a partial "abc" stops at "abcd", record 1; a whole-value "abc" passes over
    // "abc" and stops at "ABC", record 4; and "ABCD" with loCaseInsensitive stops at record 3, not
    // at "abcd".
    EXPECT_TRUE(table->Locate(u"NAME", QStringLiteral("abc"), db::loPartialKey));
    EXPECT_EQ(current(*table), QStringLiteral("abcd"));
    EXPECT_TRUE(table->Locate(u"NAME", QStringLiteral("abc"), 0));
    EXPECT_EQ(current(*table), QStringLiteral("ABC"));
    EXPECT_TRUE(table->Locate(u"name", QStringLiteral("ABCD"), db::loCaseInsensitive));
    EXPECT_EQ(table->RecNo(), 3);

    // A failed Locate leaves RecNo at 2, and a field name that does not exist throws without
    // leaving the controls disabled.
    table->SetRecNo(2);
    EXPECT_FALSE(table->Locate(u"NAME", QStringLiteral("xyz"), db::loPartialKey));
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_THROW(table->Locate(u"PRICE", QStringLiteral("abc"), 0), rtl::DatabaseError);
    EXPECT_FALSE(table->ControlsDisabled());
}

TEST(Locate, FindsTheFirstShownRecordInTheCurrentOrder) {
    auto table = tableOf(QStringLiteral("NAME;N;"), QStringLiteral("SI"),
                         {{"Хліб", "3"}, {"ХЛІБ", "1"}, {"хліб", "2"}, {"Сир", "4"}});
    // Ordered by N, the records read ХЛІБ(1), хліб(2), Хліб(3), Сир(4); a partial search that
    // ignores case therefore lands on N 1 first.
    table->SetIndexFieldNames(QStringLiteral("N"));
    EXPECT_TRUE(table->Locate(u"NAME", QStringLiteral("хліб"), db::loPartialKey));
    EXPECT_EQ(table->Fields()[1].AsInteger(), 1);
    // A hidden record is passed over.
    table->SetFilter(QStringLiteral("N > 1"));
    // With N 1 hidden, the first match is N 2, and a whole-value "ХЛІБ" matches nothing shown, so
    // the record stays at N 2.
    table->SetFiltered(true);
    EXPECT_TRUE(table->Locate(u"NAME", QStringLiteral("хліб"), db::loPartialKey));
    EXPECT_EQ(table->Fields()[1].AsInteger(), 2);
    EXPECT_FALSE(table->Locate(u"NAME", QStringLiteral("ХЛІБ"), 0));
    EXPECT_EQ(table->Fields()[1].AsInteger(), 2);
    // No cell holds a character code page 1251 lacks, not even one that reads as "?".
    table->SetFiltered(false);
    table->Append();
    table->Fields()[0].SetAsString(QStringLiteral("?"));
    table->Fields()[1].SetAsInteger(5);
    table->Post();
    // "中" has no code page 1251 form, and it matches nothing, not even the stored "?"; a plain "?"
    // key does find that cell.
    EXPECT_FALSE(table->Locate(u"NAME", QStringLiteral("中"), 0));
    EXPECT_TRUE(table->Locate(u"NAME", QStringLiteral("?"), 0));
    // A number field compares the text the field gives.
    EXPECT_TRUE(table->Locate(u"N", QStringLiteral("4"), 0));
    EXPECT_EQ(table->Fields()[0].AsString(), QStringLiteral("Сир"));
}

TEST(IndexValue, SavesAndRestoresAnOrder) {
    auto table = tableOf(QStringLiteral("N;"), QStringLiteral("I"), {{"3"}, {"1"}, {"2"}});
    table->SetIndexFieldNames(QStringLiteral("N"));
    const QString saved = table->IndexValue();
    // The saved text has CR LF between lines: the field list, then 0, then, for each record in
    // sorted order, its storage row and its key. Here that gives rows 1, 2 and 0 with keys 1, 2
    // and 3.
    EXPECT_EQ(saved, QStringLiteral("N\r\n0\r\n1\r\n1\r\n2\r\n2\r\n0\r\n3"));
    table->SetIndexFieldNames(QString());
    table->SetIndexValue(saved);
    EXPECT_EQ(table->IndexFieldNames(), QStringLiteral("N"));
    EXPECT_EQ(column(*table, 0), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(findKey(*table, std::int32_t{3}));

    // Row 9 does not exist, so this throws a DatabaseError; "x" where a row number belongs throws
    // a ConversionError. The order restored before stays in force after either failure.
    EXPECT_THROW(table->SetIndexValue(QStringLiteral("N\r\n0\r\n9\r\n1")), rtl::DatabaseError);
    EXPECT_THROW(table->SetIndexValue(QStringLiteral("N\r\nx")), rtl::ConversionError);
    EXPECT_EQ(column(*table, 0), (QStringList{"1", "2", "3"}));
}

TEST(IndexValue, RestoresAFloatOrderWithItsKeys) {
    auto table = tableOf(QStringLiteral("PRICE;ROW;"), QStringLiteral("FS"),
                         {{"2,5", "0"}, {"-1", "1"}, {"10", "2"}, {"0,25", "3"}, {"1,1", "4"}});
    table->SetIndexFieldNames(QStringLiteral("PRICE"));
    const QString saved = table->IndexValue();
    // Keys are single-precision: 1,1 is saved as the float it became.
    EXPECT_EQ(saved, QStringLiteral("PRICE\r\n0\r\n1\r\n-1\r\n3\r\n0,25\r\n4\r\n1,10000002384186"
                                    "\r\n0\r\n2,5\r\n2\r\n10"));
    table->SetIndexFieldNames(QString());
    table->SetIndexValue(saved);
    EXPECT_EQ(table->IndexFieldNames(), QStringLiteral("PRICE"));
    EXPECT_EQ(table->SortIndex(), 0);
    EXPECT_EQ(column(*table, 1), (QStringList{"1", "3", "4", "0", "2"}));
    // The restored keys are the saved ones, so a second IndexValue reproduces the text exactly,
    // and FindKey with 2.5 and -1.0 lands on rows 0 and 1.
    EXPECT_EQ(table->IndexValue(), saved) << "the keys came back as they were";
    EXPECT_TRUE(findKey(*table, 2.5L));
    EXPECT_EQ(current(*table, 1), QStringLiteral("0"));
    EXPECT_TRUE(findKey(*table, -1.0L));
    EXPECT_EQ(current(*table, 1), QStringLiteral("1"));
}

} // namespace
