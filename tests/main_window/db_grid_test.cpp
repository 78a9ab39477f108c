// The data-entry grid over a text table: the model stays consistent through every kind of change,
// the grid's current row and the dataset's cursor move together, and editing, posting,
// cancelling, the row keys and the clipboard go through the dataset.

#include "TxtTable/table_helpers.h"
#include "db/data_source.h"
#include "main_window/dataset_model.h"
#include "main_window/db_grid.h"
#include "main_window/error_boundary.h"
#include "support/scripted_user.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using main_window::TColumn;

// Builds one column per field name in the given order, so a column's index in the grid is its
// field's index in the table; every other column setting keeps its default.
std::vector<TColumn> columnsOf(const QStringList& fields) {
    std::vector<TColumn> columns;
    for (const QString& field : fields) {
        TColumn column;
        column.FieldName = field;
        columns.push_back(column);
    }
    return columns;
}

// Qt's model checks report through warnings; any of them fails the test.
class ModelWarnings {
public:
    // The shared list is cleared before the handler goes in, so messages from an earlier test
    // never count against this one. The lambda captures nothing because a QtMessageHandler is a
    // plain function pointer, which is why the list is static rather than a member. Debug and info
    // messages are ignored; warnings and anything worse are kept.
    ModelWarnings() {
        messages().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && type != QtInfoMsg)
                    messages().append(text);
            });
    }
    // Puts back whichever handler was installed before, so other tests report through it again.
    ~ModelWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& messages() {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler previous_;
};

