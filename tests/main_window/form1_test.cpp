// The main window as a user meets it: its start-up state, the buttons' states through the
// workflows, the row buttons, the question before closing with unsaved tables, the pick-list
// editors, shortcuts and the window's state. The file workflows are in form1_workflows_test.cpp.

#include "goods_database/sample_records.h"
#include "goods_database/workbook_template.h"
#include "main_window/db_grid.h"
#include "main_window/dialog_user.h"
#include "main_window/form1.h"
#include "main_window/spreadsheet_view.h"
#include "main_window/window_fixture.h"
#include "spreadsheet/workbook.h"
#include "support/register_files.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using main_window::TColumnButtonStyle;
using test_support::tableRows;

using namespace test_window;

// The fixture's window is checked as built, before any action: its title, the current tab of each
// page control, the hidden tabs, the tab captions, and the caption, enabled state and object name
// of every button.
TEST_F(Form, StartsOnTheGoodsGridWithItsCaptionsAndOnlyTheOpeningButtonsOn) {
    EXPECT_EQ(shownTitle(), u"Каса Dorvel RX90");
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_EQ(form.PageControl3->currentWidget(), form.TabSheet7);
    EXPECT_EQ(form.PC2->currentIndex(), 0);
    EXPECT_EQ(form.PC2->tabPosition(), QTabWidget::South);
    // TabSheet6 and TabSheet2 stay in their page controls with their tabs hidden, so visibility is
    // read through the tab index rather than the widget.
    EXPECT_FALSE(form.PageControl3->isTabVisible(form.PageControl3->indexOf(form.TabSheet6)));
    EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheet2)));
    EXPECT_EQ(form.PageControl1->tabText(0), u"Довiдники");
    EXPECT_EQ(form.PC2->tabText(2), u"Знижки");
    EXPECT_EQ(form.PageControl4->tabText(0), u"За перiод");
    EXPECT_EQ(form.PageControl4->tabText(1), u"За зміну");

    // Each entry pairs a button with its expected caption and start-up enabled state; captions
    // hold Cyrillic, so they are kept as UTF-8 and compared through QString::fromUtf8.
    struct Button {
        const QPushButton* button;
        const char* caption;
        bool enabled;
    };
    const Button buttons[] = {
        {form.Button1, "XLS -> BIN", true},
        {form.Button3, "Новий XLS", true},
        {form.Button5, "Зберегти", false},
        {form.Button6, "Зберегти як...", false},
        {form.Button2, "Вiдкрити XLS", true},
        {form.Button9, "Новий XLS", true},
        {form.Button11, "Зберегти XLS", false},
        {form.Button12, "Зберегти XLS як...", false},
        {form.Button10, "Конвертувати в BIN", false},
        {form.Button13, "Вiдкрити BIN", true},
        {form.Button7, "Додати рядок", true},
        {form.Button8, "Видалити рядок", true},
        {form.Button4, "BIN", true},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->isEnabled(), b.enabled) << b.caption;
        // Every button must carry an object name, not only the right caption.
        EXPECT_EQ(b.button->objectName().isEmpty(), false);
    }
    // Button11 and Button12 both start disabled, yet only Button12 is visible; the workflow test
    // checks that Button11 stays hidden after every workflow.
    EXPECT_FALSE(form.Button11->isVisible());
    EXPECT_TRUE(form.Button12->isVisible());
    EXPECT_TRUE(form.CurrentWorkbookName().isEmpty());
    // The spreadsheet view must be findable under the object name "SPB1" and be the same object as
    // the member.
    EXPECT_EQ(form.findChild<main_window::SpreadsheetView*>(QStringLiteral("SPB1")), form.SPB1);

    // Goods grid: titles, the hidden stock control column, pick lists without drop-downs.
    const auto& goods = form.DBGrid1->Columns();
    // ASSERT rather than EXPECT, so that goods[11] and the other indexes below never read past a
    // shorter column list.
    ASSERT_EQ(goods.size(), 14u);
    EXPECT_EQ(form.DBGrid1->model()->headerData(5, Qt::Horizontal).toString(),
              u"Ваговий/штучний товар");
    // Column 6 is the stock control column; it stays in the model but is hidden in the view.
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(6));
    // The group column's pick list holds 100 entries ending in "100" but drops down only 20 rows
    // at a time; at start it has no drop-down button, which the add-row test later sees turn to
    // cbsAuto.
    EXPECT_EQ(goods[0].PickList.size(), 100);
    EXPECT_EQ(goods[0].PickList.back(), u"100");
    EXPECT_EQ(goods[0].DropDownRows, 20);
    EXPECT_EQ(goods[11].PickList.size(), 20);
    EXPECT_EQ(goods[11].DropDownRows, 20);
    EXPECT_EQ(goods[4].PickList, (QStringList{"А", "Б", "В", "Г", "Д"}));
    EXPECT_EQ(goods[8].PickList.last(), u"Товар з акцизом");
    EXPECT_EQ(goods[0].ButtonStyle, TColumnButtonStyle::cbsNone);
    // Column 17 of DBGrid4 is a 0/1 pick list whose shown title is a weekday name.
    EXPECT_EQ(form.DBGrid4->Columns()[17].PickList, (QStringList{"0", "1"}));
    EXPECT_EQ(form.DBGrid4->Columns()[17].shownTitle(), u"Неділя");
    // Report grids: field names as titles, no TAG.
    const QAbstractItemModel* period = form.DBGrid2->model();
    // Report grids show raw field names as headers and carry no TAG column; the period grid has 19
    // columns and the shift grid 23.
    ASSERT_EQ(period->columnCount(), 19);
    EXPECT_EQ(period->headerData(1, Qt::Horizontal).toString(), u"GROUP");
    EXPECT_EQ(form.DBGrid5->model()->columnCount(), 23);
}

