// The main window as a user meets it: its start-up state, the buttons' states through the
// workflows, the row buttons, the question before closing with unsaved tables, the pick-list
// editors, shortcuts and the window's state. The file workflows are in form1_workflows_test.cpp.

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
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using main_window::TColumnButtonStyle;
using test_support::tableRows;

using namespace test_window;

TEST_F(Form, StartsOnTheGoodsGridWithItsCaptionsAndOnlyTheOpeningButtonsOn) {
    EXPECT_EQ(shownTitle(), u"Каса Dorvel RX90");
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_EQ(form.PageControl3->currentWidget(), form.TabSheet7);
    EXPECT_EQ(form.PC2->currentIndex(), 0);
    EXPECT_EQ(form.PC2->tabPosition(), QTabWidget::South);
    EXPECT_FALSE(form.PageControl3->isTabVisible(form.PageControl3->indexOf(form.TabSheet6)));
    EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheet2)));
    EXPECT_EQ(form.PageControl1->tabText(0), u"Довiдники");
    EXPECT_EQ(form.PC2->tabText(2), u"Знижки");
    EXPECT_EQ(form.PageControl4->tabText(0), u"За перiод");
    EXPECT_EQ(form.PageControl4->tabText(1), u"За зміну");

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
        EXPECT_EQ(b.button->objectName().isEmpty(), false);
    }
    EXPECT_FALSE(form.Button11->isVisible());
    EXPECT_TRUE(form.Button12->isVisible());
    EXPECT_TRUE(form.CurrentWorkbookName().isEmpty());
    EXPECT_EQ(form.findChild<main_window::SpreadsheetView*>(QStringLiteral("SPB1")), form.SPB1);

    // Goods grid: titles, the hidden stock control column, pick lists without drop-downs.
    const auto& goods = form.DBGrid1->Columns();
    ASSERT_EQ(goods.size(), 14u);
    EXPECT_EQ(form.DBGrid1->model()->headerData(5, Qt::Horizontal).toString(),
              u"Ваговий/штучний товар");
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(6));
    EXPECT_EQ(goods[0].PickList.size(), 100);
    EXPECT_EQ(goods[0].PickList.back(), u"100");
    EXPECT_EQ(goods[0].DropDownRows, 20);
    EXPECT_EQ(goods[11].PickList.size(), 20);
    EXPECT_EQ(goods[11].DropDownRows, 20);
    EXPECT_EQ(goods[4].PickList, (QStringList{"А", "Б", "В", "Г", "Д"}));
    EXPECT_EQ(goods[8].PickList.last(), u"Товар з акцизом");
    EXPECT_EQ(goods[0].ButtonStyle, TColumnButtonStyle::cbsNone);
    EXPECT_EQ(form.DBGrid4->Columns()[17].PickList, (QStringList{"0", "1"}));
    EXPECT_EQ(form.DBGrid4->Columns()[17].shownTitle(), u"Неділя");
    // Report grids: field names as titles, no TAG.
    const QAbstractItemModel* period = form.DBGrid2->model();
    ASSERT_EQ(period->columnCount(), 19);
    EXPECT_EQ(period->headerData(1, Qt::Horizontal).toString(), u"GROUP");
    EXPECT_EQ(form.DBGrid5->model()->columnCount(), 23);
}

TEST_F(Form, ButtonStatesFollowEveryWorkflow) {
    const QString workbook = copyFixture("goods/lo-goods-text.xls", QStringLiteral("shop.xls"));
    const QString database = path(QStringLiteral("shop.bin"));
    struct Row {
        const char* event;
        std::function<void(Window&)> run;
        const char* states; // Button5, Button6, Button11, Button12, Button10
    };
    const Row rows[] = {
        {"window shown", [](Window&) {}, "00000"},
        {"XLS -> BIN, workbook chosen",
         [&](Window& t) {
             t.user.filesToOpen.push_back(workbook);
             t.form.Button1Click();
         },
         "11110"},
        {"XLS -> BIN, cancelled", [](Window& t) { t.form.Button1Click(); }, "00000"},
        {"goods database loaded",
         [&](Window& t) {
             t.form.Workbook().LoadFromStream(goods::TemplateStream());
             t.form.LoadBin(database);
         },
         "00001"},
        {"Вiдкрити BIN",
         [&](Window& t) {
             t.user.filesToOpen.push_back(database);
             t.form.Button13Click();
         },
         "00111"},
        {"Новий XLS (workbook page)", [](Window& t) { t.form.Button3Click(); }, "01010"},
        {"Новий XLS (goods page), the added row dropped",
         [](Window& t) {
             t.form.Button7Click();
             t.user.answers = {Answer::No};
             t.form.Button9Click();
         },
         "01010"},
        {"Зберегти, a name not chosen here: asks as Зберегти як... would, cancelled",
         [&](Window& t) {
             t.form.Workbook().Hint = t.path(QStringLiteral("saved.xls"));
             t.form.Button5Click();
         },
         "00000"},
        {"Зберегти after Зберегти як...",
         [&](Window& t) {
             t.user.filesToSave.push_back(t.path(QStringLiteral("saved")));
             t.form.Button6Click();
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
    form.Button1Click();
    ASSERT_TRUE(QFile::exists(database));
    for (const Row& row : rows) {
        Window fresh;
        row.run(fresh);
        EXPECT_EQ(fresh.saveButtons(), QString::fromUtf8(row.states)) << row.event;
        EXPECT_FALSE(fresh.form.Button11->isVisible()) << row.event;
        EXPECT_TRUE(fresh.user.messages.isEmpty()) << row.event;
    }
}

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
        form.EditModeOff();
        form.PC2->setCurrentIndex(page.index);
        form.Button7Click();
        EXPECT_TRUE(form.Button10->isEnabled());
        EXPECT_EQ(tableRows(*page.table), QStringList{QString::fromUtf8(page.defaults)});
        if (page.limit == 0)
            continue;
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
        main_window::TDBGrid* grid = page.index == 1 ? form.DBGrid3 : form.DBGrid4;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(page.limit - 1, 1));
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Insert);
        EXPECT_EQ(page.table->RecordCount(), page.limit);
        EXPECT_EQ(user.messages.size(), 3);
        EXPECT_EQ(user.messages.back(), user.messages.front());
        user.messages.clear();
    }
    EXPECT_EQ(form.DBGrid1->Columns()[0].ButtonStyle, TColumnButtonStyle::cbsAuto);
}

