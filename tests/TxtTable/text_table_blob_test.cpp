// The table as one text: the blob's exact form, reading it back in place of the records or after
// them, and blobs that are refused without changing the table.

#include "rtl/errors.h"
#include "support/recording_link.h"
#include "table_content_helpers.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::priceTable;
using test::records;
using test::rowIds;
using test::stateOf;
using test::sums;

// The tests' literals hold UTF-8 text, including the · and ° separators of a blob.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Three records kept in the order they are added.
void fillPrices(txt::TTextTable& table) {
    // An empty index name keeps the records in the order appended, so grid order and cursor order
    // match.
    table.SetIndexFieldNames(QString());
    appendRow(table, {"3", "Хліб", "18,25"});
    // A name holding the blob's own · and ° signs shows that cells after the ° are split only by
    // line ends.
    appendRow(table, {"1", "Сіль · °", "7"});
    appendRow(table, {"2", "", "-0,5"});
}

// A blob is an optional header of field count, field list and types, then sum items each ended by
// ·, then °, then each cell followed by CRLF in grid order.
TEST(TextTableBlob, IsWrittenExactly) {
    auto empty = test::openTable(QStringLiteral("A;B;"));
    // A table with no records and zero sums still writes three sum items.
    EXPECT_EQ(empty->GetAsBlob(), utf8("0·0·0·°"));

    for (const bool readFields : {false, true}) {
        auto table = priceTable(readFields);
        fillPrices(*table);
        // Sums are currency units of one ten-thousandth: 60000 is written "6", 247500 "24,75" and
        // −1 "-0,0001", with the decimal comma.
        table->SetSumArray(0, 60000);
        table->SetSumArray(2, 247500);
        table->SetSumArray(3, -1);
        // The header is written only when the table reads its fields from the blob.
        const QString header = readFields ? utf8("3·CODE;NAME;PRICE;·ISF·") : QString();
        EXPECT_EQ(table->GetAsBlob(),
                  header + utf8("6·0·24,75·-0,0001·°3\r\nХліб\r\n18,25\r\n1\r\nСіль · °\r\n7\r\n"
                                "2\r\n\r\n-0,5\r\n"));
    }
    auto sorted = priceTable(false);
    fillPrices(*sorted);
    // The index on CODE changes the cursor order but not the order in which cells are written.
    sorted->SetIndexFieldNames(QStringLiteral("CODE"));
    EXPECT_TRUE(sorted->GetAsBlob().endsWith(utf8("°3\r\nХліб\r\n18,25\r\n1\r\nСіль · °\r\n7\r\n"
                                                  "2\r\n\r\n-0,5\r\n")))
        << "the cells go in grid order, whatever the index order";

    // A sum keeps at most 15 significant digits.
    auto wide = priceTable(false);
    // Fifteen significant digits round the first sum's fourth decimal away, giving
    // 123456789012,346, and the second's whole fraction, giving 123456789012346.
    wide->SetSumArray(0, 1234567890123456);    // 123456789012,3456
    wide->SetSumArray(1, 1234567890123456789); // 123456789012345,6789
    EXPECT_TRUE(wide->GetAsBlob().startsWith(utf8("123456789012,346·123456789012346·")))
        << wide->GetAsBlob().toStdString();
}

