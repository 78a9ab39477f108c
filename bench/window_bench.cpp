// The window on a large goods database: from "Вiдкрити BIN" to the first painted grid rows, a
// full repaint of the goods grid, jumping to a far row, and the row buttons at the tables'
// limits. The window is real (QT_QPA_PLATFORM=offscreen unless a display is given); painting goes
// into its backing store, as on screen.
//
// Each case repeats 5 times; the counters give the process's resident memory.

#include "goods_data.h"
#include "goods_database_file.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <deque>
#include <map>
#include <stdexcept>

namespace {

constexpr int kRepetitions = 5;
constexpr double kMiB = 1024.0 * 1024.0;

// Answers the window: the file to open, and Yes to every question.
class BenchUser : public rtl::UserInteraction {
public:
    void showMessage(const QString& text) override { throw std::runtime_error(text.toStdString()); }
    std::optional<QString> chooseFileToOpen(const QString&, const QString&) override {
        return fileToOpen;
    }
    bool askYesNo(const QString&) override { return true; }

    QString fileToOpen;
};

// Goods databases of the sizes asked for, written once per run.
const QString& goodsDatabase(int goods) {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rx90_window_bench-XXXXXX"));
    static std::map<int, QString> files;
    auto& path = files[goods];
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("goods%1.bin").arg(goods));
        if (!bench::writeGoodsDatabase(path, goods))
            throw std::runtime_error("the goods database was not written");
    }
    return path;
}

struct Window {
    BenchUser user;
    main_window::TForm1 form{rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")), &user};

    explicit Window(int goods = 0) {
        form.resize(1001, 729);
        form.show();
        QCoreApplication::processEvents();
        if (goods > 0)
            open(goods);
    }
    void open(int goods) {
        user.fileToOpen = goodsDatabase(goods);
        if (!form.runAction([this] { form.Button13Click(); }))
            throw std::runtime_error("the goods database did not open");
    }
    void paintGoodsGrid() { form.DBGrid1->viewport()->repaint(); }
};

void reportMemory(benchmark::State& state) {
    state.counters["rss_MiB"] = static_cast<double>(bench::currentRssBytes()) / kMiB;
    state.counters["peak_rss_MiB"] = static_cast<double>(bench::peakRssBytes()) / kMiB;
}

// The user chose the file: the tables load, the workbook is filled, and the grid paints its
// first rows. The first repetition in a process is the cold case a user meets.
void BM_OpenBinToFirstRows(benchmark::State& state) {
    const int goods = static_cast<int>(state.range(0));
    goodsDatabase(goods);
    Window window;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.open(goods);
        window.paintGoodsGrid();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    reportMemory(state);
}
BENCHMARK(BM_OpenBinToFirstRows)
    ->Arg(75'000)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every visible cell of the goods grid painted again.
void BM_RepaintGoodsGrid(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    window.form.TT.SetRecNo(window.form.TT.RecordCount() / 2);
    for (auto _ : state)
        window.paintGoodsGrid();
    reportMemory(state);
}
BENCHMARK(BM_RepaintGoodsGrid)
    ->Arg(1'000)
    ->Arg(75'000)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMicrosecond);

// The user puts the grid's current row far down (row 70,000 of 75,000, or as far in 1,000): the
// dataset follows, and the grid scrolls and paints; every other round goes back to the top.
void BM_JumpToFarRow(benchmark::State& state) {
    const int goods = static_cast<int>(state.range(0));
    Window window(goods);
    main_window::TDBGrid& grid = *window.form.DBGrid1;
    const int far = goods * 70'000 / 75'000 - 1;
    bool down = true;
    for (auto _ : state) {
        grid.setCurrentIndex(grid.model()->index(down ? far : 0, 1));
        window.paintGoodsGrid();
        down = !down;
    }
    if (window.form.TT.RecNo() != (down ? 1 : far + 1))
        state.SkipWithError("the dataset did not follow the grid");
    reportMemory(state);
}
BENCHMARK(BM_JumpToFarRow)
    ->Arg(1'000)
    ->Arg(75'000)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMicrosecond);

// "Додати рядок" on the goods page up to the most goods a table holds, and on the groups page up
// to 100 groups; the row added is taken away again outside the timing.
void BM_AddRowAtTheLimit(benchmark::State& state) {
    const int page = static_cast<int>(state.range(0));
    Window window(page == 0 ? txt::kMaxTableRecords - 1 : 1'000);
    main_window::TForm1& form = window.form;
    form.PC2->setCurrentIndex(page);
    txt::TTextTable& table = page == 0 ? form.TT : form.TTGroup;
    while (page == 1 && table.RecordCount() > 99) {
        table.Last();
        table.Delete();
    }
    const int before = table.RecordCount();
    for (auto _ : state) {
        form.Button7Click();
        window.paintGoodsGrid();
        state.PauseTiming();
        if (table.RecordCount() != before + 1)
            state.SkipWithError("no row was added");
        table.Last();
        table.Delete();
        state.ResumeTiming();
    }
    reportMemory(state);
}
BENCHMARK(BM_AddRowAtTheLimit)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

// "Видалити рядок" of the first of 100 groups: the question answered Yes, the deletion, the
// renumbering of the 99 others and the goods following their groups to the new numbers; a group
// is added again outside the timing (its goods keep the empty group after the first round).
void BM_DeleteGroupWithRenumbering(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    main_window::TForm1& form = window.form;
    form.PC2->setCurrentIndex(1);
    for (auto _ : state) {
        form.TTGroup.First();
        form.Button8Click();
        form.DBGrid3->viewport()->repaint();
        state.PauseTiming();
        if (form.TTGroup.RecordCount() != 99)
            state.SkipWithError("no group was deleted");
        form.Button7Click();
        state.ResumeTiming();
    }
    reportMemory(state);
}
BENCHMARK(BM_DeleteGroupWithRenumbering)
    ->Arg(1'000)
    ->Arg(75'000)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
