#include "goods_database/workbook_check.h"

#include "goods_database/data_row.h"
#include "goods_database/goods_records.h"
#include "goods_database/sheet_converters.h"
#include "goods_database/xls_to_bin.h"
#include "rtl/date_time.h"
#include "rtl/progress_steps.h"
#include "spreadsheet/column_name.h"

#include <algorithm>
#include <bit>

namespace goods {
namespace {

// For each column a text that passes its test, standing in for a rejected cell so that the
// rest of its row is still tested.
std::vector<QString> acceptedTexts(SheetKind kind, const rtl::FormatSettings& settings) {
    const QString zero = QStringLiteral("0");
    switch (kind) {
    case SheetKind::Goods:
        return {QStringLiteral("1"),
                QStringLiteral("1"),
                zero,
                zero,
                kTaxLetters.left(1),
                kPieceUnit,
                zero,
                zero,
                kItemKinds[0],
                zero,
                zero,
                zero,
                zero,
                QStringLiteral("-")};
    case SheetKind::Groups:
        // In the short layout column B is the name, which "0" also passes as.
        return {QStringLiteral("1"), zero, zero, QStringLiteral("-")};
    case SheetKind::Discounts: {
        const QString firstDay = rtl::dateToText(*rtl::encodeDate(2001, 1, 1), settings);
        std::vector<QString> texts{QStringLiteral("1"),
                                   zero,
                                   zero,
                                   zero,
                                   zero,
                                   zero,
                                   zero,
                                   firstDay,
                                   firstDay,
                                   QStringLiteral("00:00"),
                                   QStringLiteral("00:00")};
        texts.resize(texts.size() + 7, zero);
        return texts;
    }
    }
    return {};
}

// Sets the active sheet back however the walk ends, telling the view once.
class ActiveSheetKeeper {
public:
    explicit ActiveSheetKeeper(spreadsheet::Workbook& workbook)
        : workbook_(workbook)
        , index_(workbook.ActiveSheetIndex())
        , update_(spreadsheet::beginUpdate(workbook)) {}
    ~ActiveSheetKeeper() { workbook_.SetActiveSheetIndex(index_); }
    ActiveSheetKeeper(const ActiveSheetKeeper&) = delete;
    ActiveSheetKeeper& operator=(const ActiveSheetKeeper&) = delete;

private:
    spreadsheet::Workbook& workbook_;
    int index_;
    spreadsheet::WorkbookUpdate update_;
};

} // namespace

std::vector<RejectedCell> FindRejectedCells(spreadsheet::Workbook& workbook,
                                            rtl::UserInteraction* user) {
    if (workbook.SheetCount() < 3)
        throw rtl::Error(kTooFewSheets);
    int rows = 0;
    for (const SheetKind kind : kSheetKinds)
        rows += workbook.data().sheets.at(static_cast<std::size_t>(kind)).rowCount();
    rtl::ProgressSteps progress(user, rows);
    const ActiveSheetKeeper keeper(workbook);
    std::vector<RejectedCell> rejected;
    std::vector<std::uint8_t> record;
    for (const SheetKind kind : kSheetKinds) {
        const int sheet = static_cast<int>(kind);
        workbook.SetActiveSheetIndex(sheet);
        auto table = workbook.ActiveSheetAsTable();
        const bool shortGroups = table.Columns() < 3;
        const std::vector<QString> substitutes = acceptedTexts(kind, workbook.formatSettings());
        const std::size_t sheetStart = rejected.size();
        for (int r = 1; r < table.Rows(); ++r) {
            // Each rejected cell is replaced by an accepted text and the row converted again,
            // so a row without faults is converted once, as the conversion would.
            std::uint64_t replaced = 0;
            for (;;) {
                DataRow row(table, r, workbook.formatSettings());
                row.substitute(substitutes, replaced);
                record.clear();
                try {
                    convertRow(kind, row, shortGroups, record);
                    break;
                } catch (const CellRejected& cell) {
                    rejected.push_back({sheet, workbook.ActiveSheet().Caption(), r, cell.column,
                                        table.CreateCell(r, cell.column).AsString(), cell.reason});
                    const std::uint64_t bit =
                        cell.column < 64 ? std::uint64_t(1) << cell.column : 0;
                    // A column beyond the stand-ins, or one whose stand-in failed, ends the row.
                    if (bit == 0 || (replaced & bit) != 0 ||
                        static_cast<std::size_t>(cell.column) >= substitutes.size())
                        break;
                    replaced |= bit;
                }
            }
            progress.step();
        }
        std::stable_sort(rejected.begin() + static_cast<std::ptrdiff_t>(sheetStart), rejected.end(),
                         [](const RejectedCell& a, const RejectedCell& b) {
                             return a.row != b.row ? a.row < b.row : a.column < b.column;
                         });
    }
    return rejected;
}

QString describeRejectedCell(const RejectedCell& cell) {
    QString text = cell.text;
    for (QChar& c : text)
        if (c < u' ')
            c = u' ';
    return QStringLiteral("сторінка \"%1\", комірка \"%2:%3\", \"%4\": %5")
        .arg(cell.sheetCaption, spreadsheet::columnName(cell.column), QString::number(cell.row + 1),
             text, cell.reason);
}

} // namespace goods