// Source sums 0 to 3 are 12345, 24690, 37035 and 49380; the target keeps only the first three of
// them.
TEST(TextTableBlob, ComesBackInGridOrderWithNewRowIdsAndItsSums) {
    for (const bool readFields : {false, true}) {
        auto source = priceTable(readFields);
        fillPrices(*source);
        for (int i = 0; i <= 3; ++i)
            source->SetSumArray(i, (i + 1) * 12345);
        source->SetIndexFieldNames(QStringLiteral("CODE"));

        auto target = priceTable(readFields);
        // The target's own record and NAME index are replaced by what the blob brings.
        appendRow(*target, {"9", "old", "1"});
        target->SetIndexFieldNames(QStringLiteral("NAME"));
        target->SetAsBlob(source->GetAsBlob());
        EXPECT_EQ(target->RecNo(), 1) << "on the first record";
        EXPECT_EQ(records(*target), (QStringList{"3|Хліб|18,25", "1|Сіль · °|7", "2||-0,5"}));
        // Loading numbers the rows afresh from 1, whatever ids the source rows had.
        EXPECT_EQ(rowIds(*target), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(target->DataIndex(2).Indx, 2) << "storage order";
        EXPECT_EQ(sums(*target, 4), (std::vector<rtl::Currency>{12345, 24690, 37035, 0}))
            << "the writer's last sum is not read";
        // A record posted after the load gets the next id, 4.
        target->Append();
        target->Fields()[0].SetAsString(QStringLiteral("4"));
        target->Post();
        EXPECT_EQ(rowIds(*target), (std::vector<int>{1, 2, 3, 4})) << "row ids go on from there";
    }
}

// With fields read from the blob, the table's earlier field ONLY and its record give way to the
// three fields the header names.
TEST(TextTableBlob, WithReadFieldsTheHeaderGivesTheFields) {
    auto table = test::openTable(QStringLiteral("ONLY;"));
    table->SetReadFields(true);
    appendRow(*table, {"gone"});
    // Header: three fields, names code, qty and when, types I, F and D, then sums 1 to 4 and one
    // record.
    table->SetAsBlob(utf8("3·code;qty;when·IFD·1·2·3·4·°7\r\n2,5\r\n01.02.2024\r\n"));
    EXPECT_TRUE(table->Active());
    // Names come back upper-cased, each ended by a semicolon.
    EXPECT_EQ(table->FilDS(), QStringLiteral("CODE;QTY;WHEN;"));
    EXPECT_EQ(table->FieldCount(), 3);
    EXPECT_EQ(table->FieldWidth(1), 25) << "a float field";
    EXPECT_EQ(records(*table), QStringList{"7|2,5|01.02.2024"});
    // The sum items 1, 2 and 3 read as 10000, 20000 and 30000 units; the fourth item is not read.
    EXPECT_EQ(sums(*table, 4), (std::vector<rtl::Currency>{10000, 20000, 30000, 0}));
}

// Sums set to 99 beforehand show that a blob replaces every sum it reads, even with 0.
TEST(TextTableBlob, SumItemsReadAsNumbersOrZero) {
    auto table = priceTable(false);
    for (int i = 0; i < 3; ++i)
        table->SetSumArray(i, 99);
    // "1,23456" rounds to 12346 units at four decimals; "x" and the missing third item give 0.
    table->SetAsBlob(utf8("1,23456·x·°"));
    EXPECT_EQ(sums(*table, 3), (std::vector<rtl::Currency>{12346, 0, 0}))
        << "rounded to four decimals; not a number and a missing item are 0";
    table->SetAsBlob(utf8("··5·°"));
    EXPECT_EQ(sums(*table, 3), (std::vector<rtl::Currency>{0, 0, 50000})) << "empty items are 0";
    // No cells after the ° means no records.
    EXPECT_EQ(table->RecordCount(), 0);
}

// Cells: 1, one, 1,5, 2, an empty cell, last; a cell ending at CR alone, at LF alone, or at the
// end of the text without a line end still counts.
TEST(TextTableBlob, CellLinesEndAtCrLfCrOrLf) {
    auto table = priceTable(false);
    table->SetAsBlob(utf8("°1\none\r1,5\r\n2\n\nlast"));
    EXPECT_EQ(records(*table), (QStringList{"1|one|1,5", "2||last"}));
}

// AddBlob keeps the table's records and appends the blob's behind them in grid order, with ids
// going on from 4.
TEST(TextTableBlob, AddBlobAppendsRecordsAndAddsSums) {
    auto source = priceTable(false);
    appendRow(*source, {"8", "вісім", "8"});
    appendRow(*source, {"9", "дев'ять", "9"});
    for (int i = 0; i <= 3; ++i)
        source->SetSumArray(i, 10000 * (i + 1));

    auto table = priceTable(false);
    fillPrices(*table);
    for (int i = 0; i <= 3; ++i)
        table->SetSumArray(i, 5);
    table->SetIndexFieldNames(QStringLiteral("CODE"));
    table->AddBlob(source->GetAsBlob());
    EXPECT_EQ(records(*table),
              (QStringList{"3|Хліб|18,25", "1|Сіль · °|7", "2||-0,5", "8|вісім|8", "9|дев'ять|9"}))
        << "grid order";
    EXPECT_EQ(rowIds(*table), (std::vector<int>{1, 2, 3, 4, 5}));
    // Each sum read is added: 5 + 10000 gives 10005; the fourth item is not read, so the fourth
    // sum stays at 5.
    EXPECT_EQ(sums(*table, 4), (std::vector<rtl::Currency>{10005, 20005, 30005, 5}));

    // "x" leaves the first sum as it is, the empty item adds 0, and 0,00005 is half a unit,
    // rounding to even 0.
    table->AddBlob(utf8("x··0,00005·°"));
    EXPECT_EQ(sums(*table, 3), (std::vector<rtl::Currency>{10005, 20005, 30005}))
        << "not a number leaves the sum, empty adds 0, a half rounds to even";
    EXPECT_EQ(table->RecordCount(), 5);

    // A table that is closed but has fields takes AddBlob as a full load and is open afterwards.
    auto closed = std::make_unique<txt::TTextTable>(QStringLiteral("C"), test::commaSettings());
    closed->SetFilDS(QStringLiteral("CODE;NAME;PRICE;"));
    closed->AddBlob(source->GetAsBlob());
    EXPECT_TRUE(closed->Active()) << "a closed table takes the blob as SetAsBlob does";
    EXPECT_EQ(records(*closed), (QStringList{"8|вісім|8", "9|дев'ять|9"}));
}

// AddBlob posts an edit in progress before appending; SetAsBlob cancels it and returns to
// browsing.
TEST(TextTableBlob, AddBlobPostsAnEditInProgressAndSetAsBlobDropsIt) {
    auto table = priceTable(false);
    fillPrices(*table);
    table->First();
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("edited"));
    // The posted edit stays on the first record and one record is appended, making four.
    table->AddBlob(utf8("°4\r\nnew\r\n1\r\n"));
    EXPECT_EQ(records(*table).first(), QStringLiteral("3|edited|18,25"));
    EXPECT_EQ(table->RecordCount(), 4);

    table->First();
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("lost"));
    table->SetAsBlob(utf8("°5\r\nfive\r\n5\r\n"));
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(records(*table), QStringList{"5|five|5"});
}

