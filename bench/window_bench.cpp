// The window on a large goods database: from "Вiдкрити BIN" to the first painted grid rows, a
// full repaint of the goods grid, jumping to a far row, the row buttons at the tables' limits, and
// the everyday habits: sorting by a title, finding a barcode, filtering, undoing a paste. The
// window is real (QT_QPA_PLATFORM=offscreen unless a display is given); painting goes into its
// backing store, as on screen.
//
// Each case repeats 5 times; the counters give the process's resident memory.

#include "goods_data.h"
#include "goods_database_file.h"
#include "main_window/db_grid.h"
#include "main_window/filter_bar.h"
#include "main_window/find_bar.h"
#include "main_window/form1.h"
#include "main_window/table_history.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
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

// The user chose the file: the tables load and the grid paints its first rows (the hidden
// workbook gets the rows only once it is needed). The first repetition in a process is the cold
// case a user meets.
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

// After the opening, the hidden "XLS" page shown: the loaded rows go into the workbook then
// (what the opening no longer waits for). The opening is not timed.
void BM_ShowXlsPageAfterOpen(benchmark::State& state) {
    const int goods = static_cast<int>(state.range(0));
    goodsDatabase(goods);
    Window window;
    for (auto _ : state) {
        window.open(goods);
        const auto start = std::chrono::steady_clock::now();
        window.form.PageControl3->setCurrentWidget(window.form.TabSheet6);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        window.form.PageControl3->setCurrentWidget(window.form.TabSheet7);
    }
    reportMemory(state);
}
BENCHMARK(BM_ShowXlsPageAfterOpen)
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

// A click on the "Назва товару" title: the 75,000 goods ordered by name, ascending and then
// descending in turn, the current record kept, and the paint.
void BM_SortByName(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    main_window::TDBGrid& grid = *window.form.DBGrid1;
    window.form.TT.SetRecNo(window.form.TT.RecordCount() / 2);
    const db::TRecordId current = window.form.TT.ViewRecordId(window.form.TT.ActiveRow());
    bool descending = false;
    for (auto _ : state) {
        grid.SortBy(13, descending);
        window.paintGoodsGrid();
        descending = !descending;
    }
    if (grid.horizontalHeader()->sortIndicatorSection() != 13 ||
        window.form.TT.ViewRecordId(window.form.TT.ActiveRow()) != current)
        state.SkipWithError("not sorted, or another record current");
    reportMemory(state);
}
BENCHMARK(BM_SortByName)->Arg(75'000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// The find bar with the last goods' barcode typed in full, searching every column from the top:
// the row found, the grid scrolled to it and painted.
void BM_FindLastBarcode(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    main_window::TForm1& form = window.form;
    const txt::TStrGrid& goods = form.TT.Data();
    const QString barcode = goods.Cells(3, goods.RowCount() - 1);
    main_window::FindBar& bar = *form.findBar();
    bar.open();
    bar.edit()->setText(barcode);
    bar.findChild<QComboBox*>(QStringLiteral("findScope"))->setCurrentIndex(1);
    for (auto _ : state) {
        state.PauseTiming();
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(0, 0));
        state.ResumeTiming();
        emit bar.searchWanted(main_window::SearchDirection::Forward, false);
        window.paintGoodsGrid();
    }
    if (form.TT.FieldByName(u"NNOM").AsString() != barcode)
        state.SkipWithError("the barcode was not found");
    reportMemory(state);
}
BENCHMARK(BM_FindLastBarcode)
    ->Arg(75'000)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

// "GROUP = 5" in the goods filter bar and Enter: the records of group 5 counted and shown; the
// filter is taken off again outside the timing.
void BM_FilterGroup5(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    main_window::FilterBar& bar = *window.form.filterBar(0);
    int shown = 0;
    for (auto _ : state) {
        emit bar.filterWanted(QStringLiteral("GROUP = 5"));
        window.paintGoodsGrid();
        state.PauseTiming();
        shown = window.form.TT.RecordCount();
        emit bar.filterWanted(QString());
        state.ResumeTiming();
    }
    if (shown == 0 || shown >= window.form.TT.Data().RowCount())
        state.SkipWithError("the filter showed no goods or all of them");
    state.counters["shown"] = shown;
    reportMemory(state);
}
BENCHMARK(BM_FilterGroup5)->Arg(75'000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// Ctrl+Z after a block of 1,000 names was pasted over goods 30,001 to 31,000: the rows as they
// were, in their places, and the paint; the paste is redone outside the timing.
void BM_UndoPaste1000(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    main_window::TForm1& form = window.form;
    main_window::TDBGrid& grid = *form.DBGrid1;
    QString block;
    for (int i = 0; i < 1'000; ++i)
        block += QStringLiteral("Вставлена назва %1\n").arg(i);
    QGuiApplication::clipboard()->setText(block);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(30'000, 13));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(&grid, &paste);
    form.runAction([] {});
    if (form.History().stack().count() != 1)
        state.SkipWithError("the paste was not one step");
    for (auto _ : state) {
        form.runAction([&form] { form.UndoChange(); });
        window.paintGoodsGrid();
        state.PauseTiming();
        if (form.TT.FieldByName(u"NAME").AsString().startsWith(u"Вставлена"))
            state.SkipWithError("the paste was not undone");
        form.runAction([&form] { form.RedoChange(); });
        state.ResumeTiming();
    }
    reportMemory(state);
}
BENCHMARK(BM_UndoPaste1000)->Arg(75'000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// A cell of the goods table typed and its row left: the post, and the history finding the one
// row that changed among 75,000 (what every posted row costs besides the grid).
void BM_PostOneCell(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    main_window::TForm1& form = window.form;
    QAbstractItemModel& model = *form.DBGrid1->model();
    int round = 0;
    for (auto _ : state) {
        model.setData(model.index(40'000, 13), QStringLiteral("Назва %1").arg(++round),
                      Qt::EditRole);
        form.TT.Post();
        form.History().record();
        window.paintGoodsGrid();
    }
    reportMemory(state);
}
BENCHMARK(BM_PostOneCell)->Arg(75'000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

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
