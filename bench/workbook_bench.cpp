// Writing and reading the largest goods workbook an .xls sheet holds (65,536 rows x 14 text
// columns on the goods sheet, plus the groups and discounts sheets) through the Workbook API,
// with real files in a temporary folder.
//
// Each case repeats 5 times and reports mean, median, min and spread; the counters give the
// process's resident memory, whose peak is a high-water mark of everything run before.

#include "goods_data.h"
#include "rtl/file_io.h"
#include "spreadsheet/biff_reader.h"
#include "spreadsheet/biff_writer.h"
#include "spreadsheet/compound_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>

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

    static rtl::FormatSettings settings() {
        return rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    }
};

// Built on first use, so that listing or filtering the cases costs nothing.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::int64_t fileSize(const QString& path) {
    return QFileInfo(path).size();
}

// Sets the memory counters when the case ends: resident memory, and the page faults per round,
// which tell how much fresh memory a round touches (the costly part on the machine measured).
class MemoryReport {
public:
    explicit MemoryReport(benchmark::State& state)
        : state_(state)
        , faultsBefore_(bench::minorPageFaults()) {}
    MemoryReport(const MemoryReport&) = delete;
    MemoryReport& operator=(const MemoryReport&) = delete;
    ~MemoryReport() {
        const auto faults = static_cast<double>(bench::minorPageFaults() - faultsBefore_);
        state_.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
        state_.counters["peak_rss_MiB"] = static_cast<double>(bench::peakRssBytes()) / kMiB;
        state_.counters["rss_MiB"] = static_cast<double>(bench::currentRssBytes()) / kMiB;
    }

private:
    static constexpr double kMiB = 1024.0 * 1024.0;
    benchmark::State& state_;
    std::uint64_t faultsBefore_;
};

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
    const MemoryReport memory(state);
    for (auto _ : state) {
        state.PauseTiming();
        bench::loadTemplate(workbook); // also frees the previous round's cells, untimed
        state.ResumeTiming();
        bench::fillWorkbook(workbook, data.texts);
    }
    state.SetItemsProcessed(state.iterations() * data.cells);
}

void BM_Save(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    bench::loadTemplate(workbook);
    bench::fillWorkbook(workbook, data.texts);
    const MemoryReport memory(state);
    for (auto _ : state)
        workbook.SaveToFile(data.scratchPath);
    state.SetBytesProcessed(state.iterations() * fileSize(data.scratchPath));
    state.SetItemsProcessed(state.iterations() * data.cells);
}

void BM_Load(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    const MemoryReport memory(state);
    for (auto _ : state) {
        state.PauseTiming();
        workbook.ClearAll(); // the previous round's cells are freed untimed
        state.ResumeTiming();
        workbook.LoadFromFile(data.savedPath);
    }
    state.SetBytesProcessed(state.iterations() * fileSize(data.savedPath));
    state.SetItemsProcessed(state.iterations() * data.cells);
}

void BM_ReadAll(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    workbook.LoadFromFile(data.savedPath);
    const MemoryReport memory(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAllCells(workbook));
    state.SetItemsProcessed(state.iterations() * data.cells);
}

// The goals count a whole write (fill and save) and a whole read (load and every cell's text).
void BM_FillAndSave(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    const MemoryReport memory(state);
    for (auto _ : state) {
        state.PauseTiming();
        bench::loadTemplate(workbook);
        state.ResumeTiming();
        bench::fillWorkbook(workbook, data.texts);
        workbook.SaveToFile(data.scratchPath);
    }
    state.SetItemsProcessed(state.iterations() * data.cells);
}

void BM_LoadAndReadAll(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    const MemoryReport memory(state);
    for (auto _ : state) {
        state.PauseTiming();
        workbook.ClearAll();
        state.ResumeTiming();
        workbook.LoadFromFile(data.savedPath);
        benchmark::DoNotOptimize(readAllCells(workbook));
    }
    state.SetItemsProcessed(state.iterations() * data.cells);
}