// Members are declared user, errors, table, source, grid: the grid receives references to errors
// and user, which therefore exist before it, and it is destroyed first, before the source and
// table it shows.
class Grid : public ::testing::Test {
protected:
    // The field list ends with ';', which is why the split skips empty parts: "NAME;PRICE;" gives
    // two columns, not three.
    explicit Grid(const QString& fields = QStringLiteral("NAME;PRICE;"),
                  const QString& types = QStringLiteral("SS"), const QString& sizes = {})
        : table(test::openTable(fields, types, sizes))
        , source(table.get())
        , grid(columnsOf(fields.split(u';', Qt::SkipEmptyParts)), errors, user) {
        // Starts with no index fields; the tests that need the rows kept in order set NAME, CODE
        // or A themselves.
        table->SetIndexFieldNames(QString());
        grid.SetDataSource(&source);
        // The grid is shown, activated and focused so that simulated keys reach it and
        // QApplication::focusWidget() is the grid until an editor opens.
        grid.resize(500, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }

    // Every row gets "1" in the second field, and First() leaves the cursor on the first record,
    // so each test starts in browse state on row 0.
    void fill(std::initializer_list<const char*> names) {
        for (const char* name : names)
            test::appendRow(*table, {QString::fromUtf8(name), QStringLiteral("1")});
        table->First();
    }
    QStringList names() { return test::column(*table, 0); }
    // Reads through the model rather than the table, so it returns what the grid displays,
    // including text of an edit not yet posted.
    QString shown(int row, int column = 0) const {
        return grid.model()->index(row, column).data().toString();
    }
    // The first character goes to the grid, which opens an editor for the current cell; the rest
    // goes to the focused widget, by then that editor. For "bread", 'b' opens the editor and
    // "read" is typed into it.
    void type(const QString& text) {
        QTest::keyClicks(&grid, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // An editor commits Enter's text once the key is handled.
        QCoreApplication::processEvents();
    }

    test_support::ScriptedUser user;
    main_window::ErrorBoundary errors{[this](const QString& text) {
        user.showMessage(text);
    }};
    std::unique_ptr<txt::TTextTable> table;
    db::TDataSource source;
    main_window::TDBGrid grid;
};

// The tester reports through qWarning, which the ModelWarnings handler collects; the list is
// checked once at the end, after every step has run.
TEST_F(Grid, TheModelStaysConsistentThroughEveryKindOfChange) {
    const ModelWarnings warnings;
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    fill({"d", "b", "e"});
    // Sorting by NAME reorders d, b, e to b, d, e, and the grid must follow without a reset that
    // breaks the tester's checks.
    table->SetIndexFieldNames(QStringLiteral("NAME"));
    // Each step compares the row count, every row's first-column text and the grid's current row
    // with what the table's view reports.
    const auto check = [&](const char* step) {
        ASSERT_EQ(grid.model()->rowCount(), table->ViewRowCount()) << step;
        for (int row = 0; row < table->ViewRowCount(); ++row)
            ASSERT_EQ(shown(row), table->ViewText(row, table->Fields()[0])) << step << row;
        EXPECT_EQ(grid.currentIndex().row(), table->ActiveRow()) << step;
    };
    check("sorted");

    table->Append();
    table->Fields()[0].SetAsString(QStringLiteral("a"));
    check("appending");
    // Under the NAME order, posting "a" moves the new row from the bottom to row 0.
    table->Post();
    check("posted: moved to the top");
    EXPECT_EQ(shown(0), u"a");

    // SetRecNo counts from 1, so this is the middle row, "b"; renamed "z", it moves to the end
    // once posted.
    table->SetRecNo(2);
    table->Edit();
    table->Fields()[0].SetAsString(QStringLiteral("z"));
    check("editing");
    table->Post();
    check("posted: moved to the end");

    table->SetRecNo(2);
    table->Insert();
    check("inserting");
    // A cancelled insert must take its row back out of the model, leaving the count as it was
    // before Insert.
    table->Cancel();
    check("insert cancelled");
    table->SetRecNo(1);
    table->Delete();
    check("deleted");
    // Reversing and reopening the table both change every row at once; the model must still match
    // row for row.
    table->revers();
    check("reversed");
    table->Close();
    table->Open();
    check("reopened");
    EXPECT_TRUE(ModelWarnings::messages().isEmpty())
        << ModelWarnings::messages().join(u'\n').toStdString();
}

TEST_F(Grid, TypingEditsTheRecordAndLeavingTheRowPostsIt) {
    fill({"a", "b", "c"});
    grid.setCurrentIndex(grid.model()->index(1, 0));
    // Grid rows count from 0 and RecNo from 1, so grid row 1 is record 2.
    EXPECT_EQ(table->RecNo(), 2) << "the cursor follows the grid";

    type(QStringLiteral("bread"));
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit) << "changed text puts it in edit state";
    // Tab closes the editor and moves to the next column but keeps the record in edit; only
    // leaving the row posts it.
    key(Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_EQ(shown(1), u"bread") << "the grid shows the pending edit";
    // Data().Cells takes the column first, so Cells(0, 1) is NAME of the second stored row, still
    // "b" while the edit is pending.
    EXPECT_EQ(table->Data().Cells(0, 1), u"b") << "not posted while the row is current";

    key(Qt::Key_Down);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(table->Data().Cells(0, 1), u"bread");
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // The dataset's moves move the grid.
    table->First();
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(Grid, EscDropsTheCellThenTheRecord) {
    fill({"a", "b"});
    grid.setCurrentIndex(grid.model()->index(0, 0));
    type(QStringLiteral("x"));
    key(Qt::Key_Tab);
    // Two edits are open at once: "x" already committed to NAME and "9" still in PRICE's editor.
    type(QStringLiteral("9"));
    // The first Esc closes the open editor only; the record stays in edit with NAME still "x".
    key(Qt::Key_Escape);
    EXPECT_EQ(shown(0, 0), u"x");
    EXPECT_EQ(shown(0, 1), u"1") << "the first Esc drops the open cell's text only";
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit);
    // The second Esc cancels the whole record, bringing back "a" and leaving the stored names
    // untouched.
    key(Qt::Key_Escape);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(shown(0, 0), u"a");
    EXPECT_EQ(names(), (QStringList{"a", "b"}));
}

TEST_F(Grid, RowKeysAddAndDeleteRowsAndAnUnchangedNewRowGoesWhenLeft) {
    fill({"a", "b"});
    grid.setCurrentIndex(grid.model()->index(1, 0));
    // Down on the last row appends a record in insert state and moves the grid onto it.
    key(Qt::Key_Down);
    EXPECT_EQ(table->State(), db::TDataSetState::dsInsert) << "Down on the last row appends";
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(grid.model()->rowCount(), 2) << "nothing typed: the new row is dropped";
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // Insert adds a record at the current row; with no index fields the posted record is still
    // stored last, after "b".
    key(Qt::Key_Insert);
    type(QStringLiteral("new"));
    key(Qt::Key_Enter);
    key(Qt::Key_Up);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(names(), (QStringList{"a", "b", "new"})) << "a posted insert goes last in storage";

    // While this callback returns text, the grid refuses to add a row and the text reaches the
    // user through the error boundary.
    grid.NoRoomForRow = [] {
        return QStringLiteral("no room");
    };
    grid.setCurrentIndex(grid.model()->index(2, 0));
    key(Qt::Key_Down);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse) << "no room: nothing added";
    EXPECT_EQ(user.messages, QStringList{"no room"}) << "and the user is told why";
    grid.NoRoomForRow = nullptr;

    // The scripted answers are used in order: the first Ctrl+Delete is answered No and deletes
    // nothing, the second Yes and deletes "a".
    user.answers = {rtl::UserInteraction::Answer::No, rtl::UserInteraction::Answer::Yes};
    grid.setCurrentIndex(grid.model()->index(0, 0));
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table->RecordCount(), 3);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{"b", "new"}));
    EXPECT_EQ(user.questions, (QStringList{"Видалити рядок?", "Видалити рядок?"}));
}

