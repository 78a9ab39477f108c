// The spreadsheet page: sheets, tabs and the focused cell.

#include "goods_database/workbook_template.h"
#include "main_window/spreadsheet_view.h"
#include "rtl/format_settings.h"
#include "spreadsheet/workbook.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>
#include <utility>

namespace {

using main_window::SpreadsheetView;

// Every test starts from the goods template loaded into its own workbook, with a view built over
// that workbook.
class SpreadsheetViewTest : public ::testing::Test {
protected:
    SpreadsheetViewTest() { workbook.LoadFromStream(goods::TemplateStream()); }

    QAbstractItemModel& model() { return *view.sheetTable()->model(); }
    QString shown(int row, int column) {
        return model().data(model().index(row, column)).toString();
    }
    // Throws with the name instead of returning null, so a renamed button fails the test naming it
    // rather than crashing on a null dereference.
    QToolButton& button(const char* name) {
        auto* found = view.findChild<QToolButton*>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }
    // Lays the view out as on screen, so scrolling and geometry mean something.
    void showView(int width = 900, int height = 500) {
        view.resize(width, height);
        view.show();
        // Lets show and layout finish before any geometry or scrolling is read.
        QApplication::processEvents();
    }
    // A cell counts as visible when any part of its rectangle falls within the viewport.
    bool cellVisible(const QModelIndex& index) {
        QTableView* table = view.sheetTable();
        return table->viewport()->rect().intersects(table->visualRect(index));
    }

