// What the goods grids show of their tables: sorted by a click on a column's title (numbers,
// dates and texts each in their own order, both ways, the current record kept) and filtered; the
// files written stay what they were, in the tables' own order and with every record.

#include "main_window/db_grid.h"
#include "main_window/filter_bar.h"
#include "main_window/form1.h"
#include "main_window/record_view.h"
#include "main_window/window_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace test_window;

// A column as the grid shows it; the table's cursor stays where it is.
QStringList shown(const main_window::TDBGrid* grid, int column) {
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values << grid->model()->index(row, column).data().toString();
    return values;
}

void clickTitle(main_window::TDBGrid* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// The workbook "Зберегти XLS як..." writes.
QByteArray savedWorkbook(Window& t, const QString& name) {
    t.user.filesToSave.push_back(t.path(name));
    EXPECT_TRUE(t.form.runAction([&t] { t.form.Button6Click(); }));
    return fileBytes(t.path(name));
}

TEST(Views, ATitleClickSortsEachKindOfValueBothWaysAndThenAsStored) {
    const struct {
        const char* what;
        int page;
        int column;
        const char* ascending; // the first field of the records (goods: their codes)
        const char* descending;
    } cases[] = {
        {"group numbers", 0, 0, "1,1234567,25,9999999999999", "9999999999999,25,1,1234567"},
        {"codes of up to 13 digits", 0, 1, "1,25,1234567,9999999999999",
         "9999999999999,1234567,25,1"},
        {"barcodes of up to 14 digits", 0, 3, "25,1234567,1,9999999999999",
         "9999999999999,1,1234567,25"},
        {"prices with a decimal comma, one below zero", 0, 10, "25,9999999999999,1,1234567",
         "1234567,1,9999999999999,25"},
        {"names, the one with leading spaces first", 0, 13, "25,1234567,1,9999999999999",
         "9999999999999,1,1234567,25"},
        {"tax letters of a pick list", 0, 4, "1,1234567,25,9999999999999",
         "9999999999999,25,1,1234567"},
        {"discount percents", 2, 1, "1,2,20", "20,2,1"},
        {"start dates", 2, 7, "2,1,20", "20,1,2"},
    };
    for (const auto& c : cases) {
        Window t;
        t.openWorkbook();
        t.form.PC2->setCurrentIndex(c.page);
        txt::TTextTable& table = c.page == 0 ? t.form.TT : t.form.TTDisk;
        main_window::TDBGrid* grid = c.page == 0 ? t.form.DBGrid1 : t.form.DBGrid4;
        const int key = c.page == 0 ? 1 : 0;
        const QStringList stored = shown(grid, key);
        const QByteArray before = savedWorkbook(t, QStringLiteral("before.xls"));
        // The last record is the current one throughout.
        table.Last();
        const QString current = table.Fields()[key].AsString();
        for (const char* expected : {c.ascending, c.descending}) {
            clickTitle(grid, c.column);
            EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), c.column) << c.what;
            EXPECT_EQ(table.Fields()[key].AsString(), current) << c.what;
            EXPECT_EQ(grid->currentIndex().row(), table.ActiveRow()) << c.what;
            EXPECT_EQ(grid->model()->index(table.ActiveRow(), key).data().toString(), current);
            EXPECT_EQ(shown(grid, key).join(u','), QString::fromUtf8(expected)) << c.what;
        }
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(savedWorkbook(t, QStringLiteral("sorted.xls")), before)
            << c.what << ": a sorted grid saves the stored order";
        EXPECT_EQ(t.shownTitle(), u"sorted.xls — Каса Dorvel RX90") << "sorting is no change";
        clickTitle(grid, c.column);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1) << c.what;
        EXPECT_EQ(shown(grid, key), stored) << c.what;
        EXPECT_EQ(table.Fields()[key].AsString(), current) << c.what;
        EXPECT_TRUE(t.user.messages.isEmpty()) << c.what;
    }
}