// Each row runs one workflow in a fresh Window and compares saveButtons() with a five-character
// pattern; a fresh window per row keeps the state left by one workflow out of the next.
TEST_F(Form, ButtonStatesFollowEveryWorkflow) {
    // The workbook is copied into the fixture's folder as shop.xls; shop.bin does not exist yet
    // and is written by the Button1Click run before the loop.
    const QString workbook = copyFixture("goods/lo-goods-text.xls", QStringLiteral("shop.xls"));
    const QString database = path(QStringLiteral("shop.bin"));
    struct Row {
        const char* event;
        std::function<void(Window&)> run;
        // One '0' or '1' per button in this order, so "11110" means Button5, Button6, Button11 and
        // Button12 enabled and Button10 disabled.
        const char* states; // Button5, Button6, Button11, Button12, Button10
    };
    const Row rows[] = {
        {"window shown", [](Window&) {}, "00000"},
        {"XLS -> BIN, workbook chosen",
         [&](Window& t) {
             // filesToOpen queues the file the scripted user picks in the next open dialog; with
             // nothing queued, as in the cancelled row, no file is chosen and all five buttons
             // stay off.
             t.user.filesToOpen.push_back(workbook);
             t.form.Button1Click();
         },
         "11110"},
        {"XLS -> BIN, cancelled", [](Window& t) { t.form.Button1Click(); }, "00000"},
        {"goods database loaded",
         [&](Window& t) {
             // The workbook is filled from the goods template before LoadBin reads shop.bin;
             // loading this way enables only Button10, pattern "00001".
             t.form.Workbook().LoadFromStream(goods::TemplateStream());
             t.form.LoadBin(database);
         },
         "00001"},
        {"Вiдкрити BIN",
         [&](Window& t) {
             // Opening the database through the dialog enables Button11, Button12 and Button10,
             // pattern "00111".
             t.user.filesToOpen.push_back(database);
             t.form.Button13Click();
         },
         "00111"},
        {"Новий XLS (workbook page)", [](Window& t) { t.form.Button3Click(); }, "01010"},
        {"Новий XLS (goods page), the added row dropped",
         [](Window& t) {
             // Button7 adds an unsaved row, so Button9 asks a question first; answering No drops
             // the row and leaves the same pattern as a new workbook on the workbook page.
             t.form.Button7Click();
             t.user.answers = {Answer::No};
             t.form.Button9Click();
         },
         "01010"},
        {"Зберегти, a name not chosen here: asks as Зберегти як... would, cancelled",
         [&](Window& t) {
             // Hint holds a file name, but one not chosen in this window, so Button5 opens the
             // dialog as Save As would; with no file queued that dialog is cancelled and every
             // button ends off.
             t.form.Workbook().Hint = t.path(QStringLiteral("saved.xls"));
             t.form.Button5Click();
         },
         "00000"},
        {"Зберегти after Зберегти як...",
         [&](Window& t) {
             t.user.filesToSave.push_back(t.path(QStringLiteral("saved")));
             t.form.Button6Click();
             // After Save As these three buttons are switched off by hand, so the pattern that
             // follows comes from what Button5Click itself sets: only Button10 ends on, where Save
             // As alone gives "10101".
             for (QPushButton* button : {t.form.Button5, t.form.Button11, t.form.Button10})
                 button->setEnabled(false);
             t.form.Button5Click();
         },
         "00001"},
        {"Зберегти як..., name chosen",
         [&](Window& t) {
             t.user.filesToSave.push_back(t.path(QStringLiteral("saved")));
             t.form.Button6Click();
         },
         "10101"},
        {"Зберегти як..., cancelled", [](Window& t) { t.form.Button6Click(); }, "00000"},
        {"Додати рядок", [](Window& t) { t.form.Button7Click(); }, "00001"},
    };
    // The goods database the loading rows read.
    user.filesToOpen.push_back(workbook);
    // This click in the fixture's own window converts the workbook into shop.bin for the loading
    // rows; the ASSERT stops the test if that file was not written.
    form.Button1Click();
    ASSERT_TRUE(QFile::exists(database));
    for (const Row& row : rows) {
        Window fresh;
        row.run(fresh);
        // Beside the pattern, each workflow must leave Button11 hidden and must show the user no
        // message.
        EXPECT_EQ(fresh.saveButtons(), QString::fromUtf8(row.states)) << row.event;
        EXPECT_FALSE(fresh.form.Button11->isVisible()) << row.event;
        EXPECT_TRUE(fresh.user.messages.isEmpty()) << row.event;
    }
}

