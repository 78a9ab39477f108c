// Writing and reading the largest goods workbook an .xls sheet holds (65,536 rows x 14 text
// columns on the goods sheet, plus the groups and discounts sheets) through the Workbook API,
// with real files in a temporary folder.
//
// Each case repeats 5 times and reports mean, median, min and spread; the counters give the
// process's resident memory, whose peak is a high-water mark of everything run before.

#include "goods_data.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRepetitions = 5;

struct Fixture {
    bench::GoodsWorkbookTexts texts = bench::makeGoodsWorkbookTexts();
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/rx90_bench-XXXXXX")};
    QString savedPath = folder.filePath(QStringLiteral("goods.xls"));
    QString scratchPath = folder.filePath(QStringLiteral("scratch.xls"));
    std::int64_t cells = 0;

    Fixture() {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        for (const bench::SheetTexts* sheet : {&texts.goods, &texts.groups, &texts.discounts})
            cells += static_cast<std::int64_t>(sheet->rows()) * sheet->columns();
        spreadsheet::Workbook workbook(settings());
        bench::loadTemplate(workbook);
        bench::fillWorkbook(workbook, texts);
        workbook.SaveToFile(savedPath);
    }

    static rtl::FormatSettings settings() { return rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")); }
};

// Built on first use, so that listing or filtering the cases costs nothing.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::int64_t fileSize(const QString& path) {
    return QFileInfo(path).size();
}

void reportMemory(benchmark::State& state) {
    state.counters["peak_rss_MB"] = static_cast<double>(bench::peakRssBytes()) / 1e6;
    state.counters["rss_MB"] = static_cast<double>(bench::currentRssBytes()) / 1e6;
}

// Every cell of every sheet as text, as a table view or the command line reads them.
std::int64_t readAllCells(spreadsheet::Workbook& workbook) {
    std::int64_t characters = 0;
    for (int index = 0; index < workbook.SheetCount(); ++index) {
        workbook.SetActiveSheetIndex(index);
        auto table = workbook.ActiveSheetAsTable();
        const int rows = table.Rows();
        const int columns = table.Columns();
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                characters += table.CreateCell(row, column).AsString().size();
    }
    return characters;
}

void BM_Fill(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    for (auto _ : state) {
        state.PauseTiming();
        bench::loadTemplate(workbook); // also frees the previous round's cells, untimed
        state.ResumeTiming();
        bench::fillWorkbook(workbook, data.texts);
    }
    state.SetItemsProcessed(state.iterations() * data.cells);
    reportMemory(state);
}

void BM_Save(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    bench::loadTemplate(workbook);
    bench::fillWorkbook(workbook, data.texts);
    for (auto _ : state)
        workbook.SaveToFile(data.scratchPath);
    state.SetBytesProcessed(state.iterations() * fileSize(data.scratchPath));
    state.SetItemsProcessed(state.iterations() * data.cells);
    reportMemory(state);
}

void BM_Load(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    for (auto _ : state) {
        state.PauseTiming();
        workbook.ClearAll(); // the previous round's cells are freed untimed
        state.ResumeTiming();
        workbook.LoadFromFile(data.savedPath);
    }
    state.SetBytesProcessed(state.iterations() * fileSize(data.savedPath));
    state.SetItemsProcessed(state.iterations() * data.cells);
    reportMemory(state);
}

void BM_ReadAll(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    workbook.LoadFromFile(data.savedPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAllCells(workbook));
    state.SetItemsProcessed(state.iterations() * data.cells);
    reportMemory(state);
}

// The goals count a whole write (fill and save) and a whole read (load and every cell's text).
void BM_FillAndSave(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    for (auto _ : state) {
        state.PauseTiming();
        bench::loadTemplate(workbook);
        state.ResumeTiming();
        bench::fillWorkbook(workbook, data.texts);
        workbook.SaveToFile(data.scratchPath);
    }
    state.SetItemsProcessed(state.iterations() * data.cells);
    reportMemory(state);
}

void BM_LoadAndReadAll(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    for (auto _ : state) {
        state.PauseTiming();
        workbook.ClearAll();
        state.ResumeTiming();
        workbook.LoadFromFile(data.savedPath);
        benchmark::DoNotOptimize(readAllCells(workbook));
    }
    state.SetItemsProcessed(state.iterations() * data.cells);
    reportMemory(state);
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", minimum)
        ->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_Fill)->Apply(configure);
BENCHMARK(BM_Save)->Apply(configure);
BENCHMARK(BM_Load)->Apply(configure);
BENCHMARK(BM_ReadAll)->Apply(configure);
BENCHMARK(BM_FillAndSave)->Apply(configure);
BENCHMARK(BM_LoadAndReadAll)->Apply(configure);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak RSS of the whole run: %.1f MB\n",
                static_cast<double>(bench::peakRssBytes()) / 1e6);
    return 0;
}