class TypedGrid : public Grid {
protected:
    // The types string gives CODE and NAME different types, and the sizes string leaves CODE's
    // size empty and sets NAME's to 6, which the eight-character "too long" exceeds.
    TypedGrid()
        : Grid(QStringLiteral("CODE;NAME;"), QStringLiteral("IS"), QStringLiteral(";6")) {}
};

TEST_F(TypedGrid, ARefusedPostOrValueKeepsTheRowInEditAndSaysWhy) {
    for (const char* code : {"1", "2", "3"})
        test::appendRow(*table, {QString::fromUtf8(code), QStringLiteral("n")});
    table->SetIndexFieldNames(QStringLiteral("CODE"));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    // "x" is committed to CODE by Enter, and the post that Down attempts is refused.
    type(QStringLiteral("x"));
    key(Qt::Key_Enter);
    key(Qt::Key_Down);
    // Lets any work queued by the refused post run before the grid and the dataset are checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].contains(u"не збережено")) << user.messages[0].toStdString();
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(grid.currentIndex().row(), 0) << "the grid goes back to the row being edited";

    // A value refused at setData returns false and is reported at once, as a second message,
    // without posting anything.
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("too long")));
    EXPECT_EQ(user.messages.size(), 2);
    // Esc cancels the edit, so the codes stay 1, 2, 3.
    key(Qt::Key_Escape);
    EXPECT_EQ(test::column(*table, 0), (QStringList{"1", "2", "3"}));
}

TEST_F(Grid, CopiesAndPastesTabSeparatedBlocksThroughTheDataset) {
    fill({"a", "b"});
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(0, 0), grid.model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_C, Qt::ControlModifier);
    // Each copied row ends with "\n", the last included.
    EXPECT_EQ(QApplication::clipboard()->text(), u"a\t1\nb\t1\n");

    // The pasted lines end with "\r\n"; pasted at row 1, the first line overwrites "b", the next
    // two are appended as new records, and all three are posted, leaving browse state.
    QApplication::clipboard()->setText(QStringLiteral("x\t5\r\ny\t6\r\nz\t7\r\n"));
    grid.setCurrentIndex(grid.model()->index(1, 0));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(test::column(*table, 0), (QStringList{"a", "x", "y", "z"}));
    EXPECT_EQ(test::column(*table, 1), (QStringList{"1", "5", "6", "7"}));
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
}

TEST_F(Grid, SearchFindsTheFirstRowBeginningWithTheText) {
    fill({"Хліб", "Молоко", "Масло"});
    grid.setCurrentIndex(grid.model()->index(0, 0));
    // The search ignores case and matches from the start of the text: "мас" passes over "Молоко"
    // and stops at "Масло".
    EXPECT_TRUE(grid.searchCurrentColumn(QStringLiteral("мас")));
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // A failed search leaves the current row where it was.
    EXPECT_FALSE(grid.searchCurrentColumn(QStringLiteral("сир")));
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

} // namespace

