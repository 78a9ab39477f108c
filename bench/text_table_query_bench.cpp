// Querying the 75,000 goods rows: a filter with the count of the records it keeps, a range on the
// ordered goods code, the totals of every numeric field, and the table file written and read back,
// each next to SQLite doing the same in the same run.
//
// The text table here has typed fields, as the command line's querying opens the goods table:
// GROUP and TCOD integer, BALANCE and PRICE float; SQLite holds the same rows in the same 14
// columns, typed alike (its prices are numbers, not comma texts).

#include "text_table_fixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace table_bench;

constexpr int kPriceField = 10;
// Goods codes 30,001 .. 40,000 of the shuffled 1 .. 75,000.
constexpr int kRangeLow = 30'001;
constexpr int kRangeHigh = 40'000;
const QString kFilter = QStringLiteral("(PRICE > 100) AND (GROUP = 5)");

struct QueryFixture {
    Fixture& base = fixture();
    std::unique_ptr<txt::TTextTable> table = Fixture::makeTable();
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/rx90_query_bench-XXXXXX")};
    QString tableFile = folder.filePath(QStringLiteral("goods.tbl"));
    QString databaseFile = folder.filePath(QStringLiteral("goods.sqlite"));
    int filterCount = 0; // what SQLite counts, for checking the table's count
    // The goods table alone, as the table file holds it, for SQLite's copies to and from a file.
    Database single;

    QueryFixture() {
        openEmpty(*table, QStringLiteral("IISSSSSSSFFSSS"));
        postAll(*table, base.rows, false);

        // The same 14 columns as the text table, typed as its fields are.
        base.db.exec("CREATE TABLE goods_q (grp INTEGER, tcod INTEGER, partnom TEXT, nnom TEXT, "
                     "tax TEXT, ves TEXT, contr TEXT, zapret TEXT, attributes TEXT, balance "
                     "REAL, price REAL, discount TEXT, uktzed TEXT, name TEXT)");
        base.db.exec("INSERT INTO goods_q SELECT CAST(grp AS INTEGER), CAST(tcod AS INTEGER), "
                     "partnom, nnom, tax, ves, contr, zapret, attributes, "
                     "CAST(REPLACE(balance, ',', '.') AS REAL), "
                     "CAST(REPLACE(price, ',', '.') AS REAL), discount, uktzed, name FROM goods");
        base.db.exec("CREATE INDEX goods_q_tcod ON goods_q (tcod)");
        Statement count(base.db, "SELECT COUNT(*) FROM goods_q WHERE price > 100 AND grp = 5");
        filterCount = static_cast<int>(count.drain());
        single.exec(createTable("goods", false));
        insertAll(single, "goods", base.rows);
    }
};

QueryFixture& queryFixture() {
    static QueryFixture instance;
    return instance;
}

// --- Filter: the records it keeps, counted ---

void BM_Filter_TextTable(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    txt::TTextTable& table = *data.table;
    table.SetFilter(kFilter);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.SetFiltered(false);
        state.ResumeTiming();
        table.SetFiltered(true);
        count = table.RecordCount();
    }
    table.SetFiltered(false);
    if (count != data.filterCount)
        state.SkipWithError("the filter kept another count than SQLite");
}

void BM_Filter_SQLite(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    Statement count(data.base.db, "SELECT COUNT(*) FROM goods_q WHERE price > 100 AND grp = 5");
    for (auto _ : state)
        benchmark::DoNotOptimize(count.drain());
}

// --- Range: the records of 10,000 goods codes on the code order, counted and walked ---

struct CodeRange {
    std::array<txt::TVarRec, 1> low{std::int32_t{kRangeLow}};
    std::array<txt::TVarRec, 1> high{std::int32_t{kRangeHigh}};
};

void BM_Range_TextTable(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    txt::TTextTable& table = *data.table;
    table.SetIndexFieldNames(QStringLiteral("TCOD"));
    const CodeRange range;
    int count = 0;
    for (auto _ : state) {
        table.SetRange(range.low, range.high);
        count = table.RecordCount();
    }
    table.CancelRange();
    table.SetIndexFieldNames(QString());
    if (count != kRangeHigh - kRangeLow + 1)
        state.SkipWithError("the range did not keep every code in it");
}

