// Undo and redo of the goods tables: every kind of change goes back to the very rows, in their
// storage places, and to the same bytes of a saved workbook; the title's "*" follows; a load
// starts the history anew.

#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/table_history.h"
#include "main_window/window_fixture.h"
#include "support/register_files.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace test_window;
using test_support::tableRows;

// The three goods tables as their rows in storage order (what a save or a conversion writes) and
// in the order the cursor walks them.
QString storedRows(main_window::TForm1& form) {
    // Each table gives two blocks: its raw cells by storage row, joined with '|', then the rows as
    // tableRows walks them. Tables are separated by "--", so a difference in storage places or in
    // cursor order makes the strings differ.
    QStringList tables;
    for (txt::TTextTable* table : {&form.TT, &form.TTGroup, &form.TTDisk}) {
        QStringList rows;
        const txt::TStrGrid& grid = table->Data();
        for (int row = 0; row < grid.RowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid.ColCount(); ++column)
                cells << grid.Cells(column, row);
            rows << cells.join(u'|');
        }
        tables << rows.join(u'\n') << tableRows(*table).join(u'\n');
    }
    return tables.join(QStringLiteral("\n--\n"));
}

// Rows and saved bytes are kept together, so undo is checked both in memory and by what a save
// writes.
struct Snapshot {
    QString rows;
    QByteArray workbook;
};

// The tables, and the workbook "Зберегти XLS як..." writes of them.
Snapshot snapshot(Window& t) {
    // The static counter gives every save in the run a new name (saved1.xls, saved2.xls, ...), so
    // each snapshot writes a fresh file.
    static int saves = 0;
    const QString path = t.path(QStringLiteral("saved%1.xls").arg(++saves));
    // The queued path is what the save dialog answers with when Button6Click asks for a name.
    t.user.filesToSave.push_back(path);
    EXPECT_TRUE(t.form.runAction([&t] { t.form.Button6Click(); }));
    return {storedRows(t.form), fileBytes(path)};
}

// Undo and redo go through runAction like the form's own actions, and stop the case at once if it
// reports failure.
void undo(Window& t) {
    ASSERT_TRUE(t.form.runAction([&t] { t.form.UndoChange(); }));
}
void redo(Window& t) {
    ASSERT_TRUE(t.form.runAction([&t] { t.form.RedoChange(); }));
}

// The value goes in through the grid's model and the dataset is posted, so the edit is committed
// as one change.
void setCell(main_window::TDBGrid* grid, int row, int column, const QString& text) {
    grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole);
    grid->DataSet()->Post();
}

// For each kind of change: take a snapshot, make the change, then undo, redo, undo, redo. After
// each undo the rows and the saved bytes must equal those from before; after each redo they must
// equal those from after. The change must also add exactly one history step.
TEST(History, EachKindOfChangeIsUndoneAndRedoneToTheSameRowsAndBytes) {
    const struct {
        const char* what;
        bool opened; // from a workbook; otherwise typed into a new book, kept in group order
        std::function<void(Window&)> change;
    } cases[] = {
        {"a cell edit", true,
         [](Window& t) {
             setCell(t.form.DBGrid1, 1, 13, QStringLiteral("Квас хлібний"));
         }},
        {"a row of defaults posted", true,
         [](Window& t) {
             ASSERT_TRUE(t.form.runAction([&t] { t.form.Button7Click(); }));
         }},
        {"a row inserted with the Insert key", true,
         [](Window& t) {
             main_window::TDBGrid* grid = t.form.DBGrid1;
             grid->setFocus();
             // Insert on row 1 opens a new record; the name is then set and posted through the
             // table.
             grid->setCurrentIndex(grid->model()->index(1, 1));
             QTest::keyClick(grid, Qt::Key_Insert);
             t.form.TT.FieldByName(u"NAME").SetAsString(QStringLiteral("Вставлений"));
             t.form.TT.Post();
         }},
        {"a row appended with Down on the last row", true,
         [](Window& t) {
             main_window::TDBGrid* grid = t.form.DBGrid1;
             grid->setFocus();
             // The opened workbook has four goods, so row 3 is the last one and Down there appends
             // a record.
             grid->setCurrentIndex(grid->model()->index(3, 1));
             QTest::keyClick(grid, Qt::Key_Down);
             t.form.TT.FieldByName(u"TCOD").SetAsString(QStringLiteral("77"));
             t.form.TT.Post();
         }},
        {"a goods deleted", true,
         [](Window& t) {
             // RecNo is 1-based, so 2 is the second goods.
             t.form.TT.SetRecNo(2);
             // The queued Yes answers the delete question.
             t.user.answers = {Answer::Yes};
             ASSERT_TRUE(t.form.runAction([&t] { t.form.Button8Click(); }));
         }},
        {"a group deleted, the rest renumbered, its goods following", true,
         [](Window& t) {
             // Page 1 holds the groups, so Button8Click deletes from the groups table here.
             t.form.PC2->setCurrentIndex(1);
             t.form.TTGroup.SetRecNo(1);
             t.user.answers = {Answer::Yes};
             ASSERT_TRUE(t.form.runAction([&t] { t.form.Button8Click(); }));
         }},
        {"a block of two rows pasted", true,
         [](Window& t) {
             main_window::TDBGrid* grid = t.form.DBGrid1;
             grid->setFocus();
             grid->setCurrentIndex(grid->model()->index(2, 13));
             QApplication::clipboard()->setText(QStringLiteral("Перший\nДругий\nТретій\n"));
             QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
         }},
        {"a new book's goods moved by their group", false,
         [](Window& t) {
             // Changing a goods' group in a new book moves it, since such a book keeps its goods
             // in group order.
             setCell(t.form.DBGrid1, 0, 0, QStringLiteral("3"));
         }},
        {"a new book's goods deleted", false,
         [](Window& t) {
             t.form.TT.SetRecNo(2);
             t.user.answers = {Answer::Yes};
             ASSERT_TRUE(t.form.runAction([&t] { t.form.Button8Click(); }));
         }},
    };
    for (const auto& c : cases) {
        // A fresh Window per case, so no history or files carry from one case into the next.
        Window t;
        if (c.opened) {
            t.openWorkbook();
        } else {
            // Typed in a new book: the goods table keeps them in the order of their groups.
            for (const char* group : {"2", "1", "2"}) {
                ASSERT_TRUE(t.form.runAction([&t] { t.form.Button7Click(); }));
                setCell(t.form.DBGrid1, t.form.TT.ActiveRow(), 0, QString::fromUtf8(group));
            }
            t.form.runAction([] {});
        }
        // Read after the setup rather than taken as zero, so whatever the setup recorded is not
        // counted against the change.
        const int steps = t.form.History().stack().count();
        const Snapshot before = snapshot(t);
        // The title right after the save; undo must bring back exactly this, with no "*".
        const QString savedTitle = t.shownTitle();
        c.change(t);
        t.form.runAction([] {});
        const QString after = storedRows(t.form);
        // ASSERT, so a change that altered nothing stops the case before the undo checks could
        // pass trivially.
        ASSERT_NE(after, before.rows) << c.what;
        EXPECT_EQ(t.form.History().stack().count(), steps + 1) << c.what << ": one step";
        EXPECT_NE(t.shownTitle(), savedTitle) << c.what;

        undo(t);
        EXPECT_EQ(storedRows(t.form), before.rows) << c.what;
        EXPECT_EQ(t.shownTitle(), savedTitle) << c.what << ": back to what was saved";
        // Saved again after undo, under a new name, and the bytes must match the first save.
        EXPECT_EQ(snapshot(t).workbook, before.workbook) << c.what;
        redo(t);
        EXPECT_EQ(storedRows(t.form), after) << c.what;
        // Kept so that the second redo is checked against the bytes of the first.
        const QByteArray afterWorkbook = snapshot(t).workbook;
        EXPECT_NE(afterWorkbook, before.workbook) << c.what;
        undo(t);
        EXPECT_EQ(storedRows(t.form), before.rows) << c.what << ": undone again";
        EXPECT_EQ(snapshot(t).workbook, before.workbook) << c.what;
        redo(t);
        EXPECT_EQ(snapshot(t).workbook, afterWorkbook) << c.what << ": redone again";
        // No message may be shown at any point in the case.
        EXPECT_TRUE(t.user.messages.isEmpty())
            << c.what << ": " << t.user.messages.join(u'\n').toStdString();
    }
}