namespace {

// Rows the grid's keys add take the grid's first values, which are no change: left untouched such
// a row goes; typed, Down keeps it and starts the next one from the first column.
TEST_F(Grid, DownOnANewRowBeingTypedKeepsItAndStartsTheNext) {
    fill({"a", "b"});
    // PRICE is set to "0" on each new row the keys start; since these are the first values, a row
    // holding only them still counts as unchanged.
    grid.NewRowValues = [](db::TDataSet& set) {
        set.Fields()[1].SetAsString(QStringLiteral("0"));
    };
    grid.setCurrentIndex(grid.model()->index(1, 1));
    key(Qt::Key_Down);
    ASSERT_EQ(table->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(shown(2, 1), u"0") << "the first values show";
    // Down from the PRICE column starts the new row at the first column.
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 0)) << "typed from the first column";
    key(Qt::Key_Down);
    // Down on an untouched new row neither posts it nor appends another, so the count stays 3.
    EXPECT_EQ(grid.model()->rowCount(), 3) << "an untouched new row is not kept by Down";
    key(Qt::Key_Up);
    EXPECT_EQ(grid.model()->rowCount(), 2) << "and goes when left";

    grid.setCurrentIndex(grid.model()->index(1, 1));
    key(Qt::Key_Down);
    type(QStringLiteral("c"));
    key(Qt::Key_Down); // straight from the open editor
    EXPECT_EQ(table->State(), db::TDataSetState::dsInsert) << "the next row began";
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(3, 0));
    type(QStringLiteral("d"));
    key(Qt::Key_Tab);
    // Tab commits "d", Down posts it and starts a fifth row, and Up drops that untouched row,
    // leaving four.
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(names(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(test::column(*table, 1), (QStringList{"1", "1", "0", "0"}));
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(grid.model()->rowCount(), 4);
}

// Gives PRICE a pick list of "1" to "3" before filling three rows.
class PickListGrid : public Grid {
protected:
    PickListGrid() {
        grid.Columns()[1].PickList = {QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3")};
        fill({"a", "b", "c"});
    }
    // Opens the editor on PRICE in the given row and returns it if it is a combo box, or null if
    // the focused editor is anything else.
    QComboBox* openCombo(int row) {
        grid.setCurrentIndex(grid.model()->index(row, 1));
        grid.edit(grid.currentIndex());
        return qobject_cast<QComboBox*>(grid.viewport()->focusWidget());
    }
};

// A pick-list cell: Up and Down move between rows as in any cell and never change the value;
// Alt+Down opens the list; a value the list lacks can be typed.
TEST_F(PickListGrid, UpAndDownMoveRowsAndAValueCanBeTyped) {
    QComboBox* combo = openCombo(1);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    key(Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 1));
    combo = openCombo(2);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // Up and Down closed the combo and moved rows without stepping through the list, so every
    // price is still "1" and nothing entered edit state.
    EXPECT_EQ(test::column(*table, 1), (QStringList{"1", "1", "1"})) << "no value stepped";
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);

    // Alt+Down and F4 open the list, from an open cell or straight from the grid.
    for (const bool fromEditor : {true, false}) {
        for (const auto& [listKey, modifiers] :
             {std::pair(Qt::Key_Down, Qt::AltModifier), std::pair(Qt::Key_F4, Qt::NoModifier)}) {
            // Focus returns to the grid at the start of each round, so the key in the second case
            // reaches the grid and not a leftover editor.
            grid.setFocus();
            if (fromEditor)
                openCombo(0);
            else
                grid.setCurrentIndex(grid.model()->index(0, 1));
            key(listKey, modifiers);
            auto* open = qobject_cast<QComboBox*>(grid.viewport()->focusWidget());
            ASSERT_NE(open, nullptr) << fromEditor << listKey;
            EXPECT_TRUE(open->view()->isVisible()) << fromEditor << listKey;
            EXPECT_EQ(grid.currentIndex().row(), 0);
            // The popup is closed first, so the Escape that follows closes the editor itself.
            open->hidePopup();
            key(Qt::Key_Escape);
        }
    }

    // Typed: a value the list lacks, and one it completes.
    grid.setCurrentIndex(grid.model()->index(1, 1));
    // "0" is not in the list but is kept; "3" is one of its entries.
    type(QStringLiteral("0"));
    key(Qt::Key_Down);
    type(QStringLiteral("3"));
    key(Qt::Key_Up);
    EXPECT_EQ(test::column(*table, 1), (QStringList{"1", "0", "3"}));
}

