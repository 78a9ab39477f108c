// Writes the largest goods workbook (65,535 goods rows under the title row, 14 text columns, plus
// the groups and discounts sheets) the way the program does: template, cell writes, save. Run
// as a whole process it gives the writer's wall time and peak memory; the rows are generated one
// at a time so that the generator adds little to either.
//
//   make_big_workbook OUT.xls [GOODS_ROWS]
//   make_big_workbook --generate-only [GOODS_ROWS]
//
// The second form only generates the rows, for the generator's share of the figures.
// Phase times and memory go to standard error.

#include "goods_data.h"
#include "phase_clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

using bench::Clock;
using bench::megabytes;
using bench::millisecondsSince;

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: make_big_workbook OUT.xls|--generate-only [GOODS_ROWS]\n", stderr);
        return 2;
    }
    const bool generateOnly = std::strcmp(argv[1], "--generate-only") == 0;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int goodsRows = argc == 3 ? std::atoi(argv[2]) : bench::kMaxGoodsRows;
    try {
        spreadsheet::Workbook workbook(
            rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")));
        bench::loadTemplate(workbook);

        if (generateOnly) {
            const auto start = Clock::now();
            std::size_t characters = 0;
            bench::generateGoodsWorkbook(
                goodsRows, 100, 20, [&](int, int, const std::vector<QString>& cells) {
                    for (const QString& text : cells)
                        characters += static_cast<std::size_t>(text.size());
                });
            std::fprintf(stderr, "generation: %.1f ms, %zu characters\npeak RSS: %.1f MiB\n",
                         millisecondsSince(start), characters, megabytes(bench::peakRssBytes()));
            return 0;
        }

        const std::uint64_t fillFaults = bench::minorPageFaults();
        const auto fillStart = Clock::now();
        bench::generateIntoWorkbook(workbook, goodsRows);
        const double fillMs = millisecondsSince(fillStart);
        const std::uint64_t filledRss = bench::currentRssBytes();

        const std::uint64_t saveFaults = bench::minorPageFaults();
        const auto saveStart = Clock::now();
        workbook.SaveToFile(path);
        const double saveMs = millisecondsSince(saveStart);
        const std::uint64_t doneFaults = bench::minorPageFaults();

        bench::reportPhases({"fill (with generation)", fillMs, saveFaults - fillFaults}, "fill",
                            filledRss, {"save", saveMs, doneFaults - saveFaults},
                            bench::peakRssBytes());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
