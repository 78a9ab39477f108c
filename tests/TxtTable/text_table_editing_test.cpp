/*
 * Tests for TTextTable's cursor, editing and keep-sorted posting. Each test opens a table through
 * the test helpers and drives it with dataset-style calls: Append or Edit, field setters, Post,
 * Cancel or Delete, and navigation. It then checks two views: the current record through the
 * cursor, and the raw grid through Data() and DataIndex(position).Indx, which are in storage
 * order. numberedTable and sortedByN build the shared fixtures. postAndCheck runs one PostCase and
 * then checks field 0 of the current record, RecNo and column 0.
 */
#include "rtl/errors.h"
#include "table_helpers.h"

#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::column;
using test::current;
using test::openTable;

// Rows "1".."n" in field A (string) in storage order.
std::unique_ptr<txt::TTextTable> numberedTable(int rows) {
    auto table = openTable(QStringLiteral("A;B;"));
    // An empty index name keeps rows in append order, so record n holds "n" in A and "b<n>" in B.
    // A table never given an index keeps field 0 sorted instead, as
    // ATableNeverIndexedKeepsFieldZeroInOrder shows.
    table->SetIndexFieldNames(QString());
    for (int i = 1; i <= rows; ++i)
        appendRow(*table, {QString::number(i), QStringLiteral("b%1").arg(i)});
    return table;
}

TEST(TextTableCursor, AnEmptyTableIsAtItsEndAtOnce) {
    auto table = openTable(QStringLiteral("A;"));
    // First on an empty table sets both Bof and Eof, RecNo stays 0, and field 0 reads as null
    // rather than throwing.
    table->First();
    EXPECT_TRUE(table->Eof());
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->RecNo(), 0);
    EXPECT_TRUE(table->Fields()[0].IsNull());
}

TEST(TextTableCursor, WalksRecordNumbersAndBookmarks) {
    auto table = numberedTable(5);
    EXPECT_EQ(column(*table, 0), (QStringList{"1", "2", "3", "4", "5"}));
    table->Last();
    EXPECT_EQ(current(*table), QStringLiteral("5"));
    EXPECT_EQ(table->RecNo(), 5);
    table->Prior();
    EXPECT_EQ(current(*table), QStringLiteral("4"));
    // MoveBy returns how far the cursor actually moved. From record 4 only three steps back fit,
    // and reaching the top sets Bof.
    EXPECT_EQ(table->MoveBy(-10), 3);
    EXPECT_TRUE(table->Bof());

    // A bookmark taken at record 3 brings the cursor back there after Last has moved it away.
    table->SetRecNo(3);
    const db::TBookmark bookmark = table->GetBookmark();
    table->Last();
    table->GotoBookmark(bookmark);
    EXPECT_EQ(current(*table), QStringLiteral("3"));

    // A record number past the end (6 of 5) is ignored and leaves record 3 current; a valid number
    // then moves as usual.
    table->SetRecNo(6);
    EXPECT_EQ(current(*table), QStringLiteral("3"));
    table->SetRecNo(1);
    EXPECT_EQ(current(*table), QStringLiteral("1"));
}

TEST(TextTableEditing, AppendedRecordsGetPositionsAndRowIdsInOrder) {
    auto table = numberedTable(3);
    for (int position = 0; position < 3; ++position) {
        // With no index, storage position p maps to itself in DataIndex. RowObjects numbers rows
        // from 1, so position 0 carries row id 1.
        EXPECT_EQ(table->DataIndex(position).Indx, position);
        EXPECT_EQ(table->Data().RowObjects(position), position + 1);
    }
    // Each append leaves the appended record current, so after three appends RecNo is 3.
    EXPECT_EQ(current(*table), QStringLiteral("3"));
    EXPECT_EQ(table->RecNo(), 3);
}

TEST(TextTableEditing, EmptyCellsTakeTheirTypesDefaultUnlessNoFillEmpty) {
    // Runs once with the default fill and once with SetNoFillEmpty(true).
    for (const bool noFill : {false, true}) {
        txt::TTextTable table(QStringLiteral("T"), test::commaSettings());
        table.SetFilDS(QStringLiteral("S;I;F;B;D;"));
        // The type letters pair with the fields of SetFilDS in order, one letter per field.
        table.SetFieldTypes(QStringLiteral("SIFBD"));
        table.SetNoFillEmpty(noFill);
        table.Open();
        table.SetIndexFieldNames(QString());
        table.Append();
        table.Post();
        // Without NoFillEmpty, a blank posted record stores "0" for I, F and B and "1" for D. With
        // NoFillEmpty every cell stays empty. The string field is empty either way and reads as
        // null.
        const QStringList expected =
            noFill ? QStringList{"", "", "", "", ""} : QStringList{"", "0", "0", "0", "1"};
        EXPECT_EQ(table.Data().rows(0), expected) << noFill;
        EXPECT_TRUE(table.Fields()[0].IsNull());
        EXPECT_EQ(table.Fields()[0].AsString(), QString());
    }
}

