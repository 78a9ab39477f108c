/*
 * Shows a Workbook as a QTableView over a SheetModel, with a sheet tab bar and four navigation
 * buttons beneath it. The workbook's change listener calls refresh(), which syncs the tabs and
 * buttons. It then either resets the model, when the shape or column widths differ, or only
 * repaints the cells. Sheet changes go through showSheet(), which sets the workbook's active sheet
 * and calls refresh() itself only when that throws. The focused cell travels both ways:
 * rememberFocusedCell() writes it into the sheet, and showFocusedCell() restores it.
 */
#include "main_window/spreadsheet_view.h"

#include "main_window/sheet_model.h"
#include "rtl/errors.h"
#include "spreadsheet/workbook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace main_window {
namespace {

// The width of a column the sheet leaves at its default, in characters.
constexpr double kDefaultColumnCharacters = 8.43;
// Room around the text of a cell, in pixels.
constexpr int kCellPadding = 5;

// Returns null for an index outside the workbook's sheets, so callers test one pointer instead of
// repeating the bounds check.
const spreadsheet::Sheet* sheetAt(const spreadsheet::Workbook& workbook, int index) {
    if (index < 0 || index >= workbook.SheetCount())
        return nullptr;
    return &workbook.data().sheets[static_cast<std::size_t>(index)];
}

} // namespace

SpreadsheetView::SpreadsheetView(spreadsheet::Workbook& workbook, QWidget* parent)
    : QWidget(parent)
    , workbook_(workbook)
    , model_(new SheetModel(workbook, this))
    , table_(new QTableView(this))
    , tabs_(new QTabBar(this))
    , firstButton_(
          makeSheetButton(QStringLiteral("|◀"), QStringLiteral("Перший аркуш"), "firstSheetButton"))
    , previousButton_(makeSheetButton(QStringLiteral("◀"), QStringLiteral("Попередній аркуш"),
                                      "previousSheetButton"))
    , nextButton_(makeSheetButton(QStringLiteral("▶"), QStringLiteral("Наступний аркуш"),
                                  "nextSheetButton"))
    , lastButton_(makeSheetButton(QStringLiteral("▶|"), QStringLiteral("Останній аркуш"),
                                  "lastSheetButton")) {
    // Section sizes must be set before the model brings rows: changing a default later visits
    // every section.
    QHeaderView* rows = table_->verticalHeader();
    // Fixed mode keeps every row at the default height, so the header never measures row contents.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    // Row height is the font's line height plus 4 pixels.
    rows->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    rows->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView* columns = table_->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    // Example: with a '0' advance of 7 pixels, 8.43 characters gives qRound(59.01) + 5 = 64
    // pixels.
    columns->setDefaultSectionSize(columnPixels(kDefaultColumnCharacters));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // The model is set only after the section defaults, and before the selection model is used at
    // the connects below; setModel is what creates that selection model.
    table_->setModel(model_);

    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    auto* bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    for (QToolButton* button : {firstButton_, previousButton_, nextButton_, lastButton_})
        bottom->addWidget(button);
    bottom->addSpacing(4);
    bottom->addWidget(tabs_, 1);

    connect(firstButton_, &QToolButton::clicked, this, [this] { showSheet(0); });
    // The neighbour index may fall outside the sheets, for example -1 on the first sheet;
    // showSheet ignores such indices.
    connect(previousButton_, &QToolButton::clicked, this,
            [this] { showSheet(workbook_.ActiveSheetIndex() - 1); });
    connect(nextButton_, &QToolButton::clicked, this,
            [this] { showSheet(workbook_.ActiveSheetIndex() + 1); });
    connect(lastButton_, &QToolButton::clicked, this,
            [this] { showSheet(workbook_.SheetCount() - 1); });
    // The tab bar passes the clicked tab's index straight to showSheet. syncTabs blocks these
    // signals while it sets the current tab itself.
    connect(tabs_, &QTabBar::currentChanged, this, &SpreadsheetView::showSheet);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SpreadsheetView::rememberFocusedCell);

    // The listener captures this. The destructor clears it, so the workbook is not left calling a
    // destroyed view.
    workbook_.setChangeListener([this] { refresh(); });
    // The model is empty until its first reload, which this call triggers through the shape
    // comparison.
    refresh();
}

SpreadsheetView::~SpreadsheetView() {
    workbook_.setChangeListener({});
}

QToolButton* SpreadsheetView::makeSheetButton(const QString& glyph, const QString& toolTip,
                                              const char* name) {
    auto* button = new QToolButton(this);
    button->setText(glyph);
    button->setToolTip(toolTip);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    return button;
}

void SpreadsheetView::refresh() {
    syncTabs();
    syncButtons();
    std::vector<double> widths = activeColumnWidths();
    // Resetting the model also resets the header's section sizes, so widths are reapplied only
    // after a reload. A width change alone forces a reload too. With the same shape and widths,
    // only the cells repaint, and the view keeps its scroll position and selection.
    if (SheetModel::shapeOf(workbook_) != model_->shape() || widths != columnWidths_) {
        model_->reload();
        columnWidths_ = std::move(widths);
        applyColumnWidths();
    } else {
        model_->cellsChanged();
    }
    // Runs after any reset, since a reset clears the view's current index.
    showFocusedCell();
}

