// The text table with the most records it holds (75,000 goods rows x 14 text fields): posting,
// walking, setting an index, key search and Locate, each next to the same work done by an
// in-memory SQLite database in the same run, so that the figures have an anchor on this machine.
//
// Each case repeats 5 times and reports mean, median, min and spread. The table's memory is
// printed after the results. The cases stay in one file, longer than most, because each pairs the
// text table with its SQLite twin over the same generated rows.

#include "TxtTable/text_table.h"
#include "goods_data.h"
#include "phase_clock.h"
#include "seeded_random.h"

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

constexpr int kRepetitions = 5;
constexpr int kRows = txt::kMaxTableRecords;
constexpr int kFields = 14;
constexpr int kCodeField = 1;
constexpr int kNameField = 13;
constexpr int kLookups = 1000;

constexpr std::array<QStringView, kFields> kFieldNames = {
    u"GROUP",  u"TCOD",       u"PARTNOM", u"NNOM",  u"TAX",      u"VES",    u"CONTR",
    u"ZAPRET", u"ATTRIBUTES", u"BALANCE", u"PRICE", u"DISCOUNT", u"UKTZED", u"NAME"};
// GROUP is an SQL keyword.
constexpr std::array<const char*, kFields> kColumns = {
    "grp",    "tcod",       "partnom", "nnom",  "tax",      "ves",    "contr",
    "zapret", "attributes", "balance", "price", "discount", "uktzed", "name"};

QString fieldList() {
    return QStringLiteral("GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;"
                          "DISCOUNT;UKTZED;NAME;");
}

// --- The rows ---

// The words of the generated texts, "|"-separated.
struct Words {
    QStringList products = QStringLiteral("Молоко пастеризоване|Кефір|Ряжанка|Сметана"
                                          "|Сир кисломолочний|Масло вершкове|Йогурт полуничний"
                                          "|Хліб житній|Батон нарізний|Ковбаса варена"
                                          "|Сосиски молочні|Цукор білий|Борошно пшеничне"
                                          "|Олія соняшникова|Крупа гречана|Чай чорний|Кава мелена"
                                          "|Печиво вівсяне|Сік яблучний|Вода мінеральна|Яблука"
                                          "|Цибуля ріпчаста|Яйця курячі|Оселедець солоний")
                               .split(u'|');
    QStringList makers = QStringLiteral("Злагода|Добробут|Колосок|Родинне|Смачно|Ранкова роса"
                                        "|Степ|Лан|Калина|Джерело|Світанок|Сонях")
                             .split(u'|');
    QStringList sizes = QStringLiteral("900 г|1 л|0,5 л|400 г|1 кг|10 шт|2,5%|250 г").split(u'|');
    QStringList taxLetters = QStringLiteral("А|Б|В|Г|Д").split(u'|');
};

QString zeroPadded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// "12,500": the user's decimal comma.
QString decimalText(int scaled, int decimals) {
    int unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    return QString::number(scaled / unit) + u',' + zeroPadded(scaled % unit, decimals);
}

