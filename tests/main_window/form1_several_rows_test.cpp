// Several rows at once: deleting the selected rows after one question that counts them (one goods
// is named), as one undo step; Delete empties the selected cells and Ctrl+D fills them down.

#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/table_history.h"
#include "main_window/window_fixture.h"
#include "support/register_files.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace {

using namespace test_window;
using test_support::tableRows;

// The field of every record, in the order the grid shows them.
QStringList fieldOf(txt::TTextTable& table, int field) {
    QStringList values;
    for (const QString& row : tableRows(table))
        values << row.section(u'|', field, field);
    return values;
}

void selectBlock(main_window::TDBGrid* grid, int top, int left, int bottom, int right) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(top, left));
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(top, left), grid->model()->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

TEST(SeveralRows, DeletingTheSelectedRowsAsksOnceAndIsOneStep) {
    const struct {
        const char* what;
        int page;
        int top, bottom; // the selected rows
        bool byKey;      // Ctrl+Delete in the grid, otherwise "Видалити рядок"
        const char* question;
        int field; // of the table left, and of the goods
        const char* left;
        const char* goods;
    } cases[] = {
        {"one goods", 0, 1, 1, false, "Видалити рядок товару з кодом 25 «Пиво світле розливне»?", 1,
         "1,9999999999999,1234567", "1,99,1"},
        {"three goods", 0, 0, 2, true, "Видалити 3 рядки?", 1, "1234567", "1"},
        {"two groups their goods use", 1, 0, 1, false,
         "Ці групи використовують 3 товари. Видалити 2 рядки?", 0, "1,2", ",,1,"},
        {"one discount a goods uses", 2, 0, 0, true, "Знижку використовує 1 товар. Видалити рядок?",
         0, "1,2", "0,2,5,"},
    };
    for (const auto& c : cases) {
        Window t;
        t.openWorkbook();
        txt::TTextTable& table = c.page == 0   ? t.form.TT
                                 : c.page == 1 ? t.form.TTGroup
                                               : t.form.TTDisk;
        const QStringList before = tableRows(table) + tableRows(t.form.TT);
        t.form.PC2->setCurrentIndex(c.page);
        main_window::TDBGrid* grid = c.page == 0   ? t.form.DBGrid1
                                     : c.page == 1 ? t.form.DBGrid3
                                                   : t.form.DBGrid4;
        selectBlock(grid, c.top, 1, c.bottom, 2);
        t.user.answers = {Answer::Yes};
        if (c.byKey)
            QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        else
            ASSERT_TRUE(t.form.runAction([&t] { t.form.Button8Click(); }));
        t.form.runAction([] {});
        EXPECT_EQ(t.user.questions, QStringList{QString::fromUtf8(c.question)}) << c.what;
        EXPECT_EQ(fieldOf(table, c.field).join(u','), QString::fromUtf8(c.left)) << c.what;
        const int goodsField = c.page == 0 ? 0 : c.page == 1 ? 0 : 11;
        EXPECT_EQ(fieldOf(t.form.TT, goodsField).join(u','), QString::fromUtf8(c.goods)) << c.what;
        EXPECT_EQ(t.form.History().stack().count(), 1) << c.what;

        ASSERT_TRUE(t.form.runAction([&t] { t.form.UndoChange(); }));
        EXPECT_EQ(tableRows(table) + tableRows(t.form.TT), before) << c.what;

        // Answered No, nothing goes.
        selectBlock(grid, c.top, 1, c.bottom, 2);
        t.user.answers = {Answer::No};
        ASSERT_TRUE(t.form.runAction([&t] { t.form.Button8Click(); }));
        EXPECT_EQ(tableRows(table) + tableRows(t.form.TT), before) << c.what;
    }
}

TEST_F(Form, DeleteEmptiesTheSelectedCellsAndCtrlDFillsThemDown) {
    openWorkbook();
    main_window::TDBGrid* grid = form.DBGrid1;
    const QStringList before = tableRows(form.TT);
    // Groups and codes of the second and third goods.
    selectBlock(grid, 1, 0, 2, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    form.runAction([] {});
    EXPECT_EQ(fieldOf(form.TT, 0).join(u','), u"1,,,1");
    EXPECT_EQ(fieldOf(form.TT, 1).join(u','), u"1,,,1234567");
    EXPECT_EQ(fieldOf(form.TT, 13).join(u','),
              u"Молоко Їжачок 2,5% 0,9 л,   Пиво світле розливне,Послуга із заточування ножів і "
              u"ножиць, за 1 шт.,Виплата готівки")
        << "other columns stay";

    // The first row's tax and unit down to the rows below it.
    selectBlock(grid, 0, 4, 3, 5);
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    form.runAction([] {});
    EXPECT_EQ(fieldOf(form.TT, 4).join(u','), u"А,А,А,А");
    EXPECT_EQ(fieldOf(form.TT, 5).join(u','), u"Штучний,Штучний,Штучний,Штучний");
    // One row selected takes the row above it.
    selectBlock(grid, 3, 13, 3, 13);
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    form.runAction([] {});
    EXPECT_EQ(fieldOf(form.TT, 13).last(), u"Послуга із заточування ножів і ножиць, за 1 шт.");
    EXPECT_EQ(form.History().stack().count(), 3);

    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(form.runAction([this] { form.UndoChange(); }));
    EXPECT_EQ(tableRows(form.TT), before);
}

} // namespace