TEST(TextTableEditing, IntegerAssignmentsBecomeText) {
    auto table = openTable(QStringLiteral("GROUP;NAME;"));
    table->Append();
    // Field lookup ignores case: "group", "Name" and "GROUP" each find their field.
    table->FieldByName(u"group").SetAsInteger(256);
    table->FieldByName(u"Name").SetAsString(QStringLiteral("Сир"));
    table->Post();
    EXPECT_EQ(table->Data().rows(0), (QStringList{"256", "Сир"}));
    EXPECT_EQ(table->FieldByName(u"GROUP").AsInteger(), 256);
    // A non-numeric cell read as an integer throws ConversionError. An unknown name throws
    // DatabaseError, and so does setting a field after Post without a new Edit.
    EXPECT_THROW(table->FieldByName(u"NAME").AsInteger(), rtl::ConversionError);
    EXPECT_THROW(table->FieldByName(u"PRICE"), rtl::DatabaseError);
    EXPECT_THROW(table->FieldByName(u"NAME").SetAsString(QStringLiteral("x")), rtl::DatabaseError);
}

TEST(TextTableEditing, EditingAndCancellingLeaveTheGridAsItWas) {
    auto table = numberedTable(3);
    table->SetRecNo(2);
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("changed"));
    // Cancel drops the unposted change, so record 2 still reads "b2".
    table->Cancel();
    EXPECT_EQ(current(*table, 1), QStringLiteral("b2"));
    table->Append();
    table->Fields()[0].SetAsString(QStringLiteral("new"));
    // Cancelling an append adds no grid row and leaves the last record current, not record 2 where
    // the cursor was before Append.
    table->Cancel();
    EXPECT_EQ(table->Data().RowCount(), 3);
    EXPECT_EQ(current(*table), QStringLiteral("3"));

    // Moving posts a changed record and drops an untouched new one.
    table->SetRecNo(1);
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("posted"));
    // Next posts the pending edit. Cells takes column then row, so (1, 0) is field B of the first
    // row.
    table->Next();
    EXPECT_EQ(table->Data().Cells(1, 0), QStringLiteral("posted"));
    table->Append();
    // The appended record was never touched, so moving with First drops it and the count stays 3.
    table->First();
    EXPECT_EQ(table->RecordCount(), 3);
}

TEST(TextTableEditing, DeletingMakesTheFollowingRecordCurrent) {
    auto table = numberedTable(5);
    table->SetRecNo(3);
    // Deleting record 3 makes the former record 4 current at RecNo 3. DataIndex is renumbered so
    // positions 0..3 stay contiguous.
    table->Delete();
    EXPECT_EQ(current(*table), QStringLiteral("4"));
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(column(*table, 0), (QStringList{"1", "2", "4", "5"}));
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(table->DataIndex(position).Indx, position);

    table->Last();
    // Deleting the last record ("5") makes the new last record, "4", current.
    table->Delete();
    EXPECT_EQ(current(*table), QStringLiteral("4"));

    auto single = numberedTable(1);
    // Deleting the only record leaves an empty table at Eof, where a further Delete throws
    // DatabaseError.
    single->Delete();
    EXPECT_EQ(single->RecordCount(), 0);
    EXPECT_TRUE(single->Eof());
    EXPECT_THROW(single->Delete(), rtl::DatabaseError);
}

TEST(TextTableEditing, DeletingARecordBeingEditedNeverWritesItsEditsElsewhere) {
    auto table = numberedTable(3);
    table->SetRecNo(2);
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("lost with the record"));
    // The pending edit to record 2 disappears with it and is never posted to record 3, which
    // becomes current.
    table->Delete();
    EXPECT_EQ(column(*table, 1), (QStringList{"b1", "b3"}));
}

