// The text table through the dataset framework: where its cursor goes, what data links are told
// row by row while its order moves records, and what views read of it. The framework itself is
// tested on a dataset of its own in tests/db.

#include "support/recording_link.h"
#include "table_helpers.h"

#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::current;
using test_support::RecordingLink;

std::unique_ptr<txt::TTextTable> closedTable() {
    auto table = std::make_unique<txt::TTextTable>(QStringLiteral("TT"), test::commaSettings());
    table->SetFilDS(QStringLiteral("NAME;PRICE;"));
    return table;
}

TEST(TextTableCursor, MovesEditsAndReturnsToBookmarks) {
    auto table = closedTable();
    table->Open();
    table->SetIndexFieldNames(QString());
    for (int i = 1; i <= 20; ++i)
        appendRow(*table, {QString::number(i), "1"});

    EXPECT_EQ(test::column(*table, 0).size(), 20);
    table->Last();
    EXPECT_EQ(current(*table), QStringLiteral("20"));
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->MoveBy(-12), 12);
    EXPECT_EQ(current(*table), QStringLiteral("8"));
    const db::TBookmark bookmark = table->GetBookmark();
    table->First();
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(table->MoveBy(-1), 0);
    table->GotoBookmark(bookmark);
    EXPECT_EQ(current(*table), QStringLiteral("8"));
    table->Next();
    EXPECT_EQ(current(*table), QStringLiteral("9"));
    EXPECT_EQ(table->RecNo(), 9);

    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("edited"));
    table->Post();
    EXPECT_EQ(table->Data().Cells(1, 8), QStringLiteral("edited"));
    table->Insert();
    EXPECT_EQ(table->RecNo(), 9) << "an insert stands where it began";
    table->Fields()[0].SetAsString(QStringLiteral("21"));
    table->Post();
    EXPECT_EQ(current(*table), QStringLiteral("21"));
    EXPECT_EQ(table->RecNo(), 21);
    table->Append();
    EXPECT_EQ(table->RecNo(), 22) << "an append stands after the last record";
    table->Cancel();
    EXPECT_EQ(current(*table), QStringLiteral("21"));
}

TEST(TextTableCursor, BookmarksFollowGridRowsAndAStaleOneLeavesTheCursorWhereItIs) {
    auto table = closedTable();
    table->Open();
    table->SetIndexFieldNames(QString());
    for (const char* name : {"a", "b", "c", "d", "e"})
        appendRow(*table, {name, "1"});
    table->SetRecNo(3);
    const db::TBookmark bookmark = table->GetBookmark();
    table->First();
    table->Delete();
    table->Last();
    table->GotoBookmark(bookmark);
    EXPECT_EQ(current(*table), QStringLiteral("c"));
    EXPECT_EQ(table->RecNo(), 2);

    // Unlike the framework's own refusal (tests/db), the text table's cursor stays put when the
    // bookmark's row is gone, and the record there is refetched.
    table->Delete();
    ASSERT_EQ(current(*table), QStringLiteral("d"));
    table->GotoBookmark(bookmark);
    EXPECT_EQ(current(*table), QStringLiteral("d"));
    EXPECT_EQ(table->RecNo(), 2);
}

TEST(TextTableViews, ReadsAnyRowWithoutMovingTheCursorAndSeesPendingEdits) {
    auto table = closedTable();
    table->Open();
    table->SetIndexFieldNames(QString());
    for (const char* name : {"b", "c", "a"})
        appendRow(*table, {name, "1"});
    table->SetIndexFieldNames(QStringLiteral("NAME"));
    table->SetRecNo(2);
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("pending"));

    const db::TField& name = table->Fields()[0];
    const db::TField& price = table->Fields()[1];
    ASSERT_EQ(table->ViewRowCount(), 3);
    EXPECT_EQ(table->ActiveRow(), 1);
    QStringList names;
    QStringList prices;
    for (int row = 0; row < table->ViewRowCount(); ++row) {
        names.append(table->ViewText(row, name));
        prices.append(table->ViewText(row, price));
    }
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(prices, (QStringList{"1", "pending", "1"}));
    EXPECT_EQ(table->ViewText(3, name), QString()) << "outside the rows";
    // Reading moved nothing: the edit posts into the record it began on.
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit);
    table->Post();
    EXPECT_EQ(current(*table), QStringLiteral("b"));
    EXPECT_EQ(table->Data().Cells(1, 0), QStringLiteral("pending"));

    // Record ids stay with their records when the order changes; bookmarks do not.
    const db::TRecordId idOfA = table->ViewRecordId(0);
    table->revers();
    EXPECT_EQ(table->ViewRowOfRecordId(idOfA), 2);
    EXPECT_EQ(table->ViewText(2, name), QStringLiteral("a"));

    // The record being inserted has its row among the others.
    table->SetRecNo(2);
    table->Insert();
    table->Fields()[0].SetAsString(QStringLiteral("new"));
    EXPECT_EQ(table->PendingInsertRow(), 1);
    EXPECT_EQ(table->ViewRowCount(), 4);
    EXPECT_EQ(table->ViewText(1, name), QStringLiteral("new"));
    EXPECT_EQ(table->ViewText(2, name), QStringLiteral("b"));
    EXPECT_EQ(table->ViewRecordId(1), 0);
    EXPECT_EQ(table->ViewRowOfRecordId(idOfA), 3);
}

