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
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using main_window::TColumn;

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
    ModelWarnings() {
        messages().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && type != QtInfoMsg)
                    messages().append(text);
            });
    }
    ~ModelWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& messages() {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler previous_;
};

class Grid : public ::testing::Test {
protected:
    explicit Grid(const QString& fields = QStringLiteral("NAME;PRICE;"),
                  const QString& types = QStringLiteral("SS"), const QString& sizes = {})
        : table(test::openTable(fields, types, sizes))
        , source(table.get())
        , grid(columnsOf(fields.split(u';', Qt::SkipEmptyParts)), errors, user) {
        table->SetIndexFieldNames(QString());
        grid.SetDataSource(&source);
        grid.resize(500, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }

    void fill(std::initializer_list<const char*> names) {
        for (const char* name : names)
            test::appendRow(*table, {QString::fromUtf8(name), QStringLiteral("1")});
        table->First();
    }
    QStringList names() { return test::column(*table, 0); }
    QString shown(int row, int column = 0) const {
        return grid.model()->index(row, column).data().toString();
    }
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

TEST_F(Grid, TheModelStaysConsistentThroughEveryKindOfChange) {
    const ModelWarnings warnings;
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    fill({"d", "b", "e"});
    table->SetIndexFieldNames(QStringLiteral("NAME"));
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
    table->Post();
    check("posted: moved to the top");
    EXPECT_EQ(shown(0), u"a");

    table->SetRecNo(2);
    table->Edit();
    table->Fields()[0].SetAsString(QStringLiteral("z"));
    check("editing");
    table->Post();
    check("posted: moved to the end");

    table->SetRecNo(2);
    table->Insert();
    check("inserting");
    table->Cancel();
    check("insert cancelled");
    table->SetRecNo(1);
    table->Delete();
    check("deleted");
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
    EXPECT_EQ(table->RecNo(), 2) << "the cursor follows the grid";

    type(QStringLiteral("bread"));
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit) << "changed text puts it in edit state";
    key(Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_EQ(shown(1), u"bread") << "the grid shows the pending edit";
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
    type(QStringLiteral("9"));
    key(Qt::Key_Escape);
    EXPECT_EQ(shown(0, 0), u"x");
    EXPECT_EQ(shown(0, 1), u"1") << "the first Esc drops the open cell's text only";
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit);
    key(Qt::Key_Escape);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(shown(0, 0), u"a");
    EXPECT_EQ(names(), (QStringList{"a", "b"}));
}

TEST_F(Grid, RowKeysAddAndDeleteRowsAndAnUnchangedNewRowGoesWhenLeft) {
    fill({"a", "b"});
    grid.setCurrentIndex(grid.model()->index(1, 0));
    key(Qt::Key_Down);
    EXPECT_EQ(table->State(), db::TDataSetState::dsInsert) << "Down on the last row appends";
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(grid.model()->rowCount(), 2) << "nothing typed: the new row is dropped";
    EXPECT_EQ(grid.currentIndex().row(), 1);

    key(Qt::Key_Insert);
    type(QStringLiteral("new"));
    key(Qt::Key_Enter);
    key(Qt::Key_Up);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(names(), (QStringList{"a", "b", "new"})) << "a posted insert goes last in storage";

    grid.NoRoomForRow = [] {
        return QStringLiteral("no room");
    };
    grid.setCurrentIndex(grid.model()->index(2, 0));
    key(Qt::Key_Down);
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse) << "no room: nothing added";
    EXPECT_EQ(user.messages, QStringList{"no room"}) << "and the user is told why";
    grid.NoRoomForRow = nullptr;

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
    TypedGrid()
        : Grid(QStringLiteral("CODE;NAME;"), QStringLiteral("IS"), QStringLiteral(";6")) {}
};

TEST_F(TypedGrid, ARefusedPostOrValueKeepsTheRowInEditAndSaysWhy) {
    for (const char* code : {"1", "2", "3"})
        test::appendRow(*table, {QString::fromUtf8(code), QStringLiteral("n")});
    table->SetIndexFieldNames(QStringLiteral("CODE"));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    type(QStringLiteral("x"));
    key(Qt::Key_Enter);
    key(Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].contains(u"не збережено")) << user.messages[0].toStdString();
    EXPECT_EQ(table->State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(grid.currentIndex().row(), 0) << "the grid goes back to the row being edited";

    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("too long")));
    EXPECT_EQ(user.messages.size(), 2);
    key(Qt::Key_Escape);
    EXPECT_EQ(test::column(*table, 0), (QStringList{"1", "2", "3"}));
}

TEST_F(Grid, CopiesAndPastesTabSeparatedBlocksThroughTheDataset) {
    fill({"a", "b"});
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(0, 0), grid.model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"a\t1\nb\t1\n");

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
    EXPECT_TRUE(grid.searchCurrentColumn(QStringLiteral("мас")));
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_FALSE(grid.searchCurrentColumn(QStringLiteral("сир")));
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

} // namespace