// On each of the three PC2 pages Button7 appends one row of defaults; on the groups and discounts
// pages the table is then filled to its limit, and one more add must be refused with a message
// naming that limit.
TEST_F(Form, AddRowAppendsDefaultsUpToTheLimitsOfGroupsAndDiscounts) {
    struct Page {
        int index;
        txt::TTextTable* table;
        int limit;
        const char* defaults;
    };
    const Page pages[] = {
        {0, &form.TT, 0, "1|0|0|0|А|Штучний|0|0|Товар|0|0|1|0|"},
        {1, &form.TTGroup, 100, "1|0|0|"},
        {2, &form.TTDisk, 20,
         "1|0|0|0|0|0|0|01.01.2001|01.01.2001|00:00:00|00:00:00|0|0|0|0|0|0|0"},
    };
    for (const Page& page : pages) {
        // Edit mode is switched off before each click, so Button10 being enabled afterwards comes
        // from that click alone.
        form.EditModeOff();
        form.PC2->setCurrentIndex(page.index);
        form.Button7Click();
        EXPECT_TRUE(form.Button10->isEnabled());
        EXPECT_EQ(tableRows(*page.table), QStringList{QString::fromUtf8(page.defaults)});
        if (page.limit == 0)
            continue;
        // Fills the groups table to 100 rows and the discounts table to 20, counting the row
        // already added.
        while (page.table->RecordCount() < page.limit)
            form.Button7Click();
        form.EditModeOff();
        form.Button7Click();
        EXPECT_EQ(page.table->RecordCount(), page.limit);
        EXPECT_TRUE(form.Button10->isEnabled()) << "edit mode goes on at the limit too";
        // The user is told why nothing was added, by the button and by the grid's keys alike.
        ASSERT_EQ(user.messages.size(), 1);
        EXPECT_TRUE(user.messages[0].contains(QString::number(page.limit)))
            << user.messages[0].toStdString();
        // The groups page shows its table in DBGrid3 and the discounts page in DBGrid4.
        main_window::TDBGrid* grid = page.index == 1 ? form.DBGrid3 : form.DBGrid4;
        grid->setFocus();
        // With the last row (limit - 1) selected, Down and then Insert each try to add a row from
        // the grid's keys; both are refused, so the count stays at the limit and the messages grow
        // from 1 to 3, the last equal to the first.
        grid->setCurrentIndex(grid->model()->index(page.limit - 1, 1));
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Insert);
        EXPECT_EQ(page.table->RecordCount(), page.limit);
        EXPECT_EQ(user.messages.size(), 3);
        EXPECT_EQ(user.messages.back(), user.messages.front());
        // Cleared so the next page's message count starts from zero.
        user.messages.clear();
    }
    // After rows were added the goods group column shows its drop-down button as cbsAuto, where
    // start-up showed cbsNone.
    EXPECT_EQ(form.DBGrid1->Columns()[0].ButtonStyle, TColumnButtonStyle::cbsAuto);
}

