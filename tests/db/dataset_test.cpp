// The dataset framework as controls see it: data links told of every change, controls that can be
// switched off, a window of record buffers, and what a grid reads.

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
    EXPECT_EQ(link.events,
              (QStringList{"editing", "changed", "field NAME", "update", "browsing", "changed"}));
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

TEST(DataSetBuffers, AWindowOfRecordsCentresOnResync) {
    auto table = closedTable();
    table->Open();
    table->SetIndexFieldNames(QString());
    for (int i = 1; i <= 20; ++i)
        appendRow(*table, {QString::number(i), "1"});
    db::TDataSource source(table.get());
    RecordingLink link;
    link.SetDataSource(&source);
    link.SetBufferCount(7);
    EXPECT_EQ(table->BufferCount(), 7);

    // Walking through a window of seven records sees every record once, in order.
    EXPECT_EQ(test::column(*table, 0).size(), 20);
    table->Last();
    EXPECT_EQ(current(*table), QStringLiteral("20"));
    EXPECT_EQ(table->MoveBy(-12), 12);
    EXPECT_EQ(current(*table), QStringLiteral("8"));
    const db::TBookmark bookmark = table->GetBookmark();
    table->First();
    table->GotoBookmark(bookmark);
    EXPECT_EQ(current(*table), QStringLiteral("8"));
    table->Next();
    EXPECT_EQ(current(*table), QStringLiteral("9"));

    // Editing and inserting inside the window.
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("edited"));
    table->Post();
    EXPECT_EQ(table->Data().Cells(1, 8), QStringLiteral("edited"));
    table->Insert();
    table->Fields()[0].SetAsString(QStringLiteral("21"));
    table->Post();
    EXPECT_EQ(current(*table), QStringLiteral("21"));
    EXPECT_EQ(table->RecNo(), 21);

    link.SetBufferCount(1);
    EXPECT_EQ(table->BufferCount(), 1);
    EXPECT_EQ(current(*table), QStringLiteral("21"));
}

TEST(DataSetForGrids, ListsTheVisibleRecordsAndReadsAnyOfThem) {
    auto table = closedTable();
    table->Open();
    table->SetIndexFieldNames(QString());
    for (const char* name : {"b", "c", "a"})
        appendRow(*table, {name, "1"});
    table->SetIndexFieldNames(QStringLiteral("NAME"));
    table->SetRecNo(2);
    table->Edit();
    table->Fields()[1].SetAsString(QStringLiteral("pending"));

    const db::TBookmarkList rows = table->VisibleRecords();
    ASSERT_EQ(rows.Count(), 3);
    QStringList names;
    for (int row = 0; row < rows.Count(); ++row) {
        const db::TDataSet::TRecordPeek peek(*table, rows[row]);
        ASSERT_TRUE(peek.Found());
        names.append(current(*table));
    }
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    // The record being edited and the cursor are untouched by the grid's reading.
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(current(*table, 1), QStringLiteral("pending"));
    table->Post();
    EXPECT_EQ(current(*table), QStringLiteral("b"));
    EXPECT_EQ(rows.IndexOf(table->GetBookmark()), 1);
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

// Rows v0..v9 in storage order, shown through a control that wants the given buffers.
struct Shown {
    explicit Shown(int buffers)
        : table(closedTable()) {
        table->Open();
        table->SetIndexFieldNames(QString());
        for (int i = 0; i < 10; ++i)
            appendRow(*table, {QStringLiteral("v%1").arg(i), "1"});
        source.SetDataSet(table.get());
        link.SetDataSource(&source);
        link.SetBufferCount(buffers);
    }
    std::unique_ptr<txt::TTextTable> table;
    db::TDataSource source;
    RecordingLink link;
};

TEST(DataSetBuffers, TheCurrentRecordSurvivesEveryWindowChange) {
    enum class Action { Shrink, InsertCancel, InsertNext, AppendCancel, DeleteInsert };
    for (const int buffers : {1, 3, 7}) {
        for (const int start : {0, buffers / 2, buffers - 1}) {
            for (const Action action : {Action::Shrink, Action::InsertCancel, Action::InsertNext,
                                        Action::AppendCancel, Action::DeleteInsert}) {
                Shown shown(buffers);
                txt::TTextTable& table = *shown.table;
                table.First();
                table.MoveBy(start);
                QString expected = QStringLiteral("v%1").arg(start);
                switch (action) {
                case Action::Shrink:
                    shown.link.SetBufferCount(1);
                    break;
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
                EXPECT_EQ(current(table), expected) << buffers << " buffers, from " << start
                                                    << ", action " << static_cast<int>(action);
                EXPECT_EQ(table.RecNo(), expected.mid(1).toInt() + 1);
                EXPECT_EQ(table.RecordCount(), 10);
            }
        }
    }
}

TEST(DataSetBuffers, ReorderingKeepsTheCursorsPositionAndPostsAPendingRecordOnce) {
    Shown shown(30);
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
