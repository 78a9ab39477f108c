// Loads a workbook and reads every cell's text through the Workbook API, without the CSV
// formatting that rx90conv adds: run next to "rx90conv cells" it tells the reader's own share.
//
//   read_big_workbook IN.xls
//
// Prints the number of cells and characters read; phase times and memory go to standard error.

#include "goods_data.h"
#include "phase_clock.h"

#include <chrono>
#include <cstdio>
#include <exception>

using bench::Clock;
using bench::millisecondsSince;

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: read_big_workbook IN.xls\n", stderr);
        return 2;
    }
    try {
        spreadsheet::Workbook workbook(
            rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")));

        const std::uint64_t loadFaults = bench::minorPageFaults();
        const auto loadStart = Clock::now();
        workbook.LoadFromFile(QString::fromLocal8Bit(argv[1]));
        const double loadMs = millisecondsSince(loadStart);
        const std::uint64_t loadedRss = bench::currentRssBytes();

        const std::uint64_t readFaults = bench::minorPageFaults();
        const auto readStart = Clock::now();
        long long cells = 0;
        long long characters = 0;
        for (int index = 0; index < workbook.SheetCount(); ++index) {
            workbook.SetActiveSheetIndex(index);
            auto table = workbook.ActiveSheetAsTable();
            for (int row = 0; row < table.Rows(); ++row)
                for (int column = 0; column < table.Columns(); ++column) {
                    characters += table.CreateCell(row, column).AsString().size();
                    ++cells;
                }
        }
        const double readMs = millisecondsSince(readStart);
        const std::uint64_t doneFaults = bench::minorPageFaults();

        std::printf("%lld cells, %lld characters\n", cells, characters);
        bench::reportPhases({"load", loadMs, readFaults - loadFaults}, "load", loadedRss,
                            {"read every cell", readMs, doneFaults - readFaults},
                            bench::peakRssBytes());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