TEST_F(Form, DeleteRowAsksAndRenumbersGroupsAndDiscountsOnly) {
    // On the discounts page, deleting from an empty table asks nothing; the table then gets five
    // rows and record 2 is selected.
    form.PC2->setCurrentIndex(2);
    form.Button8Click();
    EXPECT_TRUE(user.questions.isEmpty()) << "an empty table is not asked about";
    for (int i = 0; i < 5; ++i)
        form.Button7Click();
    form.TTDisk.SetRecNo(2);
    // The first answer, No, keeps all five rows; the second click deletes the same record after
    // Yes, so exactly two identical questions are asked.
    user.answers = {Answer::No, Answer::Yes};
    form.Button8Click();
    EXPECT_EQ(form.TTDisk.RecordCount(), 5);
    form.Button8Click();
    EXPECT_EQ(user.questions, (QStringList{"Видалити рядок?", "Видалити рядок?"}));
    QStringList groups;
    for (const QString& row : tableRows(form.TTDisk))
        groups << row.section(u'|', 0, 0);
    // Discount numbers are renumbered after the deletion: five rows 1 to 5 with the second deleted
    // give 1, 2, 3, 4 and not 1, 3, 4, 5.
    EXPECT_EQ(groups, (QStringList{"1", "2", "3", "4"}));

    // Goods keep their groups.
    form.PC2->setCurrentIndex(0);
    // Goods are given groups 7, 8 and 9 by editing field 0 after each added row; deleting record 1
    // leaves 8 and 9 as they were, so goods rows are never renumbered.
    for (const char* group : {"7", "8", "9"}) {
        form.Button7Click();
        form.TT.Edit();
        form.TT.Fields()[0].SetAsString(QString::fromUtf8(group));
        form.TT.Post();
    }
    form.TT.SetRecNo(1);
    user.answers = {Answer::Yes};
    form.Button8Click();
    QStringList goodsGroups;
    for (const QString& row : tableRows(form.TT))
        goodsGroups << row.section(u'|', 0, 0);
    EXPECT_EQ(goodsGroups, (QStringList{"8", "9"}));
}

// Goods name their group and discount by number: deleting one renumbers the rest and the goods
// follow; the goods of the deleted one are left without, so that converting points them out.
TEST_F(Form, GoodsFollowTheirGroupOrDiscountWhenOneIsDeleted) {
    // Each case fills the groups or discounts table with rows numbered 1 to rows, gives six goods
    // fixed groups and discounts, deletes one numbered record and checks the question asked and
    // the goods' field afterwards.
    const struct {
        const char* what;
        int page;
        int rows;    // 1, 2, 3... in the table
        int deleted; // record number
        const char* question;
        int goodsField;
        const char* after; // the goods' field afterwards
    } cases[] = {
        {"a group two goods use", 1, 5, 2, "Групу використовують 2 товари. Видалити рядок?", 0,
         "1,,2,4,,7"},
        {"a group no goods use", 1, 5, 4, "Видалити рядок?", 0, "1,2,3,4,2,7"},
        {"a discount one goods uses", 2, 3, 1, "Знижку використовує 1 товар. Видалити рядок?", 11,
         "0,1,,2,1,"},
    };
    for (const auto& c : cases) {
        Window t;
        txt::TTextTable& numbered = c.page == 1 ? t.form.TTGroup : t.form.TTDisk;
        t.form.PC2->setCurrentIndex(c.page);
        for (int i = 1; i <= c.rows; ++i) {
            t.form.Button7Click();
            numbered.Edit();
            numbered.Fields()[0].SetAsString(QString::number(i));
            numbered.Post();
        }
        t.form.PC2->setCurrentIndex(0);
        const char* groups[] = {"1", "2", "3", "5", "2", "7"};
        const char* discounts[] = {"0", "2", "1", "3", "2", ""};
        for (int i = 0; i < 6; ++i) {
            t.form.Button7Click();
            t.form.TT.Edit();
            t.form.TT.Fields()[0].SetAsString(QString::fromUtf8(groups[i]));
            t.form.TT.Fields()[11].SetAsString(QString::fromUtf8(discounts[i]));
            // TCOD takes 1 to 6, the order the goods were added; it comes back as the second '|'
            // field when the rows are read below.
            t.form.TT.FieldByName(u"TCOD").SetAsString(QString::number(i + 1));
            t.form.TT.Post();
        }
        t.form.TT.SetRecNo(4);
        t.form.PC2->setCurrentIndex(c.page);
        numbered.SetRecNo(c.deleted);
        t.user.answers = {Answer::Yes};
        // The deletion runs through runAction, and this case stops if runAction returns false.
        ASSERT_TRUE(t.form.runAction([&t] { t.form.Button8Click(); })) << c.what;
        EXPECT_EQ(t.user.questions, QStringList{QString::fromUtf8(c.question)}) << c.what;
        QStringList numbers;
        for (const QString& row : tableRows(numbered))
            numbers << row.section(u'|', 0, 0);
        // After one deletion the numbered table must read 1 to rows - 1 with no gaps.
        QStringList expectedNumbers;
        for (int i = 1; i < c.rows; ++i)
            expectedNumbers << QString::number(i);
        EXPECT_EQ(numbers, expectedNumbers) << c.what;
        // In the order of their codes (the goods table keeps the order of its groups).
        QStringList goods(6);
        // Each goods row is placed at index TCOD - 1, so the joined list follows the order of
        // adding whatever order the table keeps.
        for (const QString& row : tableRows(t.form.TT))
            goods[row.section(u'|', 1, 1).toInt() - 1] =
                row.section(u'|', c.goodsField, c.goodsField);
        EXPECT_EQ(goods.join(u','), QString::fromUtf8(c.after)) << c.what;
        // The grid shows what the table holds.
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(t.form.DBGrid1->model()->index(row, c.goodsField).data().toString(),
                      t.form.TT.ViewText(row, t.form.TT.Fields()[c.goodsField]));

        // Converting points to the first goods left without its group.
        if (c.page == 1 && QString::fromUtf8(c.after).contains(u",,")) {
            t.user.filesToSave.push_back(t.path(QStringLiteral("out.bin")));
            t.form.runAction([&t] { t.form.Button10Click(); });
            EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("out.bin"))));
            EXPECT_EQ(t.form.PC2->currentIndex(), 0) << c.what;
            EXPECT_EQ(t.form.DBGrid1->currentIndex().row(), 0) << "first in group order";
            EXPECT_EQ(t.form.DBGrid1->currentIndex().column(), 0) << c.what;
        }
    }
}