TEST(TextTableEditing, RefusedPostsKeepTheRecordInEditState) {
    auto table =
        openTable(QStringLiteral("CODE;NAME;"), QStringLiteral("IS"), QStringLiteral(";6"));
    table->SetIndexFieldNames(QStringLiteral("CODE"));
    table->Append();
    table->Fields()[0].SetAsString(QStringLiteral("12"));
    try {
        // Assigning this NAME is refused at once with a DatabaseError whose message names the
        // field and the table "T". The record stays in insert state and can still be given a value
        // that is accepted.
        table->Fields()[1].SetAsString(QStringLiteral("Молоко"));
        ADD_FAILURE() << "six letters fit a width of 6";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NAME")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("T")));
    }
    EXPECT_EQ(table->State(), db::TDataSetState::dsInsert);
    table->Fields()[1].SetAsString(QStringLiteral("Сир"));

    // A non-integer CODE passes the setter but is refused at Post. Insert state stays, nothing
    // reaches the grid, and after correcting the value the same record posts.
    table->Fields()[0].SetAsString(QStringLiteral("дванадцять"));
    EXPECT_THROW(table->Post(), rtl::DatabaseError);
    EXPECT_EQ(table->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(table->Data().RowCount(), 0);
    table->Fields()[0].SetAsString(QStringLiteral("12"));
    table->Post();
    EXPECT_EQ(table->Data().rows(0), (QStringList{"12", "Сир"}));
}

TEST(TextTableEditing, The75001stRecordIsRefused) {
    auto table = openTable(QStringLiteral("A;"));
    table->SetIndexFieldNames(QString());
    table->DisableControls();
    for (int i = 0; i < txt::kMaxTableRecords; ++i)
        appendRow(*table, {QString()});
    table->EnableControls();
    // The loop filled the table to kMaxTableRecords, so one more Post throws and keeps insert
    // state. Cancel then leaves the count exactly at the limit.
    table->Append();
    table->Fields()[0].SetAsString(QStringLiteral("one too many"));
    EXPECT_THROW(table->Post(), rtl::DatabaseError);
    EXPECT_EQ(table->State(), db::TDataSetState::dsInsert);
    table->Cancel();
    EXPECT_EQ(table->RecordCount(), txt::kMaxTableRecords);
}

// N = 5, 1, 3, 9 (names n5, n1, ...) ordered by N.
std::unique_ptr<txt::TTextTable> sortedByN() {
    // Rows are appended before the index is set, so SetIndexFieldNames("N") reorders 5, 1, 3, 9
    // into 1, 3, 5, 9.
    auto table = openTable(QStringLiteral("N;NAME;"), QStringLiteral("IS"));
    for (const char* n : {"5", "1", "3", "9"})
        appendRow(*table, {n, QStringLiteral("n%1").arg(n)});
    table->SetIndexFieldNames(QStringLiteral("N"));
    return table;
}

// One keep-sorted step: find the record whose N equals edited, or append when edited is null. Set
// N to newValue and post. Afterwards column 0 must equal order, with the posted record current at
// recNo.
struct PostCase {
    const char* edited; // N of the record edited; null appends a record
    const char* newValue;
    QStringList order;
    int recNo; // where the posted record is current afterwards
};

// Appending goes through appendRow with NAME "new". Editing finds the record with Locate on N,
// then changes N and posts. Either way the posted record must be current afterwards.
void postAndCheck(txt::TTextTable& table, const PostCase& c) {
    if (c.edited == nullptr) {
        appendRow(table, {c.newValue, "new"});
    } else {
        ASSERT_TRUE(table.Locate(u"N", QString::fromLatin1(c.edited), 0)) << c.edited;
        table.Edit();
        table.Fields()[0].SetAsString(QString::fromLatin1(c.newValue));
        table.Post();
    }
    EXPECT_EQ(current(table), QString::fromLatin1(c.newValue));
    EXPECT_EQ(table.RecNo(), c.recNo) << c.newValue;
    EXPECT_EQ(column(table, 0), c.order) << c.newValue;
}

TEST(TextTableKeepSorted, PostingKeepsTheSortField) {
    auto table = sortedByN();
    EXPECT_EQ(column(*table, 0), (QStringList{"1", "3", "5", "9"}));
    // One after another, on the same table.
    const PostCase cases[] = {
        {"5", "0", {"0", "1", "3", "9"}, 1},
        {"0", "10", {"1", "3", "9", "10"}, 4},
        {"3", "3", {"1", "3", "9", "10"}, 2},
        {"9", "2", {"1", "2", "3", "10"}, 2},
    };
    for (const PostCase& c : cases)
        postAndCheck(*table, c);
    // The order is now 1, 2, 3, 10, so an appended 4 goes before 10 at RecNo 4.
    appendRow(*table, {"4", "new"});
    EXPECT_EQ(current(*table, 1), QStringLiteral("new"));
    EXPECT_EQ(table->RecNo(), 4);
}

TEST(TextTableKeepSorted, PostingIntoAReversedOrderPlacesBeforeTheFirstGreaterKey) {
    // A reversed order is not ascending, so a posted record goes before the first record whose
    // key is greater, counted from the top.
    const PostCase cases[] = {
        {nullptr, "4", {"4", "9", "5", "3", "1"}, 1},
        {nullptr, "10", {"9", "5", "3", "1", "10"}, 5},
        {nullptr, "0", {"0", "9", "5", "3", "1"}, 1},
        {"3", "2", {"2", "9", "5", "1"}, 1},
        {"9", "6", {"5", "3", "1", "6"}, 4},
        {"3", "3", {"9", "5", "3", "1"}, 3},
    };
    for (const PostCase& c : cases) {
        auto table = sortedByN();
        // revers() inverts the N order, as the next line checks.
        table->revers();
        ASSERT_EQ(column(*table, 0), (QStringList{"9", "5", "3", "1"}));
        postAndCheck(*table, c);
    }
}

TEST(TextTableKeepSorted, APostIsRefusedWhenAnotherRecordsKeyDoesNotConvert) {
    // Sorted by the integer field N, a cell of another record holds "x", put there behind the
    // table's back: posting needs that record's key and refuses.
    enum class Source { SetData, SetCells };
    // The bad cell reaches the table either inside the grid handed to SetData or written into
    // Data() after SetData.
    for (const Source source : {Source::SetData, Source::SetCells}) {
        const char* what = source == Source::SetData ? "SetData" : "SetCells";
        auto table = openTable(QStringLiteral("N;NAME;"), QStringLiteral("IS"));
        table->SetIndexFieldNames(QStringLiteral("N"));
        // A local grid copy is filled with three rows of N only and then handed back through
        // SetData.
        txt::TStrGrid grid = table->Data();
        for (const char* n : {"1", "2", "3"})
            grid.InsertRow(grid.RowCount(), QString::fromLatin1(n), 0);
        if (source == Source::SetData)
            grid.SetCells(0, 1, QStringLiteral("x"));
        table->SetData(grid);
        if (source == Source::SetCells)
            table->Data().SetCells(0, 1, QStringLiteral("x"));
        const QStringList cellsBefore = table->Data().Cols(0);
        std::vector<int> orderBefore;
        for (int position = 0; position < 3; ++position)
            orderBefore.push_back(table->DataIndex(position).Indx);

        // Only NAME of record 3 is edited, yet placing the post needs record 2's key, and that key
        // is "x".
        table->SetRecNo(3);
        table->Edit();
        table->Fields()[1].SetAsString(QStringLiteral("edited"));
        try {
            table->Post();
            ADD_FAILURE() << what << ": posted";
        } catch (const rtl::DatabaseError& error) {
            // The expected message names table T, field N, record 2 and the bad value "x".
            EXPECT_EQ(error.message(),
                      QStringLiteral("Запис таблиці T не збережено: поле N запису 2: \"x\" не є "
                                     "правильним цілим числом"))
                << what << ": " << error.message().toStdString();
        }
        // A refused post changes nothing: dsEdit stays, column 0 and the index order are as
        // before, and NAME is empty in every row.
        EXPECT_EQ(table->State(), db::TDataSetState::dsEdit) << what;
        EXPECT_EQ(table->Data().Cols(0), cellsBefore) << what;
        EXPECT_EQ(table->Data().Cols(1), (QStringList{"", "", ""})) << what << ": nothing stored";
        for (int position = 0; position < 3; ++position)
            EXPECT_EQ(table->DataIndex(position).Indx,
                      orderBefore[static_cast<std::size_t>(position)])
                << what;
        table->Cancel();
        // Cancel discards "edited", so record 3's NAME is empty again.
        EXPECT_EQ(current(*table, 1), QString()) << what;
    }
}

// Without any SetIndexFieldNames call, the cursor shows field 0 in order while Data() keeps the
// rows in append order.
TEST(TextTableKeepSorted, ATableNeverIndexedKeepsFieldZeroInOrder) {
    auto table = openTable(QStringLiteral("NAME;PRICE;"));
    appendRow(*table, {"B", "1"});
    appendRow(*table, {"A", "2"});
    appendRow(*table, {"C", "3"});
    EXPECT_EQ(column(*table, 0), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(table->Data().Cols(0), (QStringList{"B", "A", "C"}));
}

} // namespace

namespace {

TEST(TextTableEditing, ACellLongerThanItsFieldKeepsItsTextWhenAnotherFieldIsEdited) {
    auto table = test::openTable(QStringLiteral("NAME;PRICE;"), QString(), QStringLiteral("5;"));
    table->SetIndexFieldNames(QString());
    test::appendRow(*table, {"Сир", "1"});
    // The cell is replaced behind the table's back by a longer text than NAME's declared width.
    table->Data().SetCells(0, 0, QStringLiteral("Сир твердий"));
    table->First();
    // The field shows only a shortened form of the long cell.
    EXPECT_EQ(test::current(*table), QStringLiteral("Сир "));
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("2"));
    // Posting an edit to PRICE alone writes back the full stored NAME text, not the shortened one.
    // Only assigning NAME itself replaces it.
    table->Post();
    EXPECT_EQ(table->Data().rows(0), (QStringList{"Сир твердий", "2"}));
    table->Edit();
    table->Fields()[0].SetAsString(QStringLiteral("Сир"));
    table->Post();
    EXPECT_EQ(table->Data().Cells(0, 0), QStringLiteral("Сир"));
}

} // namespace
