// The dataset framework as controls see it: data links told of every change row by row, controls
// that can be switched off, the cursor, and what a view reads.

#include "TxtTable/table_helpers.h"
#include "db/data_source.h"

#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::current;

// Records what a control is told.
class RecordingLink : public db::TDataLink {
public:
    QStringList events;

protected:
    void ActiveChanged() override { events.append(Active() ? "open" : "closed"); }
    void DataSetChanged() override { events.append("changed"); }
    void DataSetScrolled(int distance) override {
        events.append(QStringLiteral("scrolled %1").arg(distance));
    }
    void RecordChanged(const db::TField* field) override {
        events.append(field != nullptr ? "field " + field->FieldName() : QStringLiteral("record"));
    }
    void EditingChanged() override { events.append(Editing() ? "editing" : "browsing"); }
    void UpdateData() override { events.append("update"); }
    void RowChanged(const db::TRowChange& change) override {
        switch (change.Kind) {
        case db::TRowChange::TKind::rcInserted:
            events.append(QStringLiteral("inserted %1").arg(change.Row));
            break;
        case db::TRowChange::TKind::rcRemoved:
            events.append(QStringLiteral("removed %1").arg(change.Row));
            break;
        case db::TRowChange::TKind::rcChanged:
            events.append(QStringLiteral("changed %1 -> %2").arg(change.Row).arg(change.ToRow));
            break;
        }
    }
};

std::unique_ptr<txt::TTextTable> closedTable() {
    auto table = std::make_unique<txt::TTextTable>(QStringLiteral("TT"), test::commaSettings());
    table->SetFilDS(QStringLiteral("NAME;PRICE;"));
    return table;
}

TEST(DataLinks, AreToldOfEveryKindOfChange) {
    auto table = closedTable();
    db::TDataSource source(table.get());
    RecordingLink link;
    link.SetDataSource(&source);
    int stateChanges = 0;
    source.OnStateChange = [&] {
        ++stateChanges;
    };

    table->Open();
    EXPECT_EQ(link.events, (QStringList{"open", "changed"}));
    link.events.clear();
    table->SetIndexFieldNames(QString());
    link.events.clear();

    table->Append();
    table->FieldByName(u"NAME").SetAsString(QStringLiteral("Сир"));
    table->Post();
    EXPECT_EQ(link.events, (QStringList{"editing", "inserted 0", "field NAME", "update", "browsing",
                                        "changed 0 -> 0"}));
    link.events.clear();

    appendRow(*table, {"Хліб", "10"});
    link.events.clear();
    table->Prior();
    table->Edit();
    EXPECT_EQ(link.events, (QStringList{"scrolled -1", "editing", "record"}));
    table->Cancel();
    link.events.clear();

    table->Close();
    EXPECT_EQ(link.events, QStringList{"closed"});
    EXPECT_GT(stateChanges, 0);
}

TEST(DataLinks, HearNothingWhileControlsAreDisabledAndOneChangeAfter) {
    auto table = closedTable();
    table->Open();
    db::TDataSource source(table.get());
    RecordingLink link;
    link.SetDataSource(&source);
    link.events.clear();
    table->DisableControls();
    table->DisableControls();
    for (int i = 0; i < 3; ++i)
        appendRow(*table, {QString::number(i), "1"});
    table->First();
    table->EnableControls();
    EXPECT_EQ(link.events, (QStringList{"update", "update", "update"}))
        << "pending edits are still gathered";
    link.events.clear();
    table->EnableControls();
    EXPECT_EQ(link.events, QStringList{"changed"});
    EXPECT_FALSE(table->ControlsDisabled());
}

TEST(DataSetCursor, MovesEditsAndReturnsToBookmarks) {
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

TEST(DataSetForViews, ReadsAnyRowWithoutMovingTheCursorAndSeesPendingEdits) {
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

TEST(DataSetForGrids, AppendRecordAppendsAssignsAndPosts) {
    auto table = closedTable();
    table->Open();
    const std::vector<QString> values{QStringLiteral("Сир"), QStringLiteral("12,50")};
    table->AppendRecord(values);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(table->Data().rows(0), (QStringList{"Сир", "12,50"}));
}

} // namespace

namespace {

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

TEST(DataSetCursor, TheCurrentRecordSurvivesInsertsAndAppendsThatEndWithoutPosting) {
    enum class Action { InsertCancel, InsertNext, AppendCancel, DeleteInsert };
    for (const int start : {0, 4, 8}) {
        for (const Action action : {Action::InsertCancel, Action::InsertNext, Action::AppendCancel,
                                    Action::DeleteInsert}) {
            Shown shown;
            txt::TTextTable& table = *shown.table;
            table.First();
            table.MoveBy(start);
            QString expected = QStringLiteral("v%1").arg(start);
            switch (action) {
            case Action::InsertCancel:
                table.Insert();
                table.Cancel();
                break;
            case Action::InsertNext:
                table.Insert();
                table.Next();
                expected = QStringLiteral("v%1").arg(start + 1);
                break;
            case Action::AppendCancel:
                table.Append();
                table.Cancel();
                expected = QStringLiteral("v9");
                break;
            case Action::DeleteInsert:
                table.Insert();
                table.Delete();
                break;
            }
            EXPECT_EQ(current(table), expected)
                << "from " << start << ", action " << static_cast<int>(action);
            EXPECT_EQ(table.RecNo(), expected.mid(1).toInt() + 1);
            EXPECT_EQ(table.RecordCount(), 10);
        }
    }
}

TEST(DataLinks, AreToldRowByRowWhatChanged) {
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

TEST(DataSetCursor, ReorderingKeepsTheCursorsPositionAndPostsAPendingRecordOnce) {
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