TEST_F(Form, DeleteRowAsksAndRenumbersGroupsAndDiscountsOnly) {
    form.PC2->setCurrentIndex(2);
    form.Button8Click();
    EXPECT_TRUE(user.questions.isEmpty()) << "an empty table is not asked about";
    for (int i = 0; i < 5; ++i)
        form.Button7Click();
    form.TTDisk.SetRecNo(2);
    user.answers = {Answer::No, Answer::Yes};
    form.Button8Click();
    EXPECT_EQ(form.TTDisk.RecordCount(), 5);
    form.Button8Click();
    EXPECT_EQ(user.questions, (QStringList{"Видалити рядок?", "Видалити рядок?"}));
    QStringList groups;
    for (const QString& row : tableRows(form.TTDisk))
        groups << row.section(u'|', 0, 0);
    EXPECT_EQ(groups, (QStringList{"1", "2", "3", "4"}));

    // Goods keep their groups.
    form.PC2->setCurrentIndex(0);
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
    EXPECT_TRUE(form.close()) << "nothing to lose: no question";
    EXPECT_TRUE(user.questions.isEmpty());

    struct Case {
        std::vector<Answer> answers;
        const char* saveAs; // the save dialog's answer, or none
        bool closes;
    };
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
            EXPECT_TRUE(QFile::exists(fresh.path(QStringLiteral("kept.xls"))));
        }
    }

    // Saved or converted since the change: no question; a change after it asks again.
    Window saved;
    saved.form.PC2->setCurrentIndex(1);
    saved.form.Button7Click();
    saved.user.filesToSave.push_back(saved.path(QStringLiteral("goods.bin")));
    saved.form.Button10Click();
    ASSERT_EQ(saved.user.messages.size(), 1);
    EXPECT_FALSE(saved.form.HasUnsavedChanges());
    saved.form.TTGroup.Edit();
    saved.form.TTGroup.Fields()[3].SetAsString(QStringLiteral("Хліб"));
    EXPECT_TRUE(saved.form.HasUnsavedChanges()) << "an edit not yet posted counts";
    saved.form.TTGroup.Cancel();
    EXPECT_FALSE(saved.form.HasUnsavedChanges());

    // Text typed into a cell still open is not lost without a question.
    main_window::TDBGrid& grid = *saved.form.DBGrid3;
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
    const auto editorOfGroup = [&]() -> QWidget* {
        grid.setCurrentIndex(grid.model()->index(0, 0));
        grid.edit(grid.currentIndex());
        QWidget* editor = grid.viewport()->focusWidget();
        return editor;
    };
    const auto* combo = qobject_cast<QComboBox*>(editorOfGroup());
    ASSERT_NE(combo, nullptr) << "edit mode is on after a row was added";
    EXPECT_EQ(combo->count(), 100);
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    EXPECT_EQ(combo->currentText(), u"1");
    QTest::keyClick(grid.viewport()->focusWidget(), Qt::Key_Escape);
    form.EditModeOff();
    EXPECT_NE(qobject_cast<QLineEdit*>(editorOfGroup()), nullptr);
}

TEST_F(Form, ShortcutsActAsTheButtonsWouldAndTheStatusBarTellsTheRecord) {
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(user.filters.isEmpty()) << "nothing to save yet: the buttons are off";
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(user.filters, QStringList{"Усі книги|*.xls *.xlsx *.ods|XLS files|*.xls"});
    form.Button3Click();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(user.proposedNames, QStringList{"test.xls"})
        << "no name chosen yet: Ctrl+S saves as, the current name proposed";

    for (int i = 0; i < 3; ++i)
        form.Button7Click();
    form.TT.SetRecNo(2);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("recordLabel"))->text(), u"Запис 2 з 3");
}

TEST_F(Form, TheWindowComesBackAsItWasLeft) {
    form.resize(1200, 800);
    EXPECT_TRUE(form.close());
    Window next;
    next.form.RestoreWindowState();
    EXPECT_EQ(next.form.size(), QSize(1200, 800));
}

TEST(DialogUser, FiltersInBothCasesAndTheChosenTypesExtension) {
    using main_window::DialogUser;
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