// Rows v0..v9 in storage order, shown through a data source.
struct Shown {
    Shown()
        : table(closedTable()) {
        table->Open();
        table->SetIndexFieldNames(QString());
        for (int i = 0; i < 10; ++i)
            appendRow(*table, {QStringLiteral("v%1").arg(i), "1"});
        source.SetDataSet(table.get());
        link.SetDataSource(&source);
        link.events.clear();
    }
    std::unique_ptr<txt::TTextTable> table;
    db::TDataSource source;
    RecordingLink link;
};

TEST(TextTableLinks, AreToldRowByRowWhatChanged) {
    Shown shown;
    txt::TTextTable& table = *shown.table;
    QStringList& events = shown.link.events;
    const auto edit = [&](int recNo, const char* name) {
        table.SetRecNo(recNo);
        table.Edit();
        table.Fields()[0].SetAsString(QString::fromUtf8(name));
    };

    table.SetRecNo(3);
    events.clear();
    table.Insert();
    table.Fields()[0].SetAsString(QStringLiteral("x"));
    table.Post();
    EXPECT_EQ(events, (QStringList{"editing", "inserted 2", "field NAME", "update", "browsing",
                                   "changed 2 -> 10"}))
        << "a posted insert goes to the end of storage order";

    events.clear();
    table.Append();
    table.Cancel();
    EXPECT_EQ(events, (QStringList{"editing", "inserted 11", "browsing", "removed 11"}));

    // Ordered by NAME, a post that changes the key moves the row.
    table.SetIndexFieldNames(QStringLiteral("NAME"));
    edit(4, "a");
    events.clear();
    table.Post();
    EXPECT_EQ(events, (QStringList{"update", "browsing", "changed 3 -> 0"}));
    edit(5, "v4");
    events.clear();
    table.Cancel();
    EXPECT_EQ(events, (QStringList{"browsing", "changed 4 -> 4"}));

    events.clear();
    table.SetRecNo(2);
    table.Delete();
    EXPECT_EQ(events, (QStringList{"scrolled 0", "removed 1"}));
    EXPECT_EQ(table.ActiveRow(), 1);

    // Moving while controls are off is told as a scroll, changing as one change.
    events.clear();
    table.DisableControls();
    table.Last();
    table.EnableControls();
    table.DisableControls();
    edit(1, "z");
    table.Post();
    table.EnableControls();
    EXPECT_EQ(events, (QStringList{"scrolled 0", "update", "changed"}));
}

TEST(TextTableCursor, ReorderingKeepsTheCursorsPositionAndPostsAPendingRecordOnce) {
    Shown shown;
    txt::TTextTable& table = *shown.table;
    table.First();
    table.MoveBy(2);
    table.SetIndexFieldNames(QStringLiteral("NAME"));
    table.SetIndexFieldNames(QString());
    EXPECT_EQ(current(table), QStringLiteral("v2"));

    table.Append();
    table.Fields()[0].SetAsString(QStringLiteral("new"));
    table.SetIndexValue(table.IndexValue());
    EXPECT_EQ(table.RecordCount(), 11);
    EXPECT_EQ(table.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(table.Data().Cols(0).count(QStringLiteral("new")), 1);
}

} // namespace
