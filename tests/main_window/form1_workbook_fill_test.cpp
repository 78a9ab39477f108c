// "Вiдкрити BIN" writes the loaded rows into the hidden workbook only once something needs it
// there; what it then holds is what was loaded.

#include "main_window/spreadsheet_view.h"
#include "main_window/window_fixture.h"
#include "spreadsheet/workbook.h"
#include "support/register_files.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

using namespace test_window;
using test_support::tableRows;

TEST_F(Form, TheWorkbookGetsTheLoadedRowsWhenTheXlsPageIsShown) {
    openWorkbook();
    ASSERT_TRUE(form.ConvertOk);
    user.filesToOpen.push_back(path(QStringLiteral("shop.bin")));
    ASSERT_TRUE(form.runAction([this] { form.Button13Click(); }));
    const QStringList loaded = tableRows(form.TT);
    ASSERT_FALSE(loaded.isEmpty());
    // Still the template: writing the rows leaves the last sheet active.
    EXPECT_NE(form.SPB1->sheetTabs()->currentIndex(), 2);

    // An edit after the load does not reach the workbook, as it never did.
    form.TT.First();
    form.TT.Edit();
    form.TT.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Змінено"));
    form.TT.Post();

    form.PageControl3->setCurrentWidget(form.TabSheet6);
    EXPECT_EQ(form.SPB1->sheetTabs()->currentIndex(), 2);
    spreadsheet::Workbook& workbook = form.Workbook();
    QStringList sheetRows;
    for (int row = 1; row <= static_cast<int>(loaded.size()); ++row) {
        QStringList cells;
        for (int column = 0; column < 14; ++column)
            cells << workbook.cellDisplayText(0, row, column);
        sheetRows << cells.join(u'|');
    }
    EXPECT_EQ(sheetRows, loaded);
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
}

} // namespace
