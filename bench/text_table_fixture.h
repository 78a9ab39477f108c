/*
 * Builds once the data every text table case shares. makeGoodsRows produces the same rows on every
 * run from a fixed seed. Fixture posts them by field name into an untyped table, timing that first
 * post and reading its page faults and resident memory. It then fills a second table with TCOD
 * typed and loads two SQLite tables in an in-memory database. Database and Statement own the
 * SQLite handles and throw on errors, and configure gives every case the same repetitions and
 * statistics.
 */
#pragma once

// What the text table benchmarks share: 75,000 generated goods rows, the text table filled with
// them, the same rows in an in-memory SQLite database, and the cases' common settings.

#include "TxtTable/text_table.h"
#include "goods_data.h"
#include "phase_clock.h"
#include "seeded_random.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <numeric>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace table_bench {

inline constexpr int kRepetitions = 5;
inline constexpr int kRows = txt::kMaxTableRecords;
inline constexpr int kFields = 14;
// Positions in kFieldNames: 1 is TCOD and 13 is NAME.
inline constexpr int kCodeField = 1;
inline constexpr int kNameField = 13;
inline constexpr int kLookups = 1000;

// kFieldNames, kColumns and fieldList() must keep one order, since postAll, createTable and
// insertAll address fields by position.
inline constexpr std::array<QStringView, kFields> kFieldNames = {
    u"GROUP",  u"TCOD",       u"PARTNOM", u"NNOM",  u"TAX",      u"VES",    u"CONTR",
    u"ZAPRET", u"ATTRIBUTES", u"BALANCE", u"PRICE", u"DISCOUNT", u"UKTZED", u"NAME"};
// GROUP is an SQL keyword.
inline constexpr std::array<const char*, kFields> kColumns = {
    "grp",    "tcod",       "partnom", "nnom",  "tax",      "ves",    "contr",
    "zapret", "attributes", "balance", "price", "discount", "uktzed", "name"};

inline QString fieldList() {
    return QStringLiteral("GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;"
                          "DISCOUNT;UKTZED;NAME;");
}

// --- The rows ---

