// The dataset framework on a minimal dataset of its own (not the text table): data links told of
// every change in order and row by row, controls that can be switched off, the cursor and
// bookmarks, inserts that end without posting, and what a view reads.

#include "db/data_source.h"
#include "rtl/errors.h"
#include "support/number_sequence.h"
#include "support/recording_link.h"

#include <gtest/gtest.h>

namespace {

using test_support::NumberSequence;
using test_support::RecordingLink;

// Reads the active record's first field as text, which is how these tests locate the cursor: a
// NumberSequence of n records holds the texts "1" to "n", so after Last on twenty records it reads
// "20".
QString current(const NumberSequence& numbers) {
    return numbers.Fields()[0].AsString();
}

// Goes through AppendRecord, which appends, assigns and posts in one call, so the dataset is back
// in browse state when this returns.
void append(NumberSequence& numbers, const QString& text) {
    const std::vector<QString> values{text};
    numbers.AppendRecord(values);
}

// The texts of the rows a view shows.
QStringList viewTexts(const NumberSequence& numbers) {
    // Counts rows with ViewRowCount, not RecordCount, so a record still being inserted is listed
    // at its row before it is posted.
    QStringList texts;
    for (int row = 0; row < numbers.ViewRowCount(); ++row)
        texts.append(numbers.ViewText(row, numbers.Fields()[0]));
    return texts;
}

// Makes the record at recNo the active one and gives it the text, in edit state.
void edit(NumberSequence& numbers, int recNo, const char* text) {
    // The order matters: SetRecNo must come before Edit so that the edit begins on, and later
    // posts into, that record.
    numbers.SetRecNo(recNo);
    numbers.Edit();
    numbers.Fields()[0].SetAsString(QString::fromUtf8(text));
}

// Turns a state into the word the source's handlers log; any value outside the four listed cases
// gives an empty string.
QString stateName(db::TDataSetState state) {
    switch (state) {
    case db::TDataSetState::dsInactive:
        return QStringLiteral("inactive");
    case db::TDataSetState::dsBrowse:
        return QStringLiteral("browse");
    case db::TDataSetState::dsEdit:
        return QStringLiteral("edit");
    case db::TDataSetState::dsInsert:
        return QStringLiteral("insert");
    }
    return {};
}

// An open sequence shown through a data source, the link's events cleared.
struct Shown {
    // Opens before attaching the link and then clears whatever the link heard on attaching, so
    // each test sees only the events of its own steps.
    explicit Shown(int count)
        : numbers(count) {
        numbers.Open();
        source.SetDataSet(&numbers);
        link.SetDataSource(&source);
        link.events.clear();
    }
    NumberSequence numbers;
    db::TDataSource source;
    RecordingLink link;
};

// Checks that for every change the link's events and the source's own handlers follow the same
// sequence, each side in its own words.
TEST(DataLinks, AreToldOfEveryKindOfChangeAndTheSourceInTheSameOrder) {
    NumberSequence numbers(0);
    db::TDataSource source(&numbers);
    RecordingLink link;
    link.SetDataSource(&source);
    // What the source's own handlers hear, in order.
    QStringList told;
    source.OnStateChange = [&] {
        told.append("state " + stateName(source.State()));
    };
    source.OnDataChange = [&](const db::TField* field) {
        told.append(field != nullptr ? "data " + field->FieldName() : QStringLiteral("data"));
    };

    // Opening tells the link "open" then "changed", while the source hears the new state first and
    // then a data change with no field.
    numbers.Open();
    EXPECT_EQ(link.events, (QStringList{"open", "changed"}));
    EXPECT_EQ(told, (QStringList{"state browse", "data"}));
    link.events.clear();
    told.clear();

    // The first record of an empty set is inserted at row 0, so the link hears "inserted 0" and
    // then "changed 0 -> 0" once the post has stored it there.
    numbers.Append();
    numbers.FieldByName(u"N").SetAsString(QStringLiteral("Сир"));
    numbers.Post();
    EXPECT_EQ(link.events, (QStringList{"editing", "inserted 0", "field N", "update", "browsing",
                                        "changed 0 -> 0"}));
    EXPECT_EQ(told, (QStringList{"state insert", "data", "data N", "state browse", "data"}));
    link.events.clear();
    told.clear();

    // The helper posts a second record, and its events are then cleared so that only Prior and
    // Edit are checked: moving from row 1 to row 0 is "scrolled -1".
    append(numbers, QStringLiteral("Хліб"));
    link.events.clear();
    told.clear();
    numbers.Prior();
    numbers.Edit();
    EXPECT_EQ(link.events, (QStringList{"scrolled -1", "editing", "record"}));
    EXPECT_EQ(told, (QStringList{"data", "state edit", "data"}));
    numbers.Cancel();
    link.events.clear();
    told.clear();

    numbers.Close();
    EXPECT_EQ(link.events, QStringList{"closed"});
    EXPECT_EQ(told, QStringList{"state inactive"});
}

// DisableControls nests: two calls need two EnableControls before ControlsDisabled turns false.
TEST(DataLinks, HearNothingWhileControlsAreDisabledAndOneChangeAfter) {
    Shown shown(0);
    NumberSequence& numbers = shown.numbers;
    numbers.DisableControls();
    numbers.DisableControls();
    for (int i = 0; i < 3; ++i)
        append(numbers, QString::number(i));
    numbers.First();
    // After only one of the two enables, the three posts' "update" events have been heard but
    // nothing more, because "update" is gathered even while controls are off.
    numbers.EnableControls();
    EXPECT_EQ(shown.link.events, (QStringList{"update", "update", "update"}))
        << "pending edits are still gathered";
    shown.link.events.clear();
    // The second enable ends the last level, and every move and change made in between is told as
    // a single "changed".
    numbers.EnableControls();
    EXPECT_EQ(shown.link.events, QStringList{"changed"});
    EXPECT_FALSE(numbers.ControlsDisabled());
}

TEST(DataLinks, AreToldRowByRowWhatChanged) {
    Shown shown(10);
    NumberSequence& numbers = shown.numbers;
    QStringList& events = shown.link.events;

    // RecNo counts from 1 and rows from 0: an insert begun on record 3 is told as "inserted 2".
    numbers.SetRecNo(3);
    events.clear();
    numbers.Insert();
    numbers.Fields()[0].SetAsString(QStringLiteral("x"));
    numbers.Post();
    EXPECT_EQ(events, (QStringList{"editing", "inserted 2", "field N", "update", "browsing",
                                   "changed 2 -> 2"}));

    events.clear();
    // After the insert there are 11 records at rows 0 to 10, so an append stands at row 11 and
    // Cancel removes that same row.
    numbers.Append();
    numbers.Cancel();
    EXPECT_EQ(events, (QStringList{"editing", "inserted 11", "browsing", "removed 11"}));

    edit(numbers, 5, "y");
    events.clear();
    numbers.Post();
    EXPECT_EQ(events, (QStringList{"update", "browsing", "changed 4 -> 4"}));
    edit(numbers, 5, "z");
    events.clear();
    numbers.Cancel();
    EXPECT_EQ(events, (QStringList{"browsing", "changed 4 -> 4"}));

    events.clear();
    // Deleting record 2 (row 1) first scrolls by 0 and then removes row 1, and the record that
    // follows takes its place as active row 1.
    numbers.SetRecNo(2);
    numbers.Delete();
    EXPECT_EQ(events, (QStringList{"scrolled 0", "removed 1"}));
    EXPECT_EQ(numbers.ActiveRow(), 1);

    // Moving while controls are off is told as a scroll, changing as one change.
    events.clear();
    // While controls are off, moving to the last record comes out as "scrolled 0", and an edit
    // with its post comes out as one "update" and one "changed".
    numbers.DisableControls();
    numbers.Last();
    numbers.EnableControls();
    numbers.DisableControls();
    edit(numbers, 1, "w");
    numbers.Post();
    numbers.EnableControls();
    EXPECT_EQ(events, (QStringList{"scrolled 0", "update", "changed"}));
}

// With 20 records, Last leaves Eof set, and MoveBy returns how far it actually moved: -12 from
// record 20 reaches "8", and -1 from the first record moves 0.
TEST(DataSetCursor, MovesEditsAndReturnsToBookmarks) {
    NumberSequence numbers(20);
    numbers.Open();
    numbers.Last();
    EXPECT_EQ(current(numbers), QStringLiteral("20"));
    EXPECT_TRUE(numbers.Eof());
    EXPECT_EQ(numbers.MoveBy(-12), 12);
    EXPECT_EQ(current(numbers), QStringLiteral("8"));
    const db::TBookmark bookmark = numbers.GetBookmark();
    numbers.First();
    EXPECT_TRUE(numbers.Bof());
    EXPECT_EQ(numbers.MoveBy(-1), 0);
    numbers.GotoBookmark(bookmark);
    EXPECT_EQ(current(numbers), QStringLiteral("8"));
    numbers.Next();
    EXPECT_EQ(current(numbers), QStringLiteral("9"));
    EXPECT_EQ(numbers.RecNo(), 9);

    numbers.Edit();
    numbers.Fields()[0].SetAsString(QStringLiteral("edited"));
    numbers.Post();
    EXPECT_EQ(numbers.texts()[8], QStringLiteral("edited"));
    // Insert begun at RecNo 9 keeps RecNo 9, and the record posts there; this gives 21 records, so
    // Append stands at RecNo 22, and Cancel returns to the last record, "20".
    numbers.Insert();
    EXPECT_EQ(numbers.RecNo(), 9) << "an insert stands where it began";
    numbers.Fields()[0].SetAsString(QStringLiteral("21"));
    numbers.Post();
    EXPECT_EQ(current(numbers), QStringLiteral("21"));
    EXPECT_EQ(numbers.RecNo(), 9) << "this dataset stores an insert where it stands";
    numbers.Append();
    EXPECT_EQ(numbers.RecNo(), 22) << "an append stands after the last record";
    numbers.Cancel();
    EXPECT_EQ(current(numbers), QStringLiteral("20"));
}

// After record 3 is deleted, its bookmark throws a DatabaseError whose message names the dataset.
// The cursor stays on "4", now RecNo 3, and an empty bookmark neither throws nor moves.
TEST(DataSetCursor, AStaleBookmarkIsRefusedAndTheCursorStaysOnItsRecord) {
    NumberSequence numbers(5);
    numbers.Open();
    numbers.SetRecNo(3);
    const db::TBookmark stale = numbers.GetBookmark();
    numbers.Delete();
    ASSERT_EQ(current(numbers), QStringLiteral("4"));
    try {
        numbers.GotoBookmark(stale);
        ADD_FAILURE() << "the bookmark's record is gone";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Numbers")))
            << error.message().toStdString();
    }
    EXPECT_EQ(current(numbers), QStringLiteral("4"));
    EXPECT_EQ(numbers.RecNo(), 3);
    numbers.Next();
    EXPECT_EQ(current(numbers), QStringLiteral("5")) << "moving goes on from the active record";

    numbers.GotoBookmark({});
    EXPECT_EQ(current(numbers), QStringLiteral("5")) << "an empty bookmark goes nowhere";
}

// For each start position and each way an insert can end unposted, the record count stays 10.
// InsertNext drops the pending record and lands on start+1, and AppendCancel lands on the last
// record, 10.
TEST(DataSetCursor, TheCurrentRecordSurvivesInsertsAndAppendsThatEndWithoutPosting) {
    enum class Action { InsertCancel, InsertNext, AppendCancel, DeleteInsert };
    for (const int start : {1, 5, 9}) {
        for (const Action action : {Action::InsertCancel, Action::InsertNext, Action::AppendCancel,
                                    Action::DeleteInsert}) {
            NumberSequence numbers(10);
            numbers.Open();
            numbers.MoveBy(start - 1);
            int expected = start;
            switch (action) {
            case Action::InsertCancel:
                numbers.Insert();
                numbers.Cancel();
                break;
            case Action::InsertNext:
                numbers.Insert();
                numbers.Next();
                expected = start + 1;
                break;
            case Action::AppendCancel:
                numbers.Append();
                numbers.Cancel();
                expected = 10;
                break;
            case Action::DeleteInsert:
                numbers.Insert();
                numbers.Delete();
                break;
            }
            EXPECT_EQ(current(numbers), QString::number(expected))
                << "from " << start << ", action " << static_cast<int>(action);
            EXPECT_EQ(numbers.RecNo(), expected);
            EXPECT_EQ(numbers.RecordCount(), 10);
        }
    }
}

// Values beyond the field count are ignored, so "no such field" is never stored. An empty QString
// leaves the field null.
TEST(DataSetForGrids, AppendRecordAppendsAssignsAndPosts) {
    NumberSequence numbers(1);
    numbers.Open();
    const std::vector<QString> values{QStringLiteral("Сир"), QStringLiteral("no such field")};
    numbers.AppendRecord(values);
    EXPECT_EQ(numbers.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(numbers.texts(), (QStringList{"1", "Сир"}));
    numbers.AppendRecord(std::vector<QString>{QString()});
    EXPECT_EQ(numbers.texts(), (QStringList{"1", "Сир", ""})) << "an empty value leaves it null";
    EXPECT_TRUE(numbers.Fields()[0].IsNull());
}

// A view reads the pending text at row 1 while texts() still holds the stored "2", and reading
// leaves the edit state and the record untouched.
TEST(DataSetForViews, ReadsAnyRowWithoutMovingTheCursorAndSeesPendingEdits) {
    NumberSequence numbers(3);
    numbers.Open();
    numbers.SetRecNo(2);
    numbers.Edit();
    numbers.Fields()[0].SetAsString(QStringLiteral("pending"));
    ASSERT_EQ(numbers.ViewRowCount(), 3);
    EXPECT_EQ(numbers.ActiveRow(), 1);
    EXPECT_EQ(viewTexts(numbers), (QStringList{"1", "pending", "3"}));
    EXPECT_EQ(numbers.texts(), (QStringList{"1", "2", "3"})) << "not stored yet";
    // Reading moved nothing: the edit posts into the record it began on.
    EXPECT_EQ(numbers.State(), db::TDataSetState::dsEdit);
    numbers.Post();
    EXPECT_EQ(numbers.texts(), (QStringList{"1", "pending", "3"}));
}

// Starting on record 2, an insert stands at row 1 and shifts record 3 to row 3, while an append
// stands at row 3 and leaves record 3 at row 2. Either way the pending row has id 0, and row 4 is
// past the end.
TEST(DataSetForViews, ShowTheRecordBeingInsertedAtItsRowAndTheOthersAroundIt) {
    struct Case {
        const char* what;
        bool append;
        int pendingRow;
        QStringList texts;
    };
    const Case cases[] = {
        {"an insert stands before the record it began on", false, 1, {"1", "new", "2", "3"}},
        {"an append stands after the last", true, 3, {"1", "2", "3", "new"}},
    };
    for (const Case& c : cases) {
        NumberSequence numbers(3);
        numbers.Open();
        numbers.SetRecNo(2);
        const db::TRecordId idOf1 = numbers.ViewRecordId(0);
        const db::TRecordId idOf3 = numbers.ViewRecordId(2);
        if (c.append)
            numbers.Append();
        else
            numbers.Insert();
        numbers.Fields()[0].SetAsString(QStringLiteral("new"));
        EXPECT_EQ(numbers.PendingInsertRow(), c.pendingRow) << c.what;
        EXPECT_EQ(numbers.ActiveRow(), c.pendingRow) << c.what;
        EXPECT_EQ(numbers.ViewRowCount(), 4) << c.what;
        EXPECT_EQ(viewTexts(numbers), c.texts) << c.what;
        EXPECT_EQ(numbers.ViewRecordId(c.pendingRow), 0) << c.what << ": no id before posting";
        EXPECT_EQ(numbers.ViewRowOfRecordId(idOf1), 0) << c.what;
        EXPECT_EQ(numbers.ViewRowOfRecordId(idOf3), 3 - (c.append ? 1 : 0)) << c.what;
        EXPECT_EQ(numbers.ViewRecordId(numbers.ViewRowOfRecordId(idOf3)), idOf3) << c.what;
        EXPECT_EQ(numbers.ViewText(4, numbers.Fields()[0]), QString()) << c.what;
        EXPECT_EQ(numbers.ViewRecordId(4), 0) << c.what;
        numbers.Cancel();
        EXPECT_EQ(numbers.ViewRowCount(), 3) << c.what;
        EXPECT_EQ(numbers.ViewRowOfRecordId(idOf3), 2) << c.what;
    }
}

// Once the last of three records is deleted, row 2, row -1, the deleted record's id and id 0 all
// read as no row: an empty text, id 0 or row -1.
TEST(DataSetForViews, ARowThatIsGoneReadsAsNoRow) {
    NumberSequence numbers(3);
    numbers.Open();
    const db::TField& field = numbers.Fields()[0];
    const db::TRecordId idOf3 = numbers.ViewRecordId(2);
    numbers.Last();
    numbers.Delete();
    ASSERT_EQ(numbers.ViewRowCount(), 2);
    EXPECT_EQ(numbers.ViewText(2, field), QString());
    EXPECT_EQ(numbers.ViewRecordId(2), 0);
    EXPECT_EQ(numbers.ViewRowOfRecordId(idOf3), -1);
    EXPECT_EQ(numbers.ViewText(-1, field), QString());
    EXPECT_EQ(numbers.ViewRecordId(-1), 0);
    EXPECT_EQ(numbers.ViewRowOfRecordId(0), -1);
}

} // namespace

// A new record's first values are no change of the user's: left untouched it is dropped, touched
// it is posted with them.
TEST(DataSetForGrids, ANewRecordsFirstValuesAreNoChange) {
    // The callback given to Append or Insert sets the new record's first values, and Modified
    // stays false afterwards. CheckBrowseMode then drops an untouched record and posts a touched
    // one, at row 1 for an insert begun on record 2 or last for an append.
    const auto defaults = [](db::TDataSet& set) {
        set.Fields()[0].SetAsString(QStringLiteral("0"));
    };
    for (const bool append : {true, false}) {
        for (const bool touched : {false, true}) {
            NumberSequence numbers(3);
            numbers.Open();
            numbers.SetRecNo(2);
            if (append)
                numbers.Append(defaults);
            else
                numbers.Insert(defaults);
            EXPECT_EQ(current(numbers), QStringLiteral("0"));
            EXPECT_FALSE(numbers.Modified());
            if (touched)
                numbers.Fields()[0].SetAsString(QStringLiteral("7"));
            numbers.CheckBrowseMode();
            const QStringList expected = !touched ? QStringList{"1", "2", "3"}
                                         : append ? QStringList{"1", "2", "3", "7"}
                                                  : QStringList{"1", "7", "2", "3"};
            EXPECT_EQ(numbers.texts(), expected) << append << touched;
        }
    }
}