// Five groups, the second deleted: the record number stays 2 (1-based) and the grid's current row
// is 1 (0-based), the record that followed the deleted one.
TEST_F(Form, DeletingReturnsToTheRecordNumberRightAfterTheDeletion) {
    form.PC2->setCurrentIndex(1);
    for (int i = 0; i < 5; ++i)
        form.Button7Click();
    form.TTGroup.SetRecNo(2);
    user.answers = {Answer::Yes};
    form.Button8Click();
    EXPECT_EQ(form.TTGroup.RecNo(), 2);
    EXPECT_EQ(form.DBGrid3->currentIndex().row(), 1);
}

TEST_F(Form, ClosingWithUnsavedTablesAsksAndCanSaveOrStay) {
    // With no unsaved tables the window closes at once and asks nothing.
    EXPECT_TRUE(form.close()) << "nothing to lose: no question";
    EXPECT_TRUE(user.questions.isEmpty());

    struct Case {
        std::vector<Answer> answers;
        const char* saveAs; // the save dialog's answer, or none
        bool closes;
    };
    // Cancel keeps the window open; No closes without saving; Yes with no file queued for the save
    // dialog keeps it open; Yes with "kept" queued saves and closes.
    const Case cases[] = {
        {{Answer::Cancel}, nullptr, false},
        {{Answer::No}, nullptr, true},
        {{Answer::Yes}, nullptr, false},
        {{Answer::Yes}, "kept", true},
    };
    for (const Case& c : cases) {
        Window fresh;
        fresh.form.Button7Click();
        fresh.user.answers.assign(c.answers.begin(), c.answers.end());
        if (c.saveAs != nullptr)
            fresh.user.filesToSave.push_back(fresh.path(QString::fromUtf8(c.saveAs)));
        EXPECT_EQ(fresh.form.close(), c.closes);
        EXPECT_EQ(fresh.user.questions, QStringList{"Зберегти зміни в таблицях?"});
        if (c.saveAs != nullptr) {
            // The name was queued as "kept" and the file appears as kept.xls, so saving adds the
            // .xls suffix.
            EXPECT_TRUE(QFile::exists(fresh.path(QStringLiteral("kept.xls"))));
        }
    }

    // Saved or converted since the change: no question; a change after it asks again.
    Window saved;
    // A group row is added and converted to goods.bin; the one message is the conversion's, and
    // afterwards no changes count as unsaved.
    saved.form.PC2->setCurrentIndex(1);
    saved.form.Button7Click();
    saved.user.filesToSave.push_back(saved.path(QStringLiteral("goods.bin")));
    saved.form.Button10Click();
    ASSERT_EQ(saved.user.messages.size(), 1);
    EXPECT_FALSE(saved.form.HasUnsavedChanges());
    // An edit begun and not yet posted counts as unsaved; cancelling it clears the state again.
    saved.form.TTGroup.Edit();
    saved.form.TTGroup.Fields()[3].SetAsString(QStringLiteral("Хліб"));
    EXPECT_TRUE(saved.form.HasUnsavedChanges()) << "an edit not yet posted counts";
    saved.form.TTGroup.Cancel();
    EXPECT_FALSE(saved.form.HasUnsavedChanges());

    // Text typed into a cell still open is not lost without a question.
    main_window::TDBGrid& grid = *saved.form.DBGrid3;
    // A cell editor is opened at row 0, column 3 and text is typed without committing it; close
    // must still ask its one question, and Cancel keeps the window open.
    grid.setCurrentIndex(grid.model()->index(0, 3));
    grid.edit(grid.currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(grid.viewport()->focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Молоко"));
    saved.user.answers = {Answer::Cancel};
    EXPECT_FALSE(saved.form.close());
    EXPECT_EQ(saved.user.questions.size(), 1);
}

TEST_F(Form, PickListsDropDownInEditModeOnly) {
    form.Button7Click();
    main_window::TDBGrid& grid = *form.DBGrid1;
    // Makes row 0, column 0 current, opens its editor and returns the viewport's focused widget,
    // which is that editor.
    const auto editorOfGroup = [&]() -> QWidget* {
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.edit(grid.currentIndex());
        QWidget* editor = grid.viewport()->focusWidget();
        return editor;
    };
    // Adding a row turns edit mode on, so the group cell edits through a combo box of 100 entries
    // showing 20 at a time and starting at the default "1".
    const auto* combo = qobject_cast<QComboBox*>(editorOfGroup());
    ASSERT_NE(combo, nullptr) << "edit mode is on after a row was added";
    EXPECT_EQ(combo->count(), 100);
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    EXPECT_EQ(combo->currentText(), u"1");
    // Escape closes the combo box before edit mode is switched off, after which the same cell
    // edits through a plain line edit.
    QTest::keyClick(grid.viewport()->focusWidget(), Qt::Key_Escape);
    form.EditModeOff();
    EXPECT_NE(qobject_cast<QLineEdit*>(editorOfGroup()), nullptr);
}

TEST_F(Form, ShortcutsActAsTheButtonsWouldAndTheStatusBarTellsTheRecord) {
    // The form is made the active window so the key shortcuts reach it.
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+S does nothing while the save buttons are off, so no dialog filter is recorded.
    EXPECT_TRUE(user.filters.isEmpty()) << "nothing to save yet: the buttons are off";
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    // Ctrl+O opens the workbook dialog; the filter is recorded in its '|'-separated form.
    EXPECT_EQ(user.filters, QStringList{"Усі книги|*.xls *.xlsx *.ods|XLS files|*.xls"});
    form.Button3Click();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    // After a new workbook no name has been chosen, so Ctrl+S opens Save As with "test.xls"
    // proposed.
    EXPECT_EQ(user.proposedNames, QStringList{"test.xls"})
        << "no name chosen yet: Ctrl+S saves as, the current name proposed";

    for (int i = 0; i < 3; ++i)
        form.Button7Click();
    form.TT.SetRecNo(2);
    // The status bar label reads "Запис 2 з 3" once record 2 of 3 is current.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("recordLabel"))->text(), u"Запис 2 з 3");
}

// After a file opens the goods grid has the keyboard on its current row; "Додати рядок" starts on
// the new row's first column; Down on a new row being typed keeps it and begins the next with
// the defaults of "Додати рядок", at the end of 65,535 goods too, where the view stays.
TEST_F(Form, KeysGoWhereTheUserExpectsAfterOpeningAndAdding) {
    // The database file is these eight characters followed by 65,535 copies of the same goods
    // record, written as raw bytes.
    test_support::Bytes bytes{'R', 'X', '9', '0', 'B', 'A', 'S', 'E'};
    for (int i = 0; i < 65'535; ++i)
        bytes.insert(bytes.end(), test_support::kGoodsRecord.begin(),
                     test_support::kGoodsRecord.end());
    QFile file(path(QStringLiteral("big.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();

    // A fixed size gives the grid a known viewport, against which the new row's visibility is
    // checked below.
    form.resize(900, 600);
    QApplication::setActiveWindow(&form);
    // Focus starts on Button13, so finding it on the grid afterwards shows that opening moved it
    // there.
    form.Button13->setFocus();
    user.filesToOpen.push_back(file.fileName());
    ASSERT_TRUE(form.runAction([this] { form.Button13Click(); }));
    main_window::TDBGrid* grid = form.DBGrid1;
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex().row(), form.TT.ActiveRow());
    ASSERT_EQ(form.TT.RecordCount(), 65'535);

    // Each key goes to whatever widget has focus at that moment, and pending events are processed
    // before the next key, so focus moved by the previous key is in place.
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    };
    // Ctrl+End reaches the last of the 65,535 goods; Down there begins an insert carrying the
    // defaults of Button7, in column 0.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Down);
    ASSERT_EQ(form.TT.State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(form.TT.FieldByName(u"TAX").AsString(), u"А") << "the defaults of Додати рядок";
    EXPECT_EQ(grid->currentIndex().column(), 0);
    // "5" is typed into the first column and, after Tab, "777" into the next; the second Down
    // posts this row and begins another.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("777"));
    press(Qt::Key_Down);
    EXPECT_EQ(form.TT.RecordCount(), 65'536) << "the typed row is kept";
    EXPECT_EQ(form.TT.State(), db::TDataSetState::dsInsert) << "and the next one begun";
    const QModelIndex current = grid->currentIndex();
    EXPECT_EQ(current.row(), form.TT.ActiveRow());
    EXPECT_EQ(current.column(), 0);
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(current).center()))
        << "the view stays on the new row";
    EXPECT_TRUE(QApplication::focusWidget() != nullptr && QApplication::focusWidget()->isVisible());
    // Escape drops the row just begun, so the count stays at 65,536 and the last record holds the
    // typed TCOD 777.
    press(Qt::Key_Escape);
    EXPECT_EQ(form.TT.RecordCount(), 65'536);
    form.TT.Last();
    EXPECT_EQ(form.TT.FieldByName(u"TCOD").AsString(), u"777");

    // "Додати рядок" on the groups page: the new row, its first column, nothing open.
    form.PC2->setCurrentIndex(1);
    // Button7 is focused before the click, so the checks show that adding moved focus to DBGrid3
    // at row 0, column 0 with no index widget open.
    form.Button7->setFocus();
    ASSERT_TRUE(form.runAction([this] { form.Button7Click(); }));
    EXPECT_EQ(QApplication::focusWidget(), form.DBGrid3);
    EXPECT_EQ(form.DBGrid3->currentIndex(), form.DBGrid3->model()->index(0, 0));
    EXPECT_EQ(form.DBGrid3->indexWidget(form.DBGrid3->currentIndex()), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), form.DBGrid3) << "no editor open";
}

// Characters code page 1251 lacks are told by cell when a workbook is converted, as they are
// when typed.
TEST_F(Form, LostCharactersAreToldByCell) {
    // A workbook from the goods template gets one goods row in sheet row 1 whose last cell holds a
    // character Windows-1251 lacks; it is saved and then opened through Button2.
    spreadsheet::Workbook book(comma);
    book.LoadFromStream(goods::TemplateStream());
    auto sheet = book.ActiveSheetAsTable();
    QStringList row = test_support::kGoodsRow;
    row.back() = QStringLiteral("Кава 5₴");
    for (int column = 0; column < row.size(); ++column)
        sheet.CreateCell(1, column).SetAsString(row[column]);
    book.SaveToFile(path(QStringLiteral("coffee.xls")));
    user.filesToOpen.push_back(path(QStringLiteral("coffee.xls")));
    ASSERT_TRUE(form.runAction([this] { form.Button2Click(); }));
    // The warning names cell N2: sheet row 1 is row 2 to the user, and column 13, counted from A
    // at 0, is N.
    EXPECT_EQ(user.warnings, QStringList{"комірка N2 на сторінці \"Товари\": знаки, яких немає в "
                                         "кодуванні Windows-1251, записано як \"?\""});

    user.warnings.clear();
    main_window::TDBGrid& grid = *form.DBGrid1;
    // Writing the same kind of character straight into the grid warns by grid row and column title
    // instead of by cell name.
    grid.model()->setData(grid.model()->index(0, 13), QStringLiteral("Чай ₴"));
    EXPECT_EQ(user.warnings, QStringList{"рядок 1, стовпець «Назва товару»: знаків «₴» немає в "
                                         "кодуванні Windows-1251, їх записано як \"?\""});
}

// A message of a long action comes with no progress box above it and takes the keyboard; the
// warnings of an action come together in one box after it.
TEST(DialogUser, MessagesComeAboveNoProgressBox) {
    // A shown window owns the DialogUser, so its progress and message boxes are found as the
    // window's children.
    QMainWindow window;
    window.show();
    main_window::DialogUser user(&window);
    user.showProgress(99, 100);
    auto* progress = window.findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    progress->show();
    QStringList seen;
    // Schedules a zero-delay timer that runs inside the next modal box's own event loop: it notes
    // any visible progress box, then notes the active box's text and informative text and accepts
    // it.
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            for (const QProgressDialog* box : window.findChildren<QProgressDialog*>())
                if (box->isVisible())
                    seen << QStringLiteral("progress");
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->text() + u'|' + box->informativeText();
                box->accept();
            }
        });
    };
    answer();
    user.showMessage(QStringLiteral("Виникла помилка"));
    // Only the message is seen, with empty informative text, so showMessage hid the progress box
    // shown at 99 of 100 before it appeared.
    EXPECT_EQ(seen, QStringList{"Виникла помилка|"});

    // A box whose delay has not run out yet does not show itself later above the message, also
    // when the action runs inside the window's event loop, as every action does.
    seen.clear();
    QEventLoop actions;
    // Inside a running event loop, progress at 1 of 100 starts a box not yet shown; the 900 ms
    // timer fires while the message is open, notes any progress box that has come up and then
    // accepts the message.
    QTimer::singleShot(0, [&] {
        user.showProgress(1, 100);
        QTimer::singleShot(900, [&] {
            for (const QProgressDialog* box : window.findChildren<QProgressDialog*>())
                if (box->isVisible())
                    seen << QStringLiteral("progress");
            for (QMessageBox* box : window.findChildren<QMessageBox*>())
                box->accept();
        });
        user.showMessage(QStringLiteral("Аркуш завеликий"));
        actions.quit();
    });
    actions.exec();
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u' ').toStdString();

    seen.clear();
    // Warnings are gathered, not shown at once; warningsDone shows them in one box with their
    // count, each capitalised and on its own line.
    user.showWarning(QStringLiteral("перше"));
    user.showWarning(QStringLiteral("друге"));
    answer();
    user.warningsDone();
    EXPECT_EQ(seen, QStringList{"Попереджень: 2|Перше\nДруге"});
    seen.clear();
    // A second warningsDone finds nothing gathered and shows no box.
    user.warningsDone();
    EXPECT_TRUE(seen.isEmpty()) << "shown once";
}

