// A step's changes found by comparing a table's stored rows before and after it, and applied
// forward and back: each turns one grid into the other, cell for cell and record id for record
// id, whether a few rows move (in place) or many (the grid built anew).

#include "TxtTable/table_helpers.h"
#include "main_window/record_cursor.h"
#include "main_window/table_changes.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using main_window::applyChanges;
using main_window::diffGrids;

// Every row as its record id and cells.
QStringList rowsOf(const txt::TStrGrid& grid) {
    QStringList rows;
    for (int row = 0; row < grid.RowCount(); ++row) {
        // The record id leads each row, so a row whose cells are right but whose id is wrong still
        // makes the comparison fail.
        QStringList cells{QString::number(grid.RowObjects(row))};
        for (int column = 0; column < grid.ColCount(); ++column)
            cells << grid.Cells(column, row);
        rows << cells.join(u'|');
    }
    return rows;
}

void deleteRecord(txt::TTextTable& table, int storageRow) {
    // The storage row is turned into its record and the cursor is moved there first, because
    // Delete acts on the current record.
    main_window::goToRecord(table, main_window::recordAtStorageRow(table, storageRow));
    table.Delete();
}

TEST(TableChanges, EachStepGoesForwardAndBackToTheSameGrid) {
    const struct {
        const char* what;
        std::function<void(txt::TTextTable&)> step;
        // These are the counts diffGrids is expected to find for the step, compared after each
        // case runs.
        std::size_t removed, inserted, changed;
    } cases[] = {
        {"one cell",
         [](txt::TTextTable& t) {
             main_window::goToRecord(t, main_window::recordAtStorageRow(t, 3));
             t.Edit();
             t.Fields()[1].SetAsString(QStringLiteral("нове"));
             t.Post();
         },
         0, 0, 1},
        {"a row in the middle deleted", [](txt::TTextTable& t) { deleteRecord(t, 5); }, 1, 0, 0},
        {"rows appended and one changed",
         [](txt::TTextTable& t) {
             test::appendRow(t, {QStringLiteral("x"), QStringLiteral("y")});
             test::appendRow(t, {QStringLiteral("z"), QString()});
             main_window::goToRecord(t, main_window::recordAtStorageRow(t, 0));
             t.Edit();
             t.Fields()[0].SetAsString(QString());
             t.Post();
         },
         0, 2, 1},
        {"twenty rows deleted here and there",
         [](txt::TTextTable& t) {
             // Rows 38, 36, …, 0 give twenty deletions. Going from the highest down means each
             // deletion comes after every row still to delete.
             for (int row = 38; row >= 0; row -= 2)
                 deleteRecord(t, row);
         },
         20, 0, 0},
        {"twenty deleted, twenty appended, every other changed",
         [](txt::TTextTable& t) {
             for (int i = 0; i < 20; ++i) {
                 // Deleting storage row 0 twenty times removes the first twenty goods. What is
                 // left starts at the old row 20, so the edits below change ten surviving old
                 // rows, not the appended ones.
                 deleteRecord(t, 0);
                 test::appendRow(t, {QStringLiteral("новий %1").arg(i), QStringLiteral("1")});
             }
             for (int row = 0; row < 20; row += 2) {
                 main_window::goToRecord(t, main_window::recordAtStorageRow(t, row));
                 t.Edit();
                 t.Fields()[1].SetAsString(QStringLiteral("змінений"));
                 t.Post();
             }
         },
         20, 20, 10},
    };
    for (const auto& c : cases) {
        auto table = test::openTable(QStringLiteral("NAME;PRICE;"));
        table->SetIndexFieldNames(QString());
        // Each case starts from the same forty rows, numbered 0 to 39.
        for (int i = 0; i < 40; ++i)
            test::appendRow(*table, {QStringLiteral("товар %1").arg(i), QString::number(i)});
        // The grid before and after the step are copies, so applying the changes to them cannot
        // touch the table.
        const txt::TStrGrid before = table->Data();
        c.step(*table);
        const txt::TStrGrid after = table->Data();
        const main_window::TableChanges changes = diffGrids(before, after);
        EXPECT_EQ(changes.removed.size(), c.removed) << c.what;
        EXPECT_EQ(changes.inserted.size(), c.inserted) << c.what;
        EXPECT_EQ(changes.changed.size(), c.changed) << c.what;

        txt::TStrGrid forward = before;
        // Applying forward to a copy of before must give after, and applying back to a copy of
        // after must give before. The final diffGrids check makes sure diffGrids sees no
        // difference left either.
        applyChanges(forward, changes, true);
        EXPECT_EQ(rowsOf(forward), rowsOf(after)) << c.what;
        txt::TStrGrid back = after;
        applyChanges(back, changes, false);
        EXPECT_EQ(rowsOf(back), rowsOf(before)) << c.what;
        EXPECT_TRUE(diffGrids(back, before).empty()) << c.what;
    }
}

} // namespace