TEST_F(Form, UndoShowsTheRestoredRowAndLoadingForgetsTheHistory) {
    openWorkbook();
    // A workbook just loaded has nothing to undo.
    EXPECT_FALSE(form.undoAction()->isEnabled());
    form.PC2->setCurrentIndex(0);
    // RecNo is 1-based, so record 3 is grid row 2; that is where the cursor must be after Ctrl+Z.
    form.TT.SetRecNo(3);
    user.answers = {Answer::Yes};
    ASSERT_TRUE(form.runAction([this] { form.Button8Click(); }));
    EXPECT_TRUE(form.undoAction()->isEnabled());
    EXPECT_EQ(form.undoAction()->text(), u"Скасувати видалення (1 рядок)");
    EXPECT_TRUE(shownTitle().startsWith(u"shop.xls*"));
    // The discounts page is shown first, so the switch back to page 0 can only come from the undo.
    form.PC2->setCurrentIndex(2);

    // Ctrl+Z in the window: the goods page again, on the goods that came back.
    QApplication::setActiveWindow(&form);
    form.DBGrid4->setFocus();
    QTest::keyClick(form.DBGrid4, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.PC2->currentIndex(), 0);
    EXPECT_EQ(form.TT.RecNo(), 3);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 2);
    // The code read from the current record shows the cursor is on the restored goods itself.
    EXPECT_EQ(form.TT.FieldByName(u"TCOD").AsString(), u"9999999999999");
    EXPECT_EQ(shownTitle(), u"shop.xls — Каса Dorvel RX90");
    EXPECT_TRUE(form.redoAction()->isEnabled());
    EXPECT_EQ(form.redoAction()->text(), u"Повторити видалення (1 рядок)");
    // Ctrl+Y redoes the deletion: four goods become three again.
    QTest::keyClick(form.DBGrid1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form.TT.RecordCount(), 3);
    // With nothing left to redo, this key changes nothing and three goods remain.
    QTest::keyClick(form.DBGrid1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.TT.RecordCount(), 3) << "nothing left to redo";

    // No answers the question about the unsaved deletion, so the load drops it.
    user.answers = {Answer::No};
    openWorkbook("goods/lo-goods-text.xls", QStringLiteral("other.xls"));
    EXPECT_EQ(form.History().stack().count(), 0);
    EXPECT_FALSE(form.undoAction()->isEnabled());
    // A new row makes a change, so "Новий XLS" asks first; No drops the change, and the history
    // goes with it.
    ASSERT_TRUE(form.runAction([this] { form.Button7Click(); }));
    user.answers = {Answer::No};
    ASSERT_TRUE(form.runAction([this] { form.Button9Click(); }));
    EXPECT_EQ(form.History().stack().count(), 0) << "\"Новий XLS\" forgets it too";
}

} // namespace
