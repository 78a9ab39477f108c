// What views read of a text table while a filter or a range hides records: the rows, their
// texts and ids in order, and what data links are told as records are posted and deleted.

#include "query_table_helpers.h"
#include "support/recording_link.h"

#include <gtest/gtest.h>

namespace {

using test::viewNumbers;
using test_support::RecordingLink;

// The goods table shown through a data source.
struct Shown {
    Shown()
        : table(test::queryTable()) {
        source.SetDataSet(table.get());
        link.SetDataSource(&source);
    }
    std::unique_ptr<txt::TTextTable> table;
    db::TDataSource source;
    RecordingLink link;
};

db::TRecordId idOf(const txt::TTextTable& table, int number) {
    for (int row = 0; row < table.Data().RowCount(); ++row)
        if (table.Data().Cells(0, row) == QString::number(number))
            return table.Data().RowObjects(row);
    return 0;
}

TEST(TextTableFilteredViews, ReadTheVisibleRowsInOrder) {
    Shown shown;
    txt::TTextTable& table = *shown.table;
    shown.link.events.clear();
    table.SetFilter(QStringLiteral("GROUP = 2"));
    table.SetFiltered(true);
    EXPECT_EQ(shown.link.events.last(), QStringLiteral("changed")) << "views read again";
    EXPECT_EQ(table.ViewRowCount(), 2);
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{2, 5}));
    EXPECT_EQ(table.ViewText(1, table.Fields()[3]), QStringLiteral("хліб житній"));
    EXPECT_EQ(table.ViewText(2, table.Fields()[3]), QString()) << "past the rows";
    EXPECT_EQ(table.ViewRecordId(1), idOf(table, 5));
    EXPECT_EQ(table.ViewRowOfRecordId(idOf(table, 5)), 1);
    EXPECT_EQ(table.ViewRowOfRecordId(idOf(table, 4)), -1) << "a hidden record has no row";
    EXPECT_EQ(table.ActiveRow(), 0);
    EXPECT_EQ(table.RecNo(), 2) << "the record's position, not its row";
    table.Next();
    EXPECT_EQ(table.ActiveRow(), 1);
    EXPECT_EQ(table.RecNo(), 5);

    // A new order and a reversed one, under the same filter.
    table.SetIndexFieldNames(QStringLiteral("PRICE"));
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{5, 2}));
    table.revers();
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{2, 5}));

    // A range on top: N from 1 to 4 under GROUP = 2.
    table.SetIndexFieldNames(QStringLiteral("N"));
    table.SetRange(test::key(std::int32_t{1}), test::key(std::int32_t{4}));
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{2}));
    table.SetFiltered(false);
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(table.ViewRowCount(), table.RecordCount());
}

TEST(TextTableFilteredViews, FollowPostsAndDeletesRowByRow) {
    Shown shown;
    txt::TTextTable& table = *shown.table;
    QStringList& events = shown.link.events;
    table.SetFilter(QStringLiteral("GROUP = 2"));
    table.SetFiltered(true);

    // An edit the filter still accepts stays in its row.
    table.Edit();
    table.Fields()[4].SetAsString(QStringLiteral("40"));
    events.clear();
    table.Post();
    EXPECT_EQ(events, (QStringList{"update", "browsing", "changed 0 -> 0"}));

    // Appended: a pending row after the last; posted where the filter keeps it, or removed.
    events.clear();
    table.Append();
    EXPECT_EQ(table.ViewRowCount(), 3);
    table.Fields()[0].SetAsString(QStringLiteral("6"));
    table.Fields()[1].SetAsString(QStringLiteral("2"));
    table.Post();
    EXPECT_EQ(events, (QStringList{"editing", "inserted 2", "field N", "field GROUP", "update",
                                   "browsing", "changed 2 -> 2"}));
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{2, 5, 6}));
    events.clear();
    table.Append();
    table.Fields()[0].SetAsString(QStringLiteral("7"));
    table.Fields()[1].SetAsString(QStringLiteral("1"));
    table.Post();
    EXPECT_EQ(events.last(), QStringLiteral("removed 3"));
    EXPECT_EQ(table.ViewRowCount(), 3);

    // An edit the filter no longer accepts takes its row away.
    table.First();
    table.Edit();
    table.Fields()[1].SetAsString(QStringLiteral("3"));
    events.clear();
    table.Post();
    EXPECT_EQ(events, (QStringList{"update", "browsing", "removed 0"}));
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{5, 6}));
    EXPECT_EQ(table.ActiveRow(), 0);

    events.clear();
    table.Last();
    table.Delete();
    EXPECT_EQ(events, (QStringList{"scrolled 0", "removed 1"}));
    EXPECT_EQ(viewNumbers(table), (std::vector<int>{5}));
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.ActiveRow(), 0);
}

} // namespace