    // Decimal comma and day.month.year dates for every cell the workbook formats.
    spreadsheet::Workbook workbook{rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"))};
    // Declared after the workbook: it stops listening before the workbook goes.
    SpreadsheetView view{workbook};
};

QStringList tabTexts(const QTabBar& tabs) {
    QStringList texts;
    for (int i = 0; i < tabs.count(); ++i)
        texts << tabs.tabText(i);
    return texts;
}

TEST_F(SpreadsheetViewTest, TabsFollowTheSheetsAndTheActiveSheet) {
    QTabBar& tabs = *view.sheetTabs();
    EXPECT_EQ(tabTexts(tabs), QStringList({QStringLiteral("Товари"), QStringLiteral("Группи"),
                                           QStringLiteral("Знижки")}));
    EXPECT_EQ(tabs.currentIndex(), 0);

    // Activating a sheet through the workbook moves the tab; row 0, column 17 of the third sheet
    // holds a heading that the other sheets leave empty.
    workbook.SetActiveSheetIndex(2);
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(shown(0, 17), QStringLiteral("Неділя"));

    // A tab chosen by the user makes its sheet the active one, and the table shows it.
    tabs.setCurrentIndex(1);
    EXPECT_EQ(workbook.ActiveSheetIndex(), 1);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(shown(0, 3), QStringLiteral("Назва"));
    // Column 17 empty on sheet 1 shows that the table switched sheets and kept nothing of sheet 2.
    EXPECT_EQ(shown(0, 17), QString());

    // A hidden sheet keeps its place among the tabs, greyed.
    workbook.data().sheets[2].setVisibility(spreadsheet::SheetVisibility::Hidden);
    workbook.data().sheets[0].setCaption(QStringLiteral("Товари 2"));
    // Changes made through data() are picked up here only when refresh() is called.
    view.refresh();
    EXPECT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Товари 2"));
    EXPECT_EQ(tabs.tabToolTip(2), QStringLiteral("Прихований аркуш"));
    // The hidden tab gets a text colour of its own; visible tabs keep an invalid colour, that is
    // the default.
    EXPECT_TRUE(tabs.tabTextColor(2).isValid());
    EXPECT_TRUE(tabs.tabToolTip(1).isEmpty());
    EXPECT_FALSE(tabs.tabTextColor(1).isValid());
    EXPECT_EQ(tabs.currentIndex(), 1);
}

TEST_F(SpreadsheetViewTest, ButtonsMoveBetweenSheetsAndStopAtTheEnds) {
    const struct {
        const char* button;
        int from;
        int to;
    } moves[] = {
        {"nextSheetButton", 0, 1}, {"nextSheetButton", 1, 2},  {"previousSheetButton", 2, 1},
        {"lastSheetButton", 0, 2}, {"firstSheetButton", 2, 0}, {"lastSheetButton", 1, 2},
    };
    for (const auto& move : moves) {
        // Every move starts from a sheet set through the workbook, so one move does not depend on
        // the last.
        workbook.SetActiveSheetIndex(move.from);
        button(move.button).click();
        EXPECT_EQ(workbook.ActiveSheetIndex(), move.to) << move.button << " from " << move.from;
        EXPECT_EQ(view.sheetTabs()->currentIndex(), move.to);
    }

    const struct {
        int active;
        bool back;
        bool forward;
    } ends[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    // The back buttons are disabled on the first sheet and the forward buttons on the last; on the
    // middle sheet all four work.
    for (const auto& end : ends) {
        workbook.SetActiveSheetIndex(end.active);
        EXPECT_EQ(button("firstSheetButton").isEnabled(), end.back) << end.active;
        EXPECT_EQ(button("previousSheetButton").isEnabled(), end.back) << end.active;
        EXPECT_EQ(button("nextSheetButton").isEnabled(), end.forward) << end.active;
        EXPECT_EQ(button("lastSheetButton").isEnabled(), end.forward) << end.active;
    }
    // A disabled button does nothing.
    button("nextSheetButton").click();
    // Clicking a disabled button emits nothing, so the last sheet stays active.
    EXPECT_EQ(workbook.ActiveSheetIndex(), 2);
}

TEST_F(SpreadsheetViewTest, CellTextsHeadersAndColumnWidths) {
    auto table = workbook.ActiveSheetAsTable();
    table.CreateCell(1, 0).SetAsString(QStringLiteral("Хліб"));
    table.CreateCell(2, 27).SetAsString(QStringLiteral("за Z"));

    EXPECT_EQ(shown(0, 13), QStringLiteral("Назва товару"));
    EXPECT_EQ(shown(1, 0), QStringLiteral("Хліб"));
    // A written cell shows its text while its unwritten neighbour shows an empty string.
    EXPECT_EQ(shown(2, 27), QStringLiteral("за Z"));
    EXPECT_EQ(shown(2, 26), QString());
    // An almost empty sheet still shows a page of rows.
    EXPECT_GE(model().rowCount(), 100);
    // Columns run to the last one written: column 27 + 1 = 28, above the 26 that A to Z give.
    EXPECT_EQ(model().columnCount(), 28);

    const struct {
        Qt::Orientation orientation;
        int section;
        const char16_t* text;
    } headers[] = {{Qt::Horizontal, 0, u"A"},   {Qt::Horizontal, 25, u"Z"},
                   {Qt::Horizontal, 26, u"AA"}, {Qt::Horizontal, 27, u"AB"},
                   {Qt::Vertical, 0, u"1"},     {Qt::Vertical, 99, u"100"}};
    // Columns are lettered as in spreadsheets: 25 is Z and 26 begins again with AA; rows are
    // numbered from 1.
    for (const auto& header : headers)
        EXPECT_EQ(model().headerData(header.section, header.orientation).toString(),
                  QString::fromUtf16(header.text))
            << header.section;

    // The template's widths: column A is left at the default, B is 11.43 and N 19.57 characters.
    const QHeaderView& columns = *view.sheetTable()->horizontalHeader();
    EXPECT_LT(columns.sectionSize(0), columns.sectionSize(1));
    EXPECT_LT(columns.sectionSize(1), columns.sectionSize(13));
    // Columns A and U both have no width of their own, so both take the default.
    EXPECT_EQ(columns.sectionSize(0), columns.sectionSize(20));
    // The page only shows the workbook; nothing in it can be edited.
    EXPECT_EQ(view.sheetTable()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(SpreadsheetViewTest, WritesRepaintInPlaceAndOnlyANewSizeResetsTheModel) {
    showView();
    int resets = 0;
    // Counts model resets, so a write inside the shown rows can be told apart from one that
    // rebuilds the model.
    QObject::connect(&model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QTableView& table = *view.sheetTable();
    // The user moves to a cell, then scrolls away from it.
    table.setCurrentIndex(model().index(5, 2));
    QScrollBar& scroll = *table.verticalScrollBar();
    scroll.setValue(scroll.maximum());
    const int scrolled = scroll.value();
    // Without scrolling, the check that the position survives the write would prove nothing.
    ASSERT_GT(scrolled, 0);

    // A write inside the rows already shown only repaints: no reset, the scroll position and the
    // current cell kept.
    workbook.ActiveSheetAsTable().CreateCell(3, 1).SetAsString(QStringLiteral("нове"));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(shown(3, 1), QStringLiteral("нове"));
    EXPECT_EQ(scroll.value(), scrolled);
    EXPECT_EQ(table.currentIndex(), model().index(5, 2));

    // Past the rows shown so far the model grows; the user's cell is still the current one.
    workbook.ActiveSheetAsTable().CreateCell(499, 0).SetAsString(QStringLiteral("кінець"));
    // Row 499 lies beyond the rows shown, so the model grows to 499 + 1 = 500 rows in one reset.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model().rowCount(), 500);
    EXPECT_EQ(table.currentIndex(), model().index(5, 2));
}

TEST_F(SpreadsheetViewTest, AFocusChangeSelectsThatCellAndScrollsToIt) {
    showView();
    workbook.SetActiveSheetIndex(2);
    auto table = workbook.ActiveSheetAsTable();
    table.CreateCell(80, 16).SetAsString(QStringLiteral("погане значення"));
    // As the conversion points to a rejected cell: column first, then row.
    table.SetFocusedColumn(16);
    // Once the row is set as well, the cell becomes current, selected and scrolled into view.
    table.SetFocusedRow(80);

    const QModelIndex cell = model().index(80, 16);
    EXPECT_EQ(view.sheetTable()->currentIndex(), cell);
    EXPECT_TRUE(view.sheetTable()->selectionModel()->isSelected(cell));
    EXPECT_TRUE(cellVisible(cell));

    // Each sheet keeps its own focused cell; the user's moves are remembered too.
    workbook.SetActiveSheetIndex(0);
    // A sheet never focused starts at its first cell.
    EXPECT_EQ(view.sheetTable()->currentIndex(), model().index(0, 0));
    view.sheetTable()->setCurrentIndex(model().index(4, 3));
    EXPECT_EQ(table.FocusedRow(), 4);
    EXPECT_EQ(table.FocusedColumn(), 3);
    workbook.SetActiveSheetIndex(2);
    // Back on the third sheet, the cell focused before is current again.
    EXPECT_EQ(view.sheetTable()->currentIndex(), cell);
}

TEST_F(SpreadsheetViewTest, AWorkbookWithoutSheetsShowsAnEmptyView) {
    showView();
    workbook.SetActiveSheetIndex(1);
    // Clearing removes every sheet: no tabs, no rows or columns, and all four buttons disabled.
    workbook.ClearAll();
    EXPECT_EQ(view.sheetTabs()->count(), 0);
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(model().columnCount(), 0);
    for (const char* name :
         {"firstSheetButton", "previousSheetButton", "nextSheetButton", "lastSheetButton"})
        EXPECT_FALSE(button(name).isEnabled()) << name;
    view.refresh();
    // The empty view still paints.
    EXPECT_FALSE(view.grab().isNull());

    // The tabs coming back must not move the active sheet of what was loaded.
    spreadsheet::Workbook loaded(workbook.formatSettings());
    loaded.LoadFromStream(goods::TemplateStream());
    loaded.SetActiveSheetIndex(2);
    // The data is moved in from a workbook whose third sheet is active; the refresh must recreate
    // the tabs without resetting that choice to the first sheet.
    workbook.data() = std::move(loaded.data());
    view.refresh();
    EXPECT_EQ(view.sheetTabs()->count(), 3);
    EXPECT_EQ(workbook.ActiveSheetIndex(), 2);
    EXPECT_EQ(view.sheetTabs()->currentIndex(), 2);
    EXPECT_EQ(shown(0, 0), QStringLiteral("Номер групи"));
}

TEST_F(SpreadsheetViewTest, ABigSheetOpensAndScrollsWithoutPerRowWork) {
    constexpr int kRows = 65'536;
    constexpr int kColumns = 14;
    // The timer starts just before EndUpdate, so it measures the view taking in the whole sheet at
    // once and scrolling to its end.
    workbook.BeginUpdate();
    auto table = workbook.ActiveSheetAsTable();
    for (int row = 1; row < kRows; ++row)
        table.CreateCell(row, 0).SetAsString(QString::number(row));
    for (int column = 1; column < kColumns; ++column)
        table.CreateCell(kRows - 1, column).SetAsString(QStringLiteral("останній"));
    showView();

    QElapsedTimer timer;
    timer.start();
    workbook.EndUpdate();
    view.sheetTable()->scrollToBottom();
    QApplication::processEvents();
    const QPixmap shot = view.grab();
    // Milliseconds in practice; sizing every row would take far longer.
    EXPECT_LT(timer.elapsed(), 2000);

    EXPECT_EQ(model().rowCount(), kRows);
    // Only 14 columns are written, yet the model shows 26, A to Z at the least.
    EXPECT_EQ(model().columnCount(), 26);
    EXPECT_EQ(shown(kRows - 1, 0), QString::number(kRows - 1));
    EXPECT_EQ(shown(kRows - 1, kColumns - 1), QStringLiteral("останній"));
    // After scrollToBottom the last row is on screen.
    EXPECT_TRUE(cellVisible(model().index(kRows - 1, 0)));
    EXPECT_FALSE(shot.isNull());
}

TEST_F(SpreadsheetViewTest, TableAboveAndButtonsBesideTheTabsWithoutOverlap) {
    // A hidden middle sheet is kept among the tabs, so the layout is checked with a greyed tab as
    // well.
    workbook.data().sheets[1].setVisibility(spreadsheet::SheetVisibility::Hidden);
    auto table = workbook.ActiveSheetAsTable();
    const QString rows[][3] = {{QStringLiteral("1"), QStringLiteral("101"), QStringLiteral("7")},
                               {QStringLiteral("1"), QStringLiteral("102"), QStringLiteral("7")},
                               {QStringLiteral("2"), QStringLiteral("201"), QStringLiteral("8")}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            table.CreateCell(row + 1, column).SetAsString(rows[row][column]);
    table.CreateCell(1, 13).SetAsString(QStringLiteral("Хліб житній"));
    showView();

    const QRect tableRect = view.sheetTable()->geometry();
    QRect previous;
    for (const char* name :
         {"firstSheetButton", "previousSheetButton", "nextSheetButton", "lastSheetButton"}) {
        const QRect rect = button(name).geometry();
        EXPECT_FALSE(rect.intersects(tableRect)) << name;
        // Each button is checked only against the one placed before it, as well as against the
        // table and the tabs.
        EXPECT_FALSE(rect.intersects(previous)) << name;
        EXPECT_FALSE(rect.intersects(view.sheetTabs()->geometry())) << name;
        EXPECT_GE(rect.top(), tableRect.bottom()) << name;
        previous = rect;
    }
    EXPECT_GE(view.sheetTabs()->geometry().top(), tableRect.bottom());
    // The tabs sit below the table and wholly inside the view.
    EXPECT_TRUE(view.rect().contains(view.sheetTabs()->geometry()));

    // Kept next to the test binary for a look by eye.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("spreadsheet_view.png"));
    // The picture is saved next to the test binary; the test fails if it cannot be written.
    EXPECT_TRUE(view.grab().save(path));
}

} // namespace