TEST(TextTableBlob, ControlsRereadTheRecords) {
    auto table = priceTable(false);
    fillPrices(*table);
    db::TDataSource source(table.get());
    // The link records what the data source sends, so the test can see that loading a blob tells
    // controls to reread.
    test_support::RecordingLink link;
    link.SetDataSource(&source);
    table->SetAsBlob(utf8("°5\r\nfive\r\n5\r\n"));
    EXPECT_TRUE(link.events.contains(QStringLiteral("changed")))
        << link.events.join(u',').toStdString();
    EXPECT_EQ(table->ViewRowCount(), 1);
}

// A load under a filter must leave the record count, the view and a walk in agreement.
TEST(TextTableBlob, AFilterCountsTheRecordsABlobBrings) {
    auto table = priceTable(false);
    fillPrices(*table);
    table->SetFilter(QStringLiteral("CODE > 0"));
    table->SetFiltered(true);
    ASSERT_EQ(table->RecordCount(), 3);
    // As many records as before, all of them counted before: only a recount sees the new ones.
    table->SetAsBlob(utf8("°0\r\na\r\n1\r\n0\r\nb\r\n2\r\n5\r\nc\r\n3\r\n"));
    // Of the three loaded records only code 5 passes CODE > 0.
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->ViewRowCount(), 1);
    EXPECT_EQ(records(*table), QStringList{"5|c|3"});
    // Appending code 7 passes the filter and raises the count to 2.
    table->AddBlob(utf8("°7\r\nd\r\n4\r\n"));
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(records(*table), (QStringList{"5|c|3", "7|d|4"}));
}