// Field B is hidden both in the grid's column settings and in the view, so pastes must decide
// between shown columns and all fields.
class PasteGrid : public Grid {
protected:
    PasteGrid()
        : Grid(QStringLiteral("A;B;C;"), QStringLiteral("SSS")) {
        grid.Columns()[1].Visible = false;
        grid.setColumnHidden(1, true);
        test::appendRow(*table, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        test::appendRow(*table, {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")});
        table->First();
    }
    // Reads every field, hidden B included, in view order, as "A|B|C" per record.
    QStringList rows() {
        QStringList texts;
        for (int row = 0; row < table->RecordCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 3; ++column)
                cells << table->ViewText(row, table->Fields()[column]);
            texts << cells.join(u'|');
        }
        return texts;
    }
};

// A block as wide as the table's fields fills them all, hidden ones included; a block wider than
// the shown columns from the current one is refused whole, saying why; rows beyond the table's
// limit are told, not dropped silently; characters the code page lacks are told by cell.
TEST_F(PasteGrid, BlocksFillTheFieldsTheyFitOrAreRefusedSayingWhy) {
    // Cases: pasting "x\ty" at row 1 column A fills the two shown columns A and C, so "d|e|f"
    // becomes "x|e|y". From column C only one shown column remains, so two values are refused.
    // Four values exceed the table's three fields. Past the limit, from row 1: the first line
    // overwrites record 2 as "1|e|1", the second appends "2||2", and the third is refused because
    // three records already exist.
    const struct {
        const char* what;
        int row;
        int column;
        const char* clipboard;
        const char* rows;
        const char* message; // a part of it; empty: none
    } cases[] = {
        {"as wide as the fields, from any column", 0, 2, "1\t2\t3\n4\t5\t6\n", "1|2|3,4|5|6", ""},
        {"narrower: the shown columns", 1, 0, "x\ty\r\n", "a|b|c,x|e|y", ""},
        {"too wide from here", 0, 2, "x\ty\n", "a|b|c,d|e|f", "2 стовпці"},
        {"wider than the table", 0, 0, "1\t2\t3\t4\n", "a|b|c,d|e|f", "лише 3 поля"},
        {"beyond the limit", 1, 0, "1\t1\n2\t2\n3\t3\n", "a|b|c,1|e|1,2||2",
         "Вставлено 2 рядки з 3. no room"},
    };
    for (const auto& c : cases) {
        // Each case starts again from two records: 'a' + row * 3 + column gives a, b, c for row 0
        // and d, e, f for row 1.
        while (table->RecordCount() > 2) {
            table->Last();
            table->Delete();
        }
        for (int row = 0; row < 2; ++row) {
            table->SetRecNo(row + 1);
            table->Edit();
            for (int column = 0; column < 3; ++column)
                table->Fields()[column].SetAsString(QString(QChar(u'a' + row * 3 + column)));
            table->Post();
        }
        user.messages.clear();
        // Refuses new rows once the table holds three records.
        grid.NoRoomForRow = [this] {
            return table->RecordCount() >= 3 ? QStringLiteral("no room") : QString();
        };
        QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        grid.setCurrentIndex(grid.model()->index(c.row, c.column));
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(rows().join(u','), QString::fromUtf8(c.rows)) << c.what;
        // An empty message in the case table means no message is expected.
        if (*c.message == 0) {
            EXPECT_TRUE(user.messages.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(user.messages.size(), 1) << c.what;
            EXPECT_TRUE(user.messages[0].contains(QString::fromUtf8(c.message)))
                << user.messages[0].toStdString();
        }
    }

    // In a table kept in order, a posted line takes its place, and the next line still goes to the
    // record that followed.
    grid.NoRoomForRow = nullptr;
    // Sorted by A, digits come before letters: rows are 1|e|1, 2||2, a|b|c. The three-value lines
    // fill all fields: "1|e|1" becomes "z|1|1" and moves to the end, and the next line still goes
    // to "2||2", making it "y|2|2".
    table->SetIndexFieldNames(QStringLiteral("A"));
    QApplication::clipboard()->setText(QStringLiteral("z\t1\t1\ny\t2\t2\n"));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rows().join(u','), u"a|b|c,y|2|2,z|1|1") << "1 became z, then 2 became y";
    table->SetIndexFieldNames(QString());

    user.messages.clear();
    // '₴' is missing from the code page, so the paste is kept with that character replaced and a
    // warning names the row and column.
    QApplication::clipboard()->setText(QStringLiteral("Кава 5₴\tок"));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(user.warnings,
              QStringList{"рядок 1, стовпець «A»: знаків «₴» немає в кодуванні Windows-1251, їх "
                          "записано як \"?\""});
}

} // namespace