// A dialog starts in the folder of the file it proposes; a folder that has gone is no start and
// never a file name.
TEST(DialogUser, DialogsStartInAFolderThatExists) {
    // The folder named gone is never created, so it stands for a folder that no longer exists.
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone"));
    const QString working = QDir::currentPath();
    const struct {
        QString fileName;
        QString remembered;
        QString start;
    } cases[] = {
        {dir.filePath(QStringLiteral("shop.xls")), gone, dir.filePath(QStringLiteral("shop.xls"))},
        {gone + QStringLiteral("/shop.xls"), dir.path(), dir.filePath(QStringLiteral("shop.xls"))},
        {QStringLiteral("test.xls"), dir.path(), dir.filePath(QStringLiteral("test.xls"))},
        {QStringLiteral("test.xls"), gone, QDir(working).filePath(QStringLiteral("test.xls"))},
        {QString(), gone, working},
        {QString(), dir.path(), dir.path()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(main_window::DialogUser::startPath(c.fileName, c.remembered), c.start)
            << c.fileName.toStdString() << " " << c.remembered.toStdString();
}

TEST_F(Form, TheWindowComesBackAsItWasLeft) {
    // Closing with nothing unsaved stores the window's state, and a new window restores the size
    // it was left at.
    form.resize(1200, 800);
    EXPECT_TRUE(form.close());
    Window next;
    next.form.RestoreWindowState();
    EXPECT_EQ(next.form.size(), QSize(1200, 800));
}

TEST(DialogUser, FiltersInBothCasesAndTheChosenTypesExtension) {
    using main_window::DialogUser;
    // Each '|' pair becomes "name (patterns)" joined by ";;", and each pattern is followed by its
    // upper-case form.
    EXPECT_EQ(
        DialogUser::dialogFilter(QStringLiteral("Усі книги|*.xls *.xlsx *.ods|XLS files|*.xls")),
        QStringLiteral("Усі книги (*.xls *.XLS *.xlsx *.XLSX *.ods *.ODS);;XLS files (*.xls "
                       "*.XLS)"));
    const struct {
        const char* typed;
        const char* filter;
        const char* saved;
    } cases[] = {
        {"/d/goods", "XLSX files (*.xlsx *.XLSX)", "/d/goods.xlsx"},
        {"/d/goods", "XLS files (*.xls *.XLS)", "/d/goods.xls"},
        {"/d/goods.txt", "XLSX files (*.xlsx *.XLSX)", "/d/goods.txt"},
        {"/d/goods", "", "/d/goods"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            DialogUser::withSuffixOfFilter(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter))
                .toStdString(),
            c.saved)
            << c.typed << " " << c.filter;
}

} // namespace