// What a caller pays to hand the texts over as QStrings, without the workbook: subtract from
// BM_Fill for the workbook's own share.
void BM_CellStrings(benchmark::State& state) {
    Fixture& data = fixture();
    const MemoryReport memory(state);
    for (auto _ : state)
        for (const bench::SheetTexts* sheet :
             {&data.texts.goods, &data.texts.groups, &data.texts.discounts})
            for (int row = 0; row < sheet->rows(); ++row)
                for (int column = 0; column < sheet->columns(); ++column)
                    benchmark::DoNotOptimize(sheet->cell(row, column));
    state.SetItemsProcessed(state.iterations() * data.cells);
}

// The steps of SaveToFile and LoadFromFile one by one, to tell which of them a change moves.
// They call the library's inner functions, the same that SaveToFile and LoadFromFile call.

std::vector<std::uint8_t> workbookStream(const Fixture& data) {
    spreadsheet::Workbook workbook(Fixture::settings());
    bench::loadTemplate(workbook);
    bench::fillWorkbook(workbook, data.texts);
    return spreadsheet::writeBiffWorkbook(workbook.data());
}

void BM_SaveStep_WorkbookStream(benchmark::State& state) {
    Fixture& data = fixture();
    spreadsheet::Workbook workbook(Fixture::settings());
    bench::loadTemplate(workbook);
    bench::fillWorkbook(workbook, data.texts);
    const MemoryReport memory(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(spreadsheet::writeBiffWorkbook(workbook.data()));
}

void BM_SaveStep_Container(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = workbookStream(fixture());
    const MemoryReport memory(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(spreadsheet::writeCompoundFile("Workbook", stream));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void BM_SaveStep_File(benchmark::State& state) {
    Fixture& data = fixture();
    const QByteArray file = rtl::readWholeFile(data.savedPath);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.constData()),
                          static_cast<std::size_t>(file.size()));
    const MemoryReport memory(state);
    for (auto _ : state)
        rtl::writeFileAtomically(data.scratchPath, bytes);
    state.SetBytesProcessed(state.iterations() * file.size());
}

void BM_LoadStep_File(benchmark::State& state) {
    Fixture& data = fixture();
    const MemoryReport memory(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtl::readWholeFile(data.savedPath));
    state.SetBytesProcessed(state.iterations() * fileSize(data.savedPath));
}

void BM_LoadStep_Container(benchmark::State& state) {
    Fixture& data = fixture();
    const QByteArray file = rtl::readWholeFile(data.savedPath);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.constData()),
                          static_cast<std::size_t>(file.size()));
    const MemoryReport memory(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(spreadsheet::readCompoundFile(bytes, data.savedPath));
    state.SetBytesProcessed(state.iterations() * file.size());
}

void BM_LoadStep_WorkbookStream(benchmark::State& state) {
    Fixture& data = fixture();
    const std::vector<std::uint8_t> stream = workbookStream(data);
    spreadsheet::WorkbookData loaded;
    const MemoryReport memory(state);
    for (auto _ : state) {
        state.PauseTiming();
        loaded = {}; // the previous round's cells are freed untimed
        state.ResumeTiming();
        loaded = spreadsheet::readBiffWorkbook(stream, data.savedPath);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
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

BENCHMARK(BM_CellStrings)->Apply(configure);
BENCHMARK(BM_Fill)->Apply(configure);
BENCHMARK(BM_Save)->Apply(configure);
BENCHMARK(BM_Load)->Apply(configure);
BENCHMARK(BM_ReadAll)->Apply(configure);
BENCHMARK(BM_FillAndSave)->Apply(configure);
BENCHMARK(BM_LoadAndReadAll)->Apply(configure);
BENCHMARK(BM_SaveStep_WorkbookStream)->Apply(configure);
BENCHMARK(BM_SaveStep_Container)->Apply(configure);
BENCHMARK(BM_SaveStep_File)->Apply(configure);
BENCHMARK(BM_LoadStep_File)->Apply(configure);
BENCHMARK(BM_LoadStep_Container)->Apply(configure);
BENCHMARK(BM_LoadStep_WorkbookStream)->Apply(configure);

// The whole run's peak, printed after the results: registered before main runs, so the C
// library calls it once the benchmark library's main has returned.
const int kPeakPrinter = std::atexit([] {
    std::printf("peak RSS of the whole run: %.1f MiB\n",
                static_cast<double>(bench::peakRssBytes()) / (1024.0 * 1024.0));
});

} // namespace

BENCHMARK_MAIN();
