/*
 * Checks the goods workbook's three sheets without converting them. Each non-empty data row goes
 * through checkRow, with its column's accepted text standing in for a refused cell. Every refusal,
 * conversion warning, repeated goods identity, run of empty rows and goods row past the tables'
 * limit becomes a RejectedCell. Each sheet's entries are sorted by row, then column, and the walk
 * stops once the list reaches kMaxListedCells, marking it cut. describeRejectedCell and
 * describeCutList turn the entries into message lines.
 */
#include "goods_database/workbook_check.h"

#include "TxtTable/str_grid.h"
#include "goods_database/data_row.h"
#include "goods_database/goods_identity.h"
#include "goods_database/goods_records.h"
#include "goods_database/row_check.h"
#include "goods_database/sheet_converters.h"
#include "goods_database/xls_to_bin.h"
#include "rtl/date_time.h"
#include "rtl/progress_steps.h"
#include "spreadsheet/column_name.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_map>

namespace goods {
namespace {

// The goods seen so far by their identity, to warn about a later row that repeats one.
class RepeatedGoods {
public:
    // Only the first row of each identity is stored, so every later repeat points back at it. Rows
    // whose code, party and barcode give no identity are skipped.
    template <class Tell>
    void check(spreadsheet::SheetTable& table, int row, Tell tell) {
        const auto text = [&](int column) {
            return table.CreateCell(row, column).AsString();
        };
        const std::optional<GoodsIdentity> identity = goodsIdentity(
            text(goods_column::Code), text(goods_column::Party), text(goods_column::Barcode));
        if (!identity)
            return;
        const auto [first, isFirst] = firstRows_.try_emplace(*identity, row);
        if (isFirst)
            return;
        // The caption is left for the caller to fill in. The reason names the first row counted
        // from 1, as the messages number rows.
        RejectedCell told{0,
                          QString(),
                          row,
                          goods_column::Code,
                          text(goods_column::Code),
                          repeatedGoodsReason(first->second + 1),
                          row};
        told.warning = true;
        tell(std::move(told));
    }

private:
    std::unordered_map<GoodsIdentity, int, GoodsIdentityHash> firstRows_;
};

// Sets the active sheet back however the walk ends, telling the view once.
class ActiveSheetKeeper {
public:
    explicit ActiveSheetKeeper(spreadsheet::Workbook& workbook)
        : workbook_(workbook)
        , index_(workbook.ActiveSheetIndex())
        , update_(spreadsheet::beginUpdate(workbook)) {}
    // The destructor body runs before update_ is destroyed, so the index is set back inside the
    // update.
    ~ActiveSheetKeeper() { workbook_.SetActiveSheetIndex(index_); }
    ActiveSheetKeeper(const ActiveSheetKeeper&) = delete;
    ActiveSheetKeeper& operator=(const ActiveSheetKeeper&) = delete;

private:
    spreadsheet::Workbook& workbook_;
    int index_;
    spreadsheet::WorkbookUpdate update_;
};

// A row without a value: none of the sheet's columns holds anything but blanks.
bool isEmptyRow(const spreadsheet::SheetTable& table, int row, int columns) {
    for (int column = 0; column < columns; ++column) {
        // A cell that gives no text view counts as holding a value. Only cells whose text trims to
        // nothing are blank.
        const std::optional<QStringView> text = table.TextView(row, column);
        if (!text || !text->trimmed().isEmpty())
            return false;
    }
    return true;
}

QString tooManyGoods(int goodsRows) {
    return QStringLiteral("товарів понад %1: на сторінці %2 рядків товарів, а база каси вміщує не "
                          "більше %1")
        .arg(txt::kMaxTableRecords)
        .arg(goodsRows);
}

} // namespace

bool CheckedCells::refused() const {
    // Warnings alone do not refuse the workbook; any refusal, or a cut list, does.
    return cut || std::any_of(cells.begin(), cells.end(),
                              [](const RejectedCell& cell) { return !cell.warning; });
}

CheckedCells FindRejectedCells(spreadsheet::Workbook& workbook, rtl::UserInteraction* user) {
    if (workbook.SheetCount() < 3)
        throw rtl::Error(kTooFewSheets);
    int rows = 0;
    // Progress counts every row of the three sheets, and the walk steps it once per data row,
    // empty rows included.
    for (const SheetKind kind : kSheetKinds)
        rows += workbook.data().sheets.at(static_cast<std::size_t>(kind)).rowCount();
    rtl::ProgressSteps progress(user, rows);
    const ActiveSheetKeeper keeper(workbook);
    CheckedCells result;
    std::vector<RejectedCell>& rejected = result.cells;
    RepeatedGoods duplicates;
    for (const SheetKind kind : kSheetKinds) {
        const int sheet = static_cast<int>(kind);
        workbook.SetActiveSheetIndex(sheet);
        auto table = workbook.ActiveSheetAsTable();
        const QString caption = workbook.ActiveSheet().Caption();
        const int columns = table.Columns();
        const bool shortGroups = columns < 3;
        const std::vector<QString> substitutes = acceptedTexts(kind, workbook.formatSettings());
        const std::size_t sheetStart = rejected.size();
        // A run of empty rows (a stray value far below the data) is one line, not a line per
        // cell of each of a million rows.
        int emptyFrom = -1;
        // Closes an open run as one entry ending at the row before end. Empty rows 5 to 7 followed
        // by a value at row 8 give row 5 and lastRow 7, shown as rows 6–8.
        const auto endEmptyRun = [&](int end) {
            if (emptyFrom < 0)
                return;
            RejectedCell run{sheet, caption, emptyFrom, 0, QString(), rejection::kEmpty, end - 1};
            run.emptyRows = true;
            rejected.push_back(run);
            emptyFrom = -1;
        };
        // The step runs in the increment, so a skipped empty row still advances progress. The cut
        // flag ends the sheet after the row that reached the limit.
        for (int r = 1; r < table.Rows() && !result.cut; ++r, progress.step()) {
            // Added once, at the first goods row past the limit, with the sheet's count of data
            // rows. The row itself is still checked.
            if (kind == SheetKind::Goods && r == txt::kMaxTableRecords + 1)
                rejected.push_back({sheet, caption, r, 0, table.CreateCell(r, 0).AsString(),
                                    tooManyGoods(table.Rows() - 1), r});
            if (isEmptyRow(table, r, columns)) {
                if (emptyFrom < 0)
                    emptyFrom = r;
                continue;
            }
            endEmptyRun(r);
            // makeRow builds a fresh DataRow for each try, since checkRow substitutes accepted
            // texts into the row it is given.
            for (const CellProblem& problem : checkRow(kind, shortGroups, substitutes, [&] {
                     return DataRow(table, r, workbook.formatSettings());
                 })) {
                RejectedCell found{sheet,
                                   caption,
                                   r,
                                   problem.column,
                                   table.CreateCell(r, problem.column).AsString(),
                                   problem.reason,
                                   r};
                found.warning = problem.warning;
                rejected.push_back(found);
            }
            if (kind == SheetKind::Goods)
                duplicates.check(table, r, [&](RejectedCell told) {
                    told.sheetCaption = caption;
                    rejected.push_back(std::move(told));
                });
            result.cut = rejected.size() >= kMaxListedCells;
        }
        endEmptyRun(table.Rows());
        // Sorting only this sheet's range keeps the sheets in order. Because the sort is stable,
        // two entries for the same cell stay in the order found, such as a refused code before its
        // repeat warning.
        std::stable_sort(rejected.begin() + static_cast<std::ptrdiff_t>(sheetStart), rejected.end(),
                         [](const RejectedCell& a, const RejectedCell& b) {
                             return a.row != b.row ? a.row < b.row : a.column < b.column;
                         });
        // kMaxListedCells counts entries over all sheets, so later sheets are not walked once it
        // is reached.
        if (result.cut)
            break;
    }
    return result;
}

QString describeRejectedCell(const RejectedCell& cell) {
    if (cell.emptyRows)
        return cell.lastRow == cell.row
                   ? QStringLiteral("сторінка \"%1\", рядок %2: порожній рядок")
                         .arg(cell.sheetCaption)
                         .arg(cell.row + 1)
                   : QStringLiteral("сторінка \"%1\", рядки %2–%3: порожні рядки")
                         .arg(cell.sheetCaption)
                         .arg(cell.row + 1)
                         .arg(cell.lastRow + 1);
    QString text = cell.text;
    // Control characters become spaces, so each entry stays on one line.
    for (QChar& c : text)
        if (c < u' ')
            c = u' ';
    // Rows are shown counted from 1 and columns by letter name; a warning carries its prefix
    // before the reason.
    return QStringLiteral("сторінка \"%1\", комірка \"%2:%3\", \"%4\": %5%6")
        .arg(cell.sheetCaption, spreadsheet::columnName(cell.column), QString::number(cell.row + 1),
             text, cell.warning ? QStringLiteral("попередження: ") : QString(), cell.reason);
}

QString describeCutList() {
    return QStringLiteral(
               "… перевірку зупинено на %1 комірках: виправте їх і перевірте книгу знову")
        .arg(kMaxListedCells);
}

} // namespace goods