QString barcode(int maker, int item) {
    const QString body = QStringLiteral("482") + zeroPadded(maker, 4) + zeroPadded(item, 5);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (body[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return body + QChar(u'0' + (10 - sum % 10) % 10);
}

// Goods codes are the numbers 1..75,000 shuffled, so that every ordering moves the rows; the
// other fields are drawn independently of them.
bench::SheetTexts makeGoodsRows() {
    bench::Random random(20250301);
    const Words words;
    std::vector<int> codes(kRows);
    std::iota(codes.begin(), codes.end(), 1);
    for (int i = kRows - 1; i > 0; --i)
        std::swap(codes[static_cast<std::size_t>(i)],
                  codes[static_cast<std::size_t>(random.below(i + 1))]);
    bench::SheetTexts rows(kRows, kFields);
    for (const int code : codes) {
        const bool weighed = random.chance(20);
        rows.add(QString::number(1 + random.below(100)));
        rows.add(QString::number(code));
        rows.add(QString::number(random.chance(70) ? 0 : 1 + random.below(999)));
        rows.add(barcode(random.below(300), code % 100'000));
        rows.add(random.pick(words.taxLetters));
        rows.add(weighed ? QStringLiteral("Ваговий") : QStringLiteral("Штучний"));
        rows.add(QStringLiteral("0"));
        rows.add(random.chance(10) ? QStringLiteral("1") : QStringLiteral("0"));
        rows.add(QStringLiteral("Товар"));
        rows.add(decimalText(weighed ? random.below(100'000) : random.below(500) * 1000, 3));
        rows.add(decimalText(1 + random.below(99'999), 2));
        rows.add(QString::number(random.below(21)));
        // One draw per statement: the order of operands of + is unspecified.
        const int chapter = 1000 + random.below(9000);
        rows.add(QString::number(chapter) + zeroPadded(random.below(1'000'000), 6));
        // 10 to 40 characters; most names carry the goods code, a few repeat exactly.
        QString name = random.pick(words.products) + u' ';
        name += random.pick(words.makers) + u' ';
        name += weighed ? QStringLiteral("ваг.") : random.pick(words.sizes);
        if (random.chance(90))
            name += QStringLiteral(" №") + QString::number(code);
        rows.add(name.left(40).trimmed());
    }
    return rows;
}

// --- SQLite ---

class Database {
public:
    Database() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open failed");
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* get() const { return db_; }
    void exec(const std::string& sql) const {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(const Database& db, const std::string& sql)
        : db_(db.get()) {
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    // The text must live until the next step.
    void bind(int index, const QString& text) {
        sqlite3_bind_text16(stmt_, index, text.utf16(), static_cast<int>(text.size() * 2),
                            SQLITE_STATIC);
    }
    bool step() {
        const int result = sqlite3_step(stmt_);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return false;
    }
    void reset() { sqlite3_reset(stmt_); }
    // Steps through every row, reading its first column as an integer.
    std::int64_t drain() {
        std::int64_t sum = 0;
        while (step())
            sum += sqlite3_column_int64(stmt_, 0);
        reset();
        return sum;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::string createTable(const char* name, bool integerCode) {
    std::string sql = std::string("CREATE TABLE ") + name + " (";
    for (int i = 0; i < kFields; ++i)
        sql += std::string(i > 0 ? ", " : "") + kColumns[static_cast<std::size_t>(i)] +
               (integerCode && i == 1 ? " INTEGER" : " TEXT");
    return sql + ")";
}

std::string insertInto(const char* name) {
    std::string sql = std::string("INSERT INTO ") + name + " VALUES (";
    for (int i = 0; i < kFields; ++i)
        sql += i > 0 ? ", ?" : "?";
    return sql + ")";
}

void insertAll(const Database& db, const char* table, const bench::SheetTexts& rows) {
    Statement insert(db, insertInto(table));
    std::array<QString, kFields> values;
    db.exec("BEGIN");
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kFields; ++col) {
            values[static_cast<std::size_t>(col)] = rows.cell(row, col);
            insert.bind(col + 1, values[static_cast<std::size_t>(col)]);
        }
        insert.step();
        insert.reset();
    }
    db.exec("COMMIT");
}

// --- The text table ---

void openEmpty(txt::TTextTable& table, const QString& fieldTypes) {
    table.Close();
    table.SetFilDS(fieldList());
    table.SetFieldTypes(fieldTypes);
    table.Open();
}

// The way the loaders fill a table: a field looked up by name for every value.
void postAll(txt::TTextTable& table, const bench::SheetTexts& rows, bool byName) {
    table.SetIndexFieldNames(QString());
    table.DisableControls();
    for (int row = 0; row < kRows; ++row) {
        table.Append();
        for (int col = 0; col < kFields; ++col) {
            db::TField& field = byName
                                    ? table.FieldByName(kFieldNames[static_cast<std::size_t>(col)])
                                    : table.Fields()[col];
            field.SetAsString(rows.cell(row, col));
        }
        table.Post();
    }
    table.EnableControls();
}

struct Fixture {
    bench::SheetTexts rows = makeGoodsRows();
    // Resident memory around the first table's creation and filling, and after its text keys.
    std::uint64_t rssBefore = bench::currentRssBytes();
    std::unique_ptr<txt::TTextTable> table = makeTable();
    std::uint64_t rssPosted = 0;
    std::uint64_t peakPosted = 0;
    std::uint64_t rssNameKeys = 0;
    // The first posting in the process, where every byte the table takes is fresh memory.
    double firstPostMs = 0;
    std::uint64_t firstPostFaults = 0;
    // The same rows with TCOD an integer field, for its numeric order.
    std::unique_ptr<txt::TTextTable> typed;
    Database db;
    std::vector<QString> lookupNames;

    Fixture() {
        openEmpty(*table, QString());
        const std::uint64_t faultsBefore = bench::minorPageFaults();
        const bench::Clock::time_point start = bench::Clock::now();
        postAll(*table, rows, true);
        firstPostMs = bench::millisecondsSince(start);
        firstPostFaults = bench::minorPageFaults() - faultsBefore;
        rssPosted = bench::currentRssBytes();
        peakPosted = bench::peakRssBytes();
        table->SetIndexFieldNames(QStringLiteral("NAME"));
        rssNameKeys = bench::currentRssBytes();
        table->SetIndexFieldNames(QString());

        typed = makeTable();
        openEmpty(*typed, QStringLiteral("SISSSSSSSSSSSS"));
        postAll(*typed, rows, true);

        // goods: the 14 text columns, and an index on name that only the key search uses;
        // goods_i: the same rows with tcod an integer column.
        db.exec(createTable("goods", false));
        insertAll(db, "goods", rows);
        db.exec("CREATE INDEX goods_name ON goods (name)");
        db.exec(createTable("goods_i", true));
        db.exec("INSERT INTO goods_i SELECT * FROM goods");

        for (int i = 0; i < kLookups; ++i)
            lookupNames.push_back(rows.cell(i * (kRows / kLookups) + 7, kNameField));
    }

    static std::unique_ptr<txt::TTextTable> makeTable() {
        return std::make_unique<txt::TTextTable>(
            QStringLiteral("TT"), rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")));
    }
};

std::unique_ptr<Fixture> gFixture;

// Built on first use, so that listing or filtering the cases costs nothing.
Fixture& fixture() {
    if (!gFixture)
        gFixture = std::make_unique<Fixture>();
    return *gFixture;
}

// The minor page faults per round: first touches of fresh memory, costly on the machine measured.
class FaultCounter {
public:
    explicit FaultCounter(benchmark::State& state)
        : state_(state)
        , before_(bench::minorPageFaults()) {}
    FaultCounter(const FaultCounter&) = delete;
    FaultCounter& operator=(const FaultCounter&) = delete;
    ~FaultCounter() {
        state_.counters["faults"] =
            benchmark::Counter(static_cast<double>(bench::minorPageFaults() - before_),
                               benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    std::uint64_t before_;
};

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

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void configure(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
    b->Unit(unit)
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", minimum)
        ->DisplayAggregatesOnly(true);
}

void inMilliseconds(benchmark::internal::Benchmark* b) {
    configure(b, benchmark::kMillisecond);
}

void inMicroseconds(benchmark::internal::Benchmark* b) {
    configure(b, benchmark::kMicrosecond);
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
