#pragma once

// SPB1: the workbook shown as a spreadsheet, one sheet at a time, with sheet tabs and the
// first, previous, next and last sheet buttons. It reads only the cells it paints, so a sheet of
// 65,536 rows costs nothing until it is scrolled to.

#include <QWidget>
#include <vector>

class QModelIndex;
class QTabBar;
class QTableView;
class QToolButton;

namespace spreadsheet {
class Workbook;
}

namespace main_window {

class SheetModel;

class SpreadsheetView : public QWidget {
    Q_OBJECT
public:
    // Listens to the workbook (Workbook::setChangeListener) for as long as it lives.
    explicit SpreadsheetView(spreadsheet::Workbook& workbook, QWidget* parent = nullptr);
    ~SpreadsheetView() override;

    // Shows the workbook as it is now: its sheets, the active one, and its focused cell.
    void refresh();

    QTableView* sheetTable() const;
    QTabBar* sheetTabs() const;

private slots:
    void showSheet(int index);
    void rememberFocusedCell(const QModelIndex& current);

private:
    QToolButton* makeSheetButton(const QString& glyph, const QString& toolTip, const char* name);
    void syncTabs();
    void syncButtons();
    std::vector<double> activeColumnWidths() const;
    void applyColumnWidths();
    int columnPixels(double characters) const;
    void showFocusedCell();

    spreadsheet::Workbook& workbook_;
    SheetModel* model_;
    QTableView* table_;
    QTabBar* tabs_;
    QToolButton* firstButton_;
    QToolButton* previousButton_;
    QToolButton* nextButton_;
    QToolButton* lastButton_;
    // The active sheet's column widths the header was last sized for.
    std::vector<double> columnWidths_;
};

} // namespace main_window
