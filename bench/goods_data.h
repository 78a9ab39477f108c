#pragma once

// A deterministic goods workbook for the benchmarks: the texts a shop's goods, groups and
// discounts tables hold, generated the same on every run so that figures compare across runs.

#include "spreadsheet/workbook.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The most data rows an .xls goods sheet takes: 65,536 rows less the title row.
constexpr int kMaxGoodsRows = 65'535;

// The texts of one sheet below its title row, in one buffer: holding 918,000 QStrings would add
// some 60 MiB to the memory figures that are the workbook's.
class SheetTexts {
public:
    SheetTexts(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // The text of a data row (0 is the first row below the title) as a QString of its own, as a
    // caller holds it: a heap block per call, which BM_CellStrings measures alone.
    QString cell(int row, int column) const;
    void add(const QString& text);
    std::size_t characters() const { return chars_.size(); }

private:
    int rows_;
    int columns_;
    std::u16string chars_;
    std::vector<std::uint32_t> ends_; // end offset of each cell's text, row by row
};

struct GoodsWorkbookTexts {
    SheetTexts goods;     // sheet 0, 14 columns
    SheetTexts groups;    // sheet 1, 4 columns
    SheetTexts discounts; // sheet 2, 18 columns
};

// Receives each generated row: the sheet (0 goods, 1 groups, 2 discounts), the row number below
// the title row (from 1) and the row's cell texts from column A on.
using RowSink = std::function<void(int sheet, int row, const std::vector<QString>& cells)>;
// Generates the rows one at a time, for a writer that must not hold the whole data set; the same
// rows as makeGoodsWorkbookTexts.
void generateGoodsWorkbook(int goodsRows, int groupRows, int discountRows, const RowSink& sink);

GoodsWorkbookTexts makeGoodsWorkbookTexts(int goodsRows = kMaxGoodsRows, int groupRows = 100,
                                          int discountRows = 20);

// Replaces the workbook's content by the empty goods template.
void loadTemplate(spreadsheet::Workbook& workbook);
// Writes the texts below the title rows of a workbook that holds the template, the way the
// program fills a table: one SetAsString per cell inside one BeginUpdate/EndUpdate.
void fillWorkbook(spreadsheet::Workbook& workbook, const GoodsWorkbookTexts& texts);

// Generates the rows (100 groups, 20 discounts) straight into a workbook that holds the template,
// one SetAsString per cell inside one BeginUpdate/EndUpdate, without keeping the texts.
void generateIntoWorkbook(spreadsheet::Workbook& workbook, int goodsRows);

// The process's peak resident set so far, in bytes.
std::uint64_t peakRssBytes();
// The process's resident set now, in bytes.
std::uint64_t currentRssBytes();
// Page faults the process has taken so far that needed no disk read: each is a first touch of
// fresh memory, which costs some 12 us on the virtual machine the figures were taken on.
std::uint64_t minorPageFaults();

} // namespace bench