// A blob with its own fields, read while a filter, an order or a range is on: what still fits
// stays on; what names a field the blob no longer has is taken off and told, and the records
// come in all the same.
TEST(TextTableBlob, FieldsFromTheBlobNeverCostItsRecords) {
    struct Case {
        const char* what;
        const char* blob;
        QStringList records;
        const char* error; // nullptr: none
        bool filtered;
        bool ranged;
    };
    // First case: both records fit the range and only price 50 passes the filter; no error.
    // Second: the filter is dropped, so both show. Third: the range is removed, the filter keeps
    // b|50.
    const Case cases[] = {
        {"the same fields: the filter counts the new records",
         "3·CODE;NAME;PRICE·ISF····°1\r\na\r\n5\r\n2\r\nb\r\n50\r\n",
         {"2|b|50"},
         nullptr,
         true,
         true},
        {"no PRICE any more",
         "2·CODE;NAME·IS···°1\r\na\r\n2\r\nb\r\n",
         {"1|a", "2|b"},
         "фільтр вимкнено: Фільтр «PRICE > 20» таблиці T не прийнято",
         false,
         true},
        {"no CODE any more",
         "2·NAME;PRICE·SF···°a\r\n5\r\nb\r\n50\r\n",
         {"b|50"},
         "діапазон знято: поля CODE, за яким його задано, більше немає",
         true,
         false},
    };
    for (const Case& c : cases) {
        auto table = priceTable(true);
        fillPrices(*table);
        table->SetIndexFieldNames(QStringLiteral("CODE"));
        const std::array low{txt::TVarRec{std::int32_t{1}}};
        const std::array high{txt::TVarRec{std::int32_t{2}}};
        table->SetRange(low, high);
        table->SetFilter(QStringLiteral("PRICE > 20"));
        table->SetFiltered(true);
        // An error raised here comes after the records are loaded, so the checks below run either
        // way.
        try {
            table->SetAsBlob(utf8(c.blob));
            EXPECT_EQ(c.error, nullptr) << c.what;
        } catch (const rtl::DatabaseError& error) {
            ASSERT_NE(c.error, nullptr) << c.what << ": " << error.message().toStdString();
            // The message opens by saying the records of T were loaded, then says what was taken
            // off.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Записи таблиці T завантажено")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(utf8(c.error))) << error.message().toStdString();
        }
        EXPECT_TRUE(table->Active()) << c.what;
        EXPECT_EQ(table->Filtered(), c.filtered) << c.what;
        EXPECT_EQ(table->RangeApplied(), c.ranged) << c.what;
        EXPECT_EQ(records(*table), c.records) << c.what;
        EXPECT_EQ(table->RecordCount(), c.records.size()) << c.what;
    }
}

