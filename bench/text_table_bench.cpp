// The text table with the most records it holds (75,000 goods rows x 14 text fields): posting,
// walking, setting an index, key search and Locate, each next to the same work done by an
// in-memory SQLite database in the same run, so that the figures have an anchor on this machine.
//
// Each case repeats 5 times and reports mean, median, min and spread. The table's memory is
// printed after the results. The cases stay in one file, longer than most, because each pairs the
// text table with its SQLite twin over the same generated rows.

#include "text_table_fixture.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <numeric>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace table_bench;

// --- 1. Appending and posting every row ---

void postCase(benchmark::State& state, bool byName) {
    Fixture& data = fixture();
    const FaultCounter faults(state);
    for (auto _ : state) {
        state.PauseTiming();
        openEmpty(*data.table, QString()); // the previous round's records are freed untimed
        state.ResumeTiming();
        postAll(*data.table, data.rows, byName);
    }
    if (data.table->RecordCount() != kRows)
        state.SkipWithError("not every row was posted");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Post_TextTable(benchmark::State& state) {
    postCase(state, true);
}

// The same with the fields taken by number: the share of FieldByName in the above.
void BM_Post_TextTable_FieldsByIndex(benchmark::State& state) {
    postCase(state, false);
}

void BM_Post_SQLite(benchmark::State& state) {
    Fixture& data = fixture();
    const FaultCounter faults(state);
    for (auto _ : state) {
        state.PauseTiming();
        data.db.exec("DROP TABLE IF EXISTS scratch");
        data.db.exec(createTable("scratch", false));
        state.ResumeTiming();
        insertAll(data.db, "scratch", data.rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// --- 2. Walking every record, every field as text ---

void BM_Walk_TextTable(benchmark::State& state) {
    Fixture& data = fixture();
    txt::TTextTable& table = *data.table;
    table.SetIndexFieldNames(QString());
    const FaultCounter faults(state);
    for (auto _ : state) {
        qsizetype characters = 0;
        for (table.First(); !table.Eof(); table.Next())
            for (int col = 0; col < kFields; ++col)
                characters += table.Fields()[col].AsString().size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Walk_SQLite(benchmark::State& state) {
    Fixture& data = fixture();
    Statement select(data.db, "SELECT * FROM goods");
    const FaultCounter faults(state);
    for (auto _ : state) {
        qsizetype characters = 0;
        while (select.step())
            for (int col = 0; col < kFields; ++col) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(select.get(), col));
                characters +=
                    QString::fromUtf8(text, sqlite3_column_bytes(select.get(), col)).size();
            }
        select.reset();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// --- 3-5. Setting the index: the storage order is restored untimed before each round ---

void indexCase(benchmark::State& state, bool typed, const QString& fields) {
    Fixture& data = fixture();
    txt::TTextTable& table = typed ? *data.typed : *data.table;
    const FaultCounter faults(state);
    for (auto _ : state) {
        state.PauseTiming();
        table.SetIndexFieldNames(QString());
        state.ResumeTiming();
        table.SetIndexFieldNames(fields);
    }
    table.SetIndexFieldNames(QString());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void sqliteOrderCase(benchmark::State& state, const char* sql) {
    Fixture& data = fixture();
    Statement select(data.db, sql);
    const FaultCounter faults(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(select.drain());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_IndexInteger_TextTable(benchmark::State& state) {
    indexCase(state, true, QStringLiteral("TCOD"));
}

void BM_IndexInteger_SQLite(benchmark::State& state) {
    sqliteOrderCase(state, "SELECT rowid FROM goods_i ORDER BY tcod");
}

void BM_IndexName_TextTable(benchmark::State& state) {
    indexCase(state, false, QStringLiteral("NAME"));
}

// NOT INDEXED: the index on name would spare SQLite the sort.
void BM_IndexName_SQLite(benchmark::State& state) {
    sqliteOrderCase(state, "SELECT rowid FROM goods NOT INDEXED ORDER BY name");
}

void BM_IndexGroupName_TextTable(benchmark::State& state) {
    indexCase(state, false, QStringLiteral("GROUP;NAME"));
}

void BM_IndexGroupName_SQLite(benchmark::State& state) {
    sqliteOrderCase(state, "SELECT rowid FROM goods NOT INDEXED ORDER BY grp, name");
}

// --- 6. Key search in the NAME order: one lookup per round, over 1,000 names ---

void BM_FindKey_TextTable(benchmark::State& state) {
    Fixture& data = fixture();
    txt::TTextTable& table = *data.table;
    table.SetIndexFieldNames(QStringLiteral("NAME"));
    std::size_t next = 0;
    std::int64_t missed = 0;
    for (auto _ : state) {
        const QString& name = data.lookupNames[next];
        next = (next + 1) % data.lookupNames.size();
        if (!table.FindKey(std::array<txt::TVarRec, 1>{name}))
            ++missed;
    }
    table.SetIndexFieldNames(QString());
    if (missed > 0)
        state.SkipWithError("a name was not found");
}

// With the index on name, the counterpart of the table's sorted order.
void BM_FindKey_SQLite(benchmark::State& state) {
    Fixture& data = fixture();
    Statement select(data.db, "SELECT rowid FROM goods WHERE name = ?1");
    std::size_t next = 0;
    std::int64_t missed = 0;
    for (auto _ : state) {
        select.bind(1, data.lookupNames[next]);
        next = (next + 1) % data.lookupNames.size();
        if (!select.step())
            ++missed;
        select.reset();
    }
    if (missed > 0)
        state.SkipWithError("a name was not found");
}

// --- 7. Locate of the last record, in storage order ---
// By its goods code: Locate compares the upper-cased key with the cells as they are, so a
// mixed-case name is never found without the partial-key option (which upper-cases every cell).

void BM_LocateLast_TextTable(benchmark::State& state) {
    Fixture& data = fixture();
    txt::TTextTable& table = *data.table;
    table.SetIndexFieldNames(QString());
    const QVariant lastCode(data.rows.cell(kRows - 1, kCodeField));
    bool found = false;
    const FaultCounter faults(state);
    for (auto _ : state)
        found = table.Locate(u"TCOD", lastCode, 0);
    if (!found || table.RecNo() != kRows)
        state.SkipWithError("the last code was not found on the last record");
}

// A full scan.
void BM_LocateLast_SQLite(benchmark::State& state) {
    Fixture& data = fixture();
    Statement select(data.db, "SELECT rowid FROM goods NOT INDEXED WHERE tcod = ?1");
    const QString lastCode = data.rows.cell(kRows - 1, kCodeField);
    std::int64_t found = 0;
    for (auto _ : state) {
        select.bind(1, lastCode);
        found = select.drain();
    }
    if (found == 0)
        state.SkipWithError("the last code was not found");
}

BENCHMARK(BM_Post_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_Post_TextTable_FieldsByIndex)->Apply(inMilliseconds);
BENCHMARK(BM_Post_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_Walk_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_Walk_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_IndexInteger_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_IndexInteger_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_IndexName_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_IndexName_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_IndexGroupName_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_IndexGroupName_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_FindKey_TextTable)->Apply(inMicroseconds);
BENCHMARK(BM_FindKey_SQLite)->Apply(inMicroseconds);
BENCHMARK(BM_LocateLast_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_LocateLast_SQLite)->Apply(inMilliseconds);

void printMemory(const Fixture& data) {
    std::printf("first posting of 75,000 rows in the process: %.0f ms, %llu page faults\n",
                data.firstPostMs, static_cast<unsigned long long>(data.firstPostFaults));
    std::printf("text table, 75,000 rows x 14 fields: RSS %.1f MiB before creating it, %.1f MiB "
                "after posting (+%.1f MiB, peak so far %.1f MiB), %.1f MiB with the NAME keys "
                "cached (+%.1f MiB)\n",
                bench::megabytes(data.rssBefore), bench::megabytes(data.rssPosted),
                bench::megabytes(data.rssPosted - data.rssBefore),
                bench::megabytes(data.peakPosted), bench::megabytes(data.rssNameKeys),
                bench::megabytes(data.rssNameKeys - data.rssPosted));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gFixture)
        printMemory(*gFixture);
    std::printf("peak RSS of the whole run: %.1f MiB\n", bench::megabytes(bench::peakRssBytes()));
    return 0;
}