QTableView* SpreadsheetView::sheetTable() const {
    return table_;
}

QTabBar* SpreadsheetView::sheetTabs() const {
    return tabs_;
}

void SpreadsheetView::showSheet(int index) {
    // An out-of-range index, or the sheet already active, does nothing and leads to no refresh.
    if (index < 0 || index >= workbook_.SheetCount() || index == workbook_.ActiveSheetIndex())
        return;
    try {
        workbook_.SetActiveSheetIndex(index);
    } catch (const rtl::Error& error) {
        refresh();
        QMessageBox::warning(this, QString(), error.message());
    } catch (const std::exception& error) {
        refresh();
        qWarning("%s", error.what());
    }
}

void SpreadsheetView::rememberFocusedCell(const QModelIndex& current) {
    // The sheet keeps the cell the user moved to, so a later refresh does not jump away from it.
    // The sheet's own setters are used: the view already shows this cell.
    const int sheet = model_->shape().sheet;
    if (!current.isValid() || !sheetAt(workbook_, sheet))
        return;
    spreadsheet::Sheet& active = workbook_.data().sheets[static_cast<std::size_t>(sheet)];
    active.setFocusedRow(current.row());
    active.setFocusedColumn(current.column());
}

void SpreadsheetView::syncTabs() {
    // Tabs are updated in place rather than rebuilt: a click on a tab ends here while the tab
    // bar is still handling it.
    const QSignalBlocker blocker(tabs_);
    const int count = workbook_.SheetCount();
    // The tab count is trimmed or padded to the sheet count. Then only the text, colour or tooltip
    // that differs is set, and unchanged tabs are left untouched.
    while (tabs_->count() > count)
        tabs_->removeTab(tabs_->count() - 1);
    while (tabs_->count() < count)
        tabs_->addTab(QString());
    const QColor hiddenColor = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (int i = 0; i < count; ++i) {
        const spreadsheet::Sheet& sheet = *sheetAt(workbook_, i);
        // Hidden sheets keep their tab: sheets are counted by position.
        const bool hidden = sheet.visibility() != spreadsheet::SheetVisibility::Visible;
        if (tabs_->tabText(i) != sheet.Caption())
            tabs_->setTabText(i, sheet.Caption());
        // An invalid QColor puts a visible sheet's tab back to the default text colour.
        const QColor color = hidden ? hiddenColor : QColor();
        if (tabs_->tabTextColor(i) != color)
            tabs_->setTabTextColor(i, color);
        const QString toolTip = hidden ? QStringLiteral("Прихований аркуш") : QString();
        if (tabs_->tabToolTip(i) != toolTip)
            tabs_->setTabToolTip(i, toolTip);
    }
    // With no sheets there is no tab to make current.
    if (count > 0)
        tabs_->setCurrentIndex(workbook_.ActiveSheetIndex());
}

void SpreadsheetView::syncButtons() {
    const int active = workbook_.ActiveSheetIndex();
    const int count = workbook_.SheetCount();
    // Example with 3 sheets: on sheet 0 only next and last are enabled; on sheet 2 only first and
    // previous are. With one sheet, all four are disabled.
    const bool back = count > 0 && active > 0;
    const bool forward = count > 0 && active < count - 1;
    firstButton_->setEnabled(back);
    previousButton_->setEnabled(back);
    nextButton_->setEnabled(forward);
    lastButton_->setEnabled(forward);
}

std::vector<double> SpreadsheetView::activeColumnWidths() const {
    std::vector<double> widths;
    if (const spreadsheet::Sheet* sheet = sheetAt(workbook_, workbook_.ActiveSheetIndex())) {
        widths.reserve(sheet->columns().size());
        for (const spreadsheet::ColumnLayout& column : sheet->columns())
            widths.push_back(column.width);
    }
    return widths;
}

void SpreadsheetView::applyColumnWidths() {
    // A reset header starts every column at the default width.
    QHeaderView* header = table_->horizontalHeader();
    // Widths past the model's columns are skipped. A width of zero or less leaves that column at
    // the default width.
    const int count = std::min(static_cast<int>(columnWidths_.size()), model_->columnCount());
    for (int column = 0; column < count; ++column)
        if (columnWidths_[static_cast<std::size_t>(column)] > 0)
            header->resizeSection(column,
                                  columnPixels(columnWidths_[static_cast<std::size_t>(column)]));
}

int SpreadsheetView::columnPixels(double characters) const {
    // Sheet widths count the digit width of the sheet's font.
    return qRound(characters * table_->fontMetrics().horizontalAdvance(u'0')) + kCellPadding;
}

void SpreadsheetView::showFocusedCell() {
    const spreadsheet::Sheet* sheet = sheetAt(workbook_, model_->shape().sheet);
    if (!sheet)
        return;
    // A focused row or column outside the model's shape gives an invalid index, and nothing moves.
    const QModelIndex cell = model_->index(sheet->focusedRow(), sheet->focusedColumn());
    // Scrolling only when the focus moved leaves a view the user scrolled where it is.
    if (!cell.isValid() || cell == table_->currentIndex())
        return;
    // This fires currentChanged, so rememberFocusedCell writes the same cell back into the sheet.
    table_->setCurrentIndex(cell);
    table_->scrollTo(cell);
}

} // namespace main_window