TEST_F(Form, EditsOfASortedGridStayInPlaceAndUndoKeepsTheOrder) {
    openWorkbook();
    clickTitle(form.DBGrid1, 13); // by name
    const QStringList sorted = shown(form.DBGrid1, 1);
    // A new name that would sort first stays where it is; undoing it keeps the order too.
    form.DBGrid1->model()->setData(form.DBGrid1->model()->index(3, 13), QStringLiteral("Аґрус"),
                                   Qt::EditRole);
    form.TT.Post();
    form.runAction([] {});
    EXPECT_EQ(shown(form.DBGrid1, 1), sorted);
    ASSERT_TRUE(form.runAction([this] { form.UndoChange(); }));
    EXPECT_EQ(shown(form.DBGrid1, 1), sorted);
    EXPECT_EQ(form.DBGrid1->horizontalHeader()->sortIndicatorSection(), 13);
    EXPECT_EQ(form.TT.FieldByName(u"TCOD").AsString(), sorted[3]) << "the row undone is current";
    // A row added goes to the end, and a load shows the new tables as stored.
    ASSERT_TRUE(form.runAction([this] { form.Button7Click(); }));
    EXPECT_EQ(shown(form.DBGrid1, 1).last(), u"0");
    user.answers = {Answer::No};
    openWorkbook("goods/lo-goods-text.xls", QStringLiteral("other.xls"));
    EXPECT_EQ(form.DBGrid1->horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(shown(form.DBGrid1, 1).join(u','), u"1,25,9999999999999,1234567");
}

TEST_F(Form, ANewBookKeepsItsGroupOrderUnderASortedGrid) {
    // Typed into a new book, the goods are kept in the order of their groups.
    const QStringList groups{"2", "1", "3", "1"};
    for (int i = 0; i < groups.size(); ++i) {
        ASSERT_TRUE(form.runAction([this] { form.Button7Click(); }));
        QAbstractItemModel* model = form.DBGrid1->model();
        model->setData(model->index(form.TT.ActiveRow(), 0), groups[i], Qt::EditRole);
        model->setData(model->index(form.TT.ActiveRow(), 13),
                       QStringLiteral("Товар %1").arg(QChar(u'Г' - i)), Qt::EditRole);
        form.TT.Post();
        form.runAction([] {});
    }
    EXPECT_EQ(shown(form.DBGrid1, 13).join(u','), u"Товар В,Товар А,Товар Г,Товар Б");
    const QByteArray unsorted = savedWorkbook(*this, QStringLiteral("unsorted.xls"));
    clickTitle(form.DBGrid1, 13);
    EXPECT_EQ(shown(form.DBGrid1, 13).join(u','), u"Товар А,Товар Б,Товар В,Товар Г");
    EXPECT_EQ(savedWorkbook(*this, QStringLiteral("sorted.xls")), unsorted);
    clickTitle(form.DBGrid1, 13);
    clickTitle(form.DBGrid1, 13);
    EXPECT_EQ(shown(form.DBGrid1, 13).join(u','), u"Товар В,Товар А,Товар Г,Товар Б");
    // Still kept by group: a goods moved to group 0 goes first.
    QAbstractItemModel* model = form.DBGrid1->model();
    model->setData(model->index(3, 0), QStringLiteral("0"), Qt::EditRole);
    form.TT.Post();
    EXPECT_EQ(shown(form.DBGrid1, 13).join(u','), u"Товар Б,Товар В,Товар А,Товар Г");
}

QByteArray convertedBin(Window& t, const QString& name) {
    t.user.filesToSave.push_back(t.path(name));
    EXPECT_TRUE(t.form.runAction([&t] { t.form.Button10Click(); }));
    return fileBytes(t.path(name));
}

void applyFilter(Window& t, int page, const QString& text) {
    QLineEdit* edit = t.form.filterBar(page)->edit();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString problem(Window& t, int page) {
    auto* label = t.form.filterBar(page)->findChild<QLabel*>(QStringLiteral("filterProblem"));
    return label->isVisible() ? label->text() : QString();
}

QString shownOf(Window& t) {
    return t.form.findChild<QLabel*>(QStringLiteral("viewLabel"))->text();
}

TEST(Views, AFilterShowsTheRecordsItTakesAndRefusesWhatItCannotRead) {
    const struct {
        const char* what;
        int page;
        const char* filter;
        const char* codes; // the first field of the records shown
        const char* shown;
        bool refused;
    } cases[] = {
        {"an expression over numbers", 0, "(PRICE > 100) AND (GROUP = 1)", "1,1234567",
         "Показано 2 з 4", false},
        {"a text a name begins with, letter case ignored", 0, "мОЛОКО", "1", "Показано 1 з 4",
         false},
        {"a text codes begin with", 0, "9999", "9999999999999", "Показано 1 з 4", false},
        {"a text no field begins with", 0, "Квас", "", "Показано 0 з 4", false},
        {"dates of the discounts", 2, "DATESTART = '01.01.2021'", "2", "Показано 1 з 3", false},
        {"an expression without its operand", 0, "(PRICE > ", "1,25,9999999999999,1234567", "",
         true},
        {"a word that is no field", 0, "(CENA > 5)", "1,25,9999999999999,1234567", "", true},
    };
    for (const auto& c : cases) {
        Window t;
        t.openWorkbook();
        t.form.PC2->setCurrentIndex(c.page);
        main_window::TDBGrid* grid = c.page == 0 ? t.form.DBGrid1 : t.form.DBGrid4;
        applyFilter(t, c.page, QString::fromUtf8(c.filter));
        EXPECT_EQ(shown(grid, c.page == 0 ? 1 : 0).join(u','), QString::fromUtf8(c.codes))
            << c.what;
        EXPECT_EQ(shownOf(t), QString::fromUtf8(c.shown)) << c.what;
        EXPECT_EQ(problem(t, c.page).isEmpty(), !c.refused) << c.what;
        EXPECT_TRUE(t.user.messages.isEmpty()) << c.what << ": told beside the bar, not in a box";
        // Emptied, the bar shows every record again.
        QLineEdit* edit = t.form.filterBar(c.page)->edit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(grid->model()->rowCount(), c.page == 0 ? 4 : 3) << c.what;
        EXPECT_EQ(shownOf(t), QString()) << c.what;
    }
}

TEST_F(Form, RowsAreEditedAddedAndDeletedWhileFilteredAndFilesTakeEveryRow) {
    openWorkbook();
    const QByteArray bin = convertedBin(*this, QStringLiteral("all.bin"));
    const QByteArray workbook = savedWorkbook(*this, QStringLiteral("all.xls"));
    ASSERT_FALSE(bin.isEmpty());
    applyFilter(*this, 0, QStringLiteral("(PRICE > 100) AND (GROUP = 1)"));
    EXPECT_EQ(shown(form.DBGrid1, 1).join(u','), u"1,1234567");
    // Converting and saving take every record, in the stored order.
    EXPECT_EQ(convertedBin(*this, QStringLiteral("filtered.bin")), bin);
    EXPECT_EQ(savedWorkbook(*this, QStringLiteral("filtered.xls")), workbook);
    EXPECT_EQ(shown(form.DBGrid1, 1).join(u','), u"1,1234567") << "the filter stays";

    // A price the filter no longer takes: the row goes from the grid, the record stays.
    QAbstractItemModel* model = form.DBGrid1->model();
    model->setData(model->index(1, 10), QStringLiteral("5"), Qt::EditRole);
    form.DBGrid1->setCurrentIndex(model->index(0, 13));
    form.runAction([] {});
    EXPECT_EQ(shown(form.DBGrid1, 1).join(u','), u"1");
    EXPECT_EQ(shownOf(*this), u"Показано 1 з 4");
    ASSERT_TRUE(form.runAction([this] { form.UndoChange(); }));
    EXPECT_EQ(shown(form.DBGrid1, 1).join(u','), u"1,1234567");

    // "Додати рядок": the new row waits to be typed, then shows while the filter takes it.
    ASSERT_TRUE(form.runAction([this] { form.Button7Click(); }));
    EXPECT_EQ(model->rowCount(), 3);
    form.TT.FieldByName(u"TCOD").SetAsString(QStringLiteral("42"));
    form.TT.FieldByName(u"PRICE").SetAsString(QStringLiteral("250"));
    form.TT.FieldByName(u"NAME").SetAsString(QStringLiteral("Сир"));
    form.TT.Post();
    form.runAction([] {});
    EXPECT_EQ(shown(form.DBGrid1, 1).join(u','), u"1,1234567,42");
    EXPECT_EQ(shownOf(*this), u"Показано 3 з 5");

    // Deleting the row of the grid deletes that record.
    form.DBGrid1->setCurrentIndex(model->index(1, 1));
    user.answers = {Answer::Yes};
    ASSERT_TRUE(form.runAction([this] { form.Button8Click(); }));
    EXPECT_EQ(user.questions.last(), u"Видалити рядок товару з кодом 1234567 «Виплата готівки»?");
    EXPECT_EQ(shown(form.DBGrid1, 1).join(u','), u"1,42");
    EXPECT_EQ(form.TT.Data().RowCount(), 4);
    // A click on a row of the filtered grid makes that record current.
    form.DBGrid1->setCurrentIndex(model->index(1, 13));
    EXPECT_EQ(form.TT.FieldByName(u"TCOD").AsString(), u"42");
}

// Codes and barcodes show every digit from the start; a double click on the divider after a
// column fits it to the widest text of the rows shown (the layout's widths are the least).
TEST_F(Form, CodesFitTheirColumnsAndADividerDoubleClickFitsAColumn) {
    openWorkbook();
    main_window::TDBGrid* grid = form.DBGrid1;
    const QFontMetrics metrics = grid->fontMetrics();
    const struct {
        int column;
        const char* widest;
    } codes[] = {{1, "9999999999999"}, {3, "99999999999999"}, {12, "9999999999999"}};
    for (const auto& code : codes) {
        EXPECT_GT(grid->columnWidth(code.column),
                  metrics.horizontalAdvance(QString::fromUtf8(code.widest)) + 4)
            << code.column;
    }
    const int groupWidth = grid->columnWidth(0);

    // The names: their widest is far narrower than the column laid out for them.
    const QString widestName = QStringLiteral("Послуга із заточування ножів і ножиць, за 1 шт.");
    QHeaderView* header = grid->horizontalHeader();
    const int before = grid->columnWidth(13);
    const QPoint divider(header->sectionViewportPosition(13) + header->sectionSize(13) - 1,
                         header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
    const int fitted = grid->columnWidth(13);
    EXPECT_LT(fitted, before);
    EXPECT_GE(fitted, metrics.horizontalAdvance(widestName));
    EXPECT_LE(fitted, metrics.horizontalAdvance(widestName) + 24);
    EXPECT_EQ(grid->columnWidth(0), groupWidth) << "the other columns stay";
    EXPECT_EQ(header->sortIndicatorSection(), -1) << "a double click on a divider does not sort";
}

} // namespace