void BM_Range_SQLite(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    Statement count(data.base.db, "SELECT COUNT(*) FROM goods_q WHERE tcod BETWEEN ?1 AND ?2");
    for (auto _ : state) {
        sqlite3_bind_int(count.get(), 1, kRangeLow);
        sqlite3_bind_int(count.get(), 2, kRangeHigh);
        benchmark::DoNotOptimize(count.drain());
    }
}

// The walk goes through the cursor, which copies each record into the record buffer; the records
// lie in code order, not in storage order.
void BM_RangeWalk_TextTable(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    txt::TTextTable& table = *data.table;
    table.SetIndexFieldNames(QStringLiteral("TCOD"));
    const CodeRange range;
    std::int64_t codes = 0;
    for (auto _ : state) {
        table.SetRange(range.low, range.high);
        codes = 0;
        for (table.First(); !table.Eof(); table.Next())
            codes += table.Fields()[kCodeField].AsInteger();
    }
    table.CancelRange();
    table.SetIndexFieldNames(QString());
    if (codes != std::int64_t{kRangeLow + kRangeHigh} * (kRangeHigh - kRangeLow + 1) / 2)
        state.SkipWithError("the range did not keep every code in it");
}

void BM_RangeWalk_SQLite(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    // Whole rows, as the cursor fetches them, not only the codes the index alone would give.
    Statement select(data.base.db, "SELECT * FROM goods_q WHERE tcod BETWEEN ?1 AND ?2");
    std::int64_t codes = 0;
    for (auto _ : state) {
        sqlite3_bind_int(select.get(), 1, kRangeLow);
        sqlite3_bind_int(select.get(), 2, kRangeHigh);
        codes = 0;
        while (select.step())
            codes += sqlite3_column_int64(select.get(), kCodeField);
        select.reset();
    }
    benchmark::DoNotOptimize(codes);
}

// --- Totals of every numeric field ---

void BM_Sums_TextTable(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    for (auto _ : state)
        data.table->Recalcall();
    benchmark::DoNotOptimize(data.table->SumField(kPriceField));
}

void BM_Sums_SQLite(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    Statement sums(data.base.db,
                   "SELECT SUM(grp), SUM(tcod), SUM(balance), SUM(price) FROM goods_q");
    for (auto _ : state) {
        sums.step();
        benchmark::DoNotOptimize(sqlite3_column_double(sums.get(), 3));
        sums.reset();
    }
}

// --- The table on disk: written, and read back ---

// SQLite's counterpart of the table file: the database copied to a file and back (its backup).
void copyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr)
        throw std::runtime_error(sqlite3_errmsg(to));
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(to));
}

class FileDatabase {
public:
    explicit FileDatabase(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open failed");
    }
    ~FileDatabase() { sqlite3_close(db_); }
    FileDatabase(const FileDatabase&) = delete;
    FileDatabase& operator=(const FileDatabase&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

void BM_FileWrite_TextTable(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    for (auto _ : state)
        data.table->SaveToFile(data.tableFile, QStringLiteral("goods"));
}

void BM_FileWrite_SQLite(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(data.databaseFile);
        state.ResumeTiming();
        const FileDatabase file(data.databaseFile);
        copyDatabase(data.single.get(), file.get());
    }
}

void BM_FileRead_TextTable(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    data.table->SaveToFile(data.tableFile, QStringLiteral("goods"));
    const std::unique_ptr<txt::TTextTable> read = Fixture::makeTable();
    openEmpty(*read, QStringLiteral("IISSSSSSSFFSSS"));
    for (auto _ : state)
        read->LoadFromFile(data.tableFile);
    if (read->RecordCount() != kRows)
        state.SkipWithError("the table file did not give every row back");
}

void BM_FileRead_SQLite(benchmark::State& state) {
    QueryFixture& data = queryFixture();
    {
        QFile::remove(data.databaseFile);
        const FileDatabase file(data.databaseFile);
        copyDatabase(data.single.get(), file.get());
    }
    for (auto _ : state) {
        const FileDatabase file(data.databaseFile);
        const Database memory;
        copyDatabase(file.get(), memory.get());
    }
}

BENCHMARK(BM_Filter_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_Filter_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_Range_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_Range_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_RangeWalk_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_RangeWalk_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_Sums_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_Sums_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_FileWrite_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_FileWrite_SQLite)->Apply(inMilliseconds);
BENCHMARK(BM_FileRead_TextTable)->Apply(inMilliseconds);
BENCHMARK(BM_FileRead_SQLite)->Apply(inMilliseconds);

} // namespace