// The words of the generated texts, "|"-separated.
struct Words {
    // Each list is split once when Words is built; the row generator only picks from them.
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

// The width is a minimum with '0' fill, so zeroPadded(42, 5) gives "00042" and wider values are
// kept whole.
inline QString zeroPadded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// "12,500": the user's decimal comma.
inline QString decimalText(int scaled, int decimals) {
    // unit is 10^decimals; decimalText(12500, 3) gives unit 1000, then "12" + "," + "500".
    int unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    return QString::number(scaled / unit) + u',' + zeroPadded(scaled % unit, decimals);
}

// Twelve digits: "482", a 4-digit maker (below 300 here) and a 5-digit item, followed by the
// EAN-13 check digit with weights 1 and 3 alternating.
inline QString barcode(int maker, int item) {
    const QString body = QStringLiteral("482") + zeroPadded(maker, 4) + zeroPadded(item, 5);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (body[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a sum that already ends in 0 into check digit 0 rather than 10.
    return body + QChar(u'0' + (10 - sum % 10) % 10);
}

// Goods codes are the numbers 1..75,000 shuffled, so that every ordering moves the rows; the
// other fields are drawn independently of them.
inline bench::SheetTexts makeGoodsRows() {
    // A fixed seed gives every run and every case the same rows.
    bench::Random random(20250301);
    const Words words;
    std::vector<int> codes(kRows);
    std::iota(codes.begin(), codes.end(), 1);
    // Fisher–Yates shuffle of the codes, from the last position down to the second.
    for (int i = kRows - 1; i > 0; --i)
        std::swap(codes[static_cast<std::size_t>(i)],
                  codes[static_cast<std::size_t>(random.below(i + 1))]);
    // Each row takes exactly kFields add calls, in kFieldNames order.
    bench::SheetTexts rows(kRows, kFields);
    for (const int code : codes) {
        // Drawn first because it steers VES, BALANCE and the end of the name.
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
        // Weighed goods get any thousandths below 100,000, so 12345 becomes "12,345"; piece goods
        // get whole units, so 7000 becomes "7,000".
        rows.add(decimalText(weighed ? random.below(100'000) : random.below(500) * 1000, 3));
        // 1..99,999 hundredths, that is "0,01" to "999,99".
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
        // Trimming after the cut drops a blank left at position 40.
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
    // Statements on this connection must be finalized first, because sqlite3_close refuses a
    // connection that still has open statements.
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* get() const { return db_; }
    // No callback is passed, so any result rows are discarded; a failure throws with the SQL text
    // and SQLite's message.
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
        // A length of -1 makes SQLite read the SQL up to its terminating NUL.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    // The text must live until the next step.
    void bind(int index, const QString& text) {
        // The length is in bytes, twice the UTF-16 unit count; SQLITE_STATIC stops SQLite from
        // copying the text.
        sqlite3_bind_text16(stmt_, index, text.utf16(), static_cast<int>(text.size() * 2),
                            SQLITE_STATIC);
    }
    // Returns true on a row and false when done; any other result throws.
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
        // For a COUNT(*) query the sum is the count itself. The reset lets the same statement run
        // again, though its bindings stay set.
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

// createTable("goods_i", true) gives "CREATE TABLE goods_i (grp TEXT, tcod INTEGER, …)"; only
// column 1 can become INTEGER.
inline std::string createTable(const char* name, bool integerCode) {
    std::string sql = std::string("CREATE TABLE ") + name + " (";
    for (int i = 0; i < kFields; ++i)
        sql += std::string(i > 0 ? ", " : "") + kColumns[static_cast<std::size_t>(i)] +
               (integerCode && i == 1 ? " INTEGER" : " TEXT");
    return sql + ")";
}

inline std::string insertInto(const char* name) {
    std::string sql = std::string("INSERT INTO ") + name + " VALUES (";
    for (int i = 0; i < kFields; ++i)
        sql += i > 0 ? ", ?" : "?";
    return sql + ")";
}

inline void insertAll(const Database& db, const char* table, const bench::SheetTexts& rows) {
    Statement insert(db, insertInto(table));
    // Holds each row's texts until step has run, because bind does not copy them and cell's result
    // may be a temporary.
    std::array<QString, kFields> values;
    // One transaction around all 75,000 inserts, so SQLite commits once rather than once per row.
    db.exec("BEGIN");
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kFields; ++col) {
            values[static_cast<std::size_t>(col)] = rows.cell(row, col);
            insert.bind(col + 1, values[static_cast<std::size_t>(col)]);
        }
        insert.step();
        // Reset before the next row's bindings; the bindings themselves carry over and are
        // overwritten.
        insert.reset();
    }
    db.exec("COMMIT");
}

// --- The text table ---

inline void openEmpty(txt::TTextTable& table, const QString& fieldTypes) {
    // The table is closed so that its field list and types can be set again before reopening.
    table.Close();
    table.SetFilDS(fieldList());
    table.SetFieldTypes(fieldTypes);
    table.Open();
}

// The way the loaders fill a table: a field looked up by name for every value.
inline void postAll(txt::TTextTable& table, const bench::SheetTexts& rows, bool byName) {
    table.SetIndexFieldNames(QString());
    // Controls are disabled for the whole posting and enabled again afterwards.
    table.DisableControls();
    for (int row = 0; row < kRows; ++row) {
        table.Append();
        for (int col = 0; col < kFields; ++col) {
            // By name costs one lookup per value. By position relies on Fields() following the
            // fieldList() order.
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
    // Members initialize in declaration order, so rssBefore is read after the rows exist and
    // before makeTable runs.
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
        // The fault count and the clock bracket postAll alone.
        const std::uint64_t faultsBefore = bench::minorPageFaults();
        const bench::Clock::time_point start = bench::Clock::now();
        postAll(*table, rows, true);
        firstPostMs = bench::millisecondsSince(start);
        firstPostFaults = bench::minorPageFaults() - faultsBefore;
        rssPosted = bench::currentRssBytes();
        peakPosted = bench::peakRssBytes();
        // Setting a NAME order and reading resident memory measures what the name keys take; the
        // order is cleared again afterwards.
        table->SetIndexFieldNames(QStringLiteral("NAME"));
        rssNameKeys = bench::currentRssBytes();
        table->SetIndexFieldNames(QString());

        typed = makeTable();
        // One type letter per field, 14 in all; the second, for TCOD, differs from the rest.
        openEmpty(*typed, QStringLiteral("SISSSSSSSSSSSS"));
        postAll(*typed, rows, true);

        // goods: the 14 text columns, and an index on name that only the key search uses;
        // goods_i: the same rows with tcod an integer column.
        db.exec(createTable("goods", false));
        insertAll(db, "goods", rows);
        // The index is built after the bulk insert, not maintained row by row during it.
        db.exec("CREATE INDEX goods_name ON goods (name)");
        db.exec(createTable("goods_i", true));
        // The copy converts tcod to the goods_i column's INTEGER affinity.
        db.exec("INSERT INTO goods_i SELECT * FROM goods");

        for (int i = 0; i < kLookups; ++i)
            lookupNames.push_back(rows.cell(i * (kRows / kLookups) + 7, kNameField));
    }

    static std::unique_ptr<txt::TTextTable> makeTable() {
        return std::make_unique<txt::TTextTable>(
            QStringLiteral("TT"), rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")));
    }
};

inline std::unique_ptr<Fixture> gFixture;

// Built on first use, so that listing or filtering the cases costs nothing.
inline Fixture& fixture() {
    // The first call builds the whole fixture, and that cost falls on whichever case runs first.
    if (!gFixture)
        gFixture = std::make_unique<Fixture>();
    return *gFixture;
}

// The minor page faults per round: first touches of fresh memory, costly on the machine measured.
class FaultCounter {
public:
    // The counter must outlive the benchmark loop, because the destructor reads the faults and
    // stores them averaged per iteration.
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

inline double minimum(const std::vector<double>& values) {
    // An empty sample gives 0 rather than dereferencing an end iterator.
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

inline void configure(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
    // Real time, 5 repetitions, the minimum added to the statistics, and only the aggregates
    // printed.
    b->Unit(unit)
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", minimum)
        ->DisplayAggregatesOnly(true);
}

inline void inMilliseconds(benchmark::internal::Benchmark* b) {
    configure(b, benchmark::kMillisecond);
}

inline void inMicroseconds(benchmark::internal::Benchmark* b) {
    configure(b, benchmark::kMicrosecond);
}

} // namespace table_bench