// Each damaged blob must throw, naming the table PRICES, and leave its records, ids, sums, fields
// and types unchanged.
TEST(TextTableBlob, ADamagedBlobIsRefusedAndChangesNothing) {
    enum class Reader { Set, Add };
    enum class Error { Database, Conversion };
    struct Case {
        const char* what;
        bool readFields;
        Reader reader;
        const char* blob;
        Error error;
    };
    // Cases cover a missing °, cells short of a whole record, a bad header, a field list too big
    // for a record, added records of another width and a sum overflow.
    const Case cases[] = {
        {"no degree sign", false, Reader::Set, "1·2·3·4·\r\n1\r\nx\r\n2\r\n", Error::Database},
        {"cells beyond the last whole record", false, Reader::Set, "°1\r\nx\r\n2\r\n4\r\n",
         Error::Database},
        {"a surplus added", false, Reader::Add, "°1\r\nx\r\n", Error::Database},
        {"a header of two items", true, Reader::Set, "3·A;B;C;·°", Error::Database},
        {"a field count that is no integer", true, Reader::Set, "3x·A;B;C;·SSS·°",
         Error::Conversion},
        {"a field count the list disagrees with", true, Reader::Set, "2·A;B;C;·SSS·°",
         Error::Database},
        {"a header without fields", true, Reader::Set, "0···°", Error::Database},
        {"fields that do not fit a record", true, Reader::Set,
         "600·"
         "F;"
         "(600 times)·S·°",
         Error::Database},
        {"added records of another field count", true, Reader::Add, "2·A;B;·SS·°1\r\n2\r\n",
         Error::Database},
        {"a sum beyond the currency's range", false, Reader::Add, "922337203685477·°",
         Error::Database},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = priceTable(c.readFields, QStringLiteral("PRICES"));
        fillPrices(*table);
        // Near the top of the currency range: adding 922337203685477, which is 9223372036854770000
        // units, would overflow, so that case is refused.
        table->SetSumArray(0, 9223372036854770000);
        table->SetSumArray(1, 7);
        QString blob = utf8(c.blob);
        // Expands the placeholder into 600 field names, the count the header states.
        blob.replace(QStringLiteral("F;(600 times)"), QStringLiteral("F;").repeated(600));
        const test::TableState before = stateOf(*table);
        try {
            if (c.reader == Reader::Set)
                table->SetAsBlob(blob);
            else
                table->AddBlob(blob);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::ConversionError& error) {
            EXPECT_EQ(c.error, Error::Conversion) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("PRICES"))) << error.what();
        } catch (const rtl::DatabaseError& error) {
            EXPECT_EQ(c.error, Error::Database) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("PRICES"))) << error.what();
        }
        // stateOf reads the records through the cursor and sixty sums, so any partial load would
        // show here.
        EXPECT_TRUE(stateOf(*table) == before);
    }
}

// kMaxTableRecords one-cell records: added to one kept record they exceed the limit, while loaded
// in its place they just reach it.
TEST(TextTableBlob, RefusesMoreRecordsThanATableHolds) {
    auto table = test::openTable(QStringLiteral("N;"));
    appendRow(*table, {"kept"});
    QString blob = utf8("0·°");
    // The blob's header is one sum item, 0, before the °; each following line is one record of the
    // single field N.
    for (int i = 0; i < txt::kMaxTableRecords; ++i)
        blob += QStringLiteral("r\r\n");
    EXPECT_THROW(table->AddBlob(blob), rtl::DatabaseError);
    EXPECT_EQ(records(*table), QStringList{"kept"});
    table->SetAsBlob(blob);
    EXPECT_EQ(table->RecordCount(), txt::kMaxTableRecords);
}

// A closed table with no fields has nothing to read cells into, so both readers refuse and it
// stays closed.
TEST(TextTableBlob, AClosedTableWithoutFieldsIsRefused) {
    txt::TTextTable table(QStringLiteral("T"), test::commaSettings());
    EXPECT_THROW(table.SetAsBlob(utf8("°")), rtl::DatabaseError);
    EXPECT_THROW(table.AddBlob(utf8("°")), rtl::DatabaseError);
    EXPECT_FALSE(table.Active());
}

// GetAsBlob refuses to write what a reader could not split back the same way.
TEST(TextTableBlob, WhatWouldNotReadBackIsNotWritten) {
    auto table = priceTable(true);
    appendRow(*table, {"1", "a", "1"});
    // A line break inside a cell would end it early on reading; the error names the field, NAME.
    table->Data().SetCells(1, 0, QStringLiteral("two\r\nlines"));
    try {
        table->GetAsBlob();
        ADD_FAILURE() << "a cell with a line break written";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NAME"))) << error.what();
    }
    table->Data().SetCells(1, 0, QStringLiteral("one line"));
    // A · in the types would split the header item in two, so writing is refused.
    table->SetFieldTypes(utf8("IS·F"));
    EXPECT_THROW(table->GetAsBlob(), rtl::DatabaseError);
}

} // namespace
