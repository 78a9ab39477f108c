/*
 * Builds the benchmark's goods, groups and discounts texts from fixed word tables and one seeded
 * Random, then hands them on either row by row or packed per sheet. generateGoodsWorkbook is the
 * single producer: it fills one reused Row per step, in sheet order 0, 1, 2, passes it to a
 * RowSink and clears it. makeGoodsWorkbookTexts keeps those rows in SheetTexts for a later
 * fillWorkbook, while generateIntoWorkbook writes them into a workbook as they come, both below
 * the title row of a workbook loaded by loadTemplate. The rusage and /proc helpers give the memory
 * and page-fault figures taken around these phases.
 */
#include "goods_data.h"

#include "goods_database/workbook_template.h"
#include "seeded_random.h"

#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {
namespace {

// Word tables drawn from through Random::pick, which takes an index below the array's fixed size;
// editing a table changes the generated rows and so the figures compared across runs.
constexpr std::array<const char16_t*, 40> kProducts = {u"Молоко пастеризоване",
                                                       u"Кефір",
                                                       u"Ряжанка",
                                                       u"Сметана",
                                                       u"Сир кисломолочний",
                                                       u"Сир твердий",
                                                       u"Масло вершкове",
                                                       u"Йогурт полуничний",
                                                       u"Хліб житній",
                                                       u"Батон нарізний",
                                                       u"Булка з маком",
                                                       u"Ковбаса варена",
                                                       u"Ковбаса сирокопчена",
                                                       u"Сосиски молочні",
                                                       u"Цукор білий",
                                                       u"Борошно пшеничне",
                                                       u"Олія соняшникова",
                                                       u"Крупа гречана",
                                                       u"Рис довгозерний",
                                                       u"Макарони",
                                                       u"Чай чорний",
                                                       u"Кава мелена",
                                                       u"Шоколад молочний",
                                                       u"Печиво вівсяне",
                                                       u"Сік яблучний",
                                                       u"Вода мінеральна",
                                                       u"Пиво світле",
                                                       u"Яблука",
                                                       u"Банани",
                                                       u"Картопля",
                                                       u"Цибуля ріпчаста",
                                                       u"Морква",
                                                       u"Майонез",
                                                       u"Кетчуп",
                                                       u"Яйця курячі",
                                                       u"Мило туалетне",
                                                       u"Зубна паста",
                                                       u"Пральний порошок",
                                                       u"Папір туалетний",
                                                       u"Оселедець солоний"};
constexpr std::array<const char16_t*, 16> kMakers = {
    u"Злагода",  u"Добробут",    u"Колосок",    u"Родинне", u"Смачно",   u"Ранкова роса",
    u"Степ",     u"Зелений гай", u"Лан",        u"Калина",  u"Світанок", u"Водограй",
    u"Берегиня", u"Джерело",     u"Надвечір'я", u"Сонях"};
// Drawn only for piece goods; weighed goods get a fixed size text instead.
constexpr std::array<const char16_t*, 12> kPieceSizes = {u"900 г", u"1 л",   u"0,5 л",  u"400 г",
                                                         u"1 кг",  u"200 г", u"10 шт",  u"2,5%",
                                                         u"1,5 л", u"250 г", u"0,33 л", u"75 г"};
// Indexed by group number in turn, not drawn at random, so group 25 reuses the first name.
constexpr std::array<const char16_t*, 24> kGroupNames = {u"Молочні продукти",
                                                         u"Хлібобулочні вироби",
                                                         u"Ковбасні вироби",
                                                         u"Бакалія",
                                                         u"Кондитерські вироби",
                                                         u"Напої безалкогольні",
                                                         u"Пиво",
                                                         u"Овочі",
                                                         u"Фрукти",
                                                         u"Соуси та приправи",
                                                         u"Побутова хімія",
                                                         u"Гігієна",
                                                         u"Риба",
                                                         u"М'ясо",
                                                         u"Заморожені",
                                                         u"Консерви",
                                                         u"Чай та кава",
                                                         u"Крупи",
                                                         u"Яйця",
                                                         u"Дитяче харчування",
                                                         u"Корми для тварин",
                                                         u"Канцтовари",
                                                         u"Послуги",
                                                         u"Тара"};
constexpr std::array<const char16_t*, 5> kTaxLetters = {u"А", u"Б", u"В", u"Г", u"Д"};
// Four-digit prefixes: a quarter of the rows keep one bare, the rest get six more digits for a
// ten-digit code.
constexpr std::array<const char*, 12> kUktzedChapters = {
    "0401", "0405", "0406", "1905", "1601", "1701", "1101", "1512", "1904", "2009", "2201", "3401"};

// The texts of one row as the generator makes them.
struct Row {
    // Cells in column order from column A; generateGoodsWorkbook reuses one Row and clears it
    // after each delivery.
    std::vector<QString> cells;
    void add(QString text) { cells.push_back(std::move(text)); }
};

// Decimal digits, zero-padded to the width. Hand-made because QString::arg made the generator
// cost more than the workbook writes it feeds.
QString digits(std::uint64_t value, int width = 1) {
    // Digits are written from the end backwards; 24 places hold the 20 digits of the largest
    // uint64, so width must not exceed 24.
    std::array<char16_t, 24> buffer{};
    std::size_t start = buffer.size();
    do {
        buffer[--start] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0 || buffer.size() - start < static_cast<std::size_t>(width));
    // QChar has the same layout as char16_t, so the filled tail is copied as it stands.
    return QString(reinterpret_cast<const QChar*>(buffer.data() + start),
                   static_cast<qsizetype>(buffer.size() - start));
}

// "12,500": whole part and the given number of decimals with the user's comma.
QString decimalText(std::uint64_t scaled, int decimals) {
    // unit is 10 to the power of decimals: decimalText(12500, 3) gives "12" + ',' + "500", and
    // decimalText(5, 2) gives "0,05".
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    return digits(scaled / unit) + u',' + digits(scaled % unit, decimals);
}

// A Ukrainian-made EAN-13: prefix 482, maker, item and the check digit, so that the column has
// the shape and spread of real barcodes.
QString barcode(int maker, int item) {
    // The body is exactly 12 digits while maker stays below 10,000 and item below 100,000;
    // addGoodsRow keeps maker below 300 and the rows stay within kMaxGoodsRows.
    const QString body = QStringLiteral("482") + digits(static_cast<std::uint64_t>(maker), 4) +
                         digits(static_cast<std::uint64_t>(item), 5);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (body[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return body + QChar(u'0' + (10 - sum % 10) % 10);
}

// The draws come in the same order on every call, and the size is drawn only for piece goods, so
// reordering them changes every later row of the run.
QString goodsName(Random& random, bool weighed, int row) {
    QString name = QString::fromUtf16(random.pick(kProducts));
    const QString maker = QString::fromUtf16(random.pick(kMakers));
    const QString size =
        weighed ? QStringLiteral("ваг.") : QString::fromUtf16(random.pick(kPieceSizes));
    // Most names differ by an article number, as in a real price list; a few repeat exactly.
    const QString article = random.chance(90)
                                ? QStringLiteral(" №") + digits(static_cast<std::uint64_t>(row))
                                : QString();
    constexpr qsizetype kMaxName = 47;
    QString full = name + u' ' + maker + u' ' + size + article;
    // A name over 47 characters first loses its maker; left() then cuts whatever is still too
    // long.
    if (full.size() > kMaxName)
        full = name + u' ' + size + article;
    return full.left(kMaxName);
}

// Appends the 14 goods cells that makeGoodsWorkbookTexts sizes the goods sheet for; adding or
// dropping a cell must change that count too.
void addGoodsRow(Row& out, Random& random, int row) {
    const bool weighed = random.chance(20);
    // Services come only from piece goods, and the short-circuit draws chance(4) only for them,
    // about 3 rows in 100.
    const bool service = !weighed && random.chance(4);
    // Feeds only the barcode.
    const int maker = random.below(300);
    out.add(digits(static_cast<std::uint64_t>(1 + random.below(99))));
    // Goods codes: mostly the shop's own running numbers, some taken from 13-digit barcodes.
    out.add(digits(random.chance(80)
                       ? static_cast<std::uint64_t>(row)
                       : std::uint64_t{2'000'000'000'000} + static_cast<std::uint64_t>(row)));
    // Zero in 70 of 100 rows, otherwise 1 to 999.
    out.add(digits(static_cast<std::uint64_t>(random.chance(70) ? 0 : 1 + random.below(999))));
    out.add(barcode(maker, row));
    out.add(QString::fromUtf16(random.pick(kTaxLetters)));
    out.add(weighed ? QStringLiteral("Ваговий") : QStringLiteral("Штучний"));
    out.add(QStringLiteral("0"));
    out.add(random.chance(10) ? QStringLiteral("1") : QStringLiteral("0"));
    out.add(service ? QStringLiteral("Послуга") : QStringLiteral("Товар"));
    // Weighed stock has three real decimals up to 99,999; piece stock is whole units below 500,
    // such as "499,000".
    out.add(decimalText(weighed ? static_cast<std::uint64_t>(random.below(100'000))
                                : static_cast<std::uint64_t>(random.below(500)) * 1000,
                        3));
    // Price in hundredths, from 0,01 to 999,99.
    out.add(decimalText(static_cast<std::uint64_t>(1 + random.below(99'999)), 2));
    out.add(digits(static_cast<std::uint64_t>(random.below(21))));
    const QString chapter = QString::fromLatin1(random.pick(kUktzedChapters));
    // The chapter is drawn before chance(25), so both forms take the same draws.
    out.add(random.chance(25)
                ? chapter
                : chapter + digits(static_cast<std::uint64_t>(random.below(1'000'000)), 6));
    out.add(goodsName(random, weighed, row));
}

// Appends the 4 group cells; the two flags are even coin tosses.
void addGroupRow(Row& out, Random& random, int group) {
    out.add(QString::number(group));
    out.add(random.chance(50) ? QStringLiteral("1") : QStringLiteral("0"));
    out.add(random.chance(50) ? QStringLiteral("1") : QStringLiteral("0"));
    // Group names hold at most 20 characters.
    const QString number = QStringLiteral(" %1").arg(group);
    // The name is cut so that name and number together keep within 20 characters: group 100 adds "
    // 100", leaving 16 for the name.
    out.add(
        QString::fromUtf16(kGroupNames[static_cast<std::size_t>(group - 1) % kGroupNames.size()])
            .left(20 - number.size()) +
        number);
}

// Appends the 18 discount cells, the widest row, which sets the reserve in generateGoodsWorkbook.
void addDiscountRow(Row& out, Random& random, int group) {
    // Each group owns 10,000 card numbers: group 3 gets 1,030,000 to 1,039,999, so ranges of
    // different groups never overlap.
    const std::uint64_t firstCard = 1'000'000 + static_cast<std::uint64_t>(group) * 10'000;
    // The three flags are drawn before any cell so that the draws keep one order whatever they
    // turn out to be.
    const bool dates = random.chance(50);
    const bool hours = random.chance(30);
    const bool weekdays = random.chance(30);
    out.add(QString::number(group));
    // Discount in tenths: 5,0 to 49,9.
    out.add(decimalText(static_cast<std::uint64_t>(50 + random.below(450)), 1));
    out.add(QString::number(firstCard));
    out.add(QString::number(firstCard + 9'999));
    out.add(dates ? QStringLiteral("1") : QStringLiteral("0"));
    out.add(hours ? QStringLiteral("1") : QStringLiteral("0"));
    out.add(weekdays ? QStringLiteral("1") : QStringLiteral("0"));
    // The start is the first day of a month from 01 to 12; the opening hour below is padded to two
    // digits, the closing hour of 18 to 21 needs no padding.
    out.add(QStringLiteral("01.%1.2025").arg(1 + random.below(12), 2, 10, QLatin1Char('0')));
    out.add(QStringLiteral("31.12.2025"));
    out.add(QStringLiteral("%1:00").arg(8 + random.below(4), 2, 10, QLatin1Char('0')));
    out.add(QStringLiteral("%1:30").arg(18 + random.below(4)));
    // With the weekday flag off every day is "1" and no draw is made; with it on each day is on in
    // 70 of 100 cases.
    for (int day = 0; day < 7; ++day)
        out.add(!weekdays || random.chance(70) ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

// Only the offsets are reserved, one per cell; the character buffer grows as texts come.
SheetTexts::SheetTexts(int rows, int columns)
    : rows_(rows)
    , columns_(columns) {
    ends_.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
}

// Cells are stored row by row, so index is row * columns + column and the text runs from the
// previous cell's end to its own: with 14 columns, cell(1, 0) spans ends_[13] to ends_[14]. The
// sheet must have been filled completely in that order, as makeGoodsWorkbookTexts does.
QString SheetTexts::cell(int row, int column) const {
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(column);
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return QString(reinterpret_cast<const QChar*>(chars_.data() + begin),
                   static_cast<qsizetype>(ends_[index] - begin));
}

void SheetTexts::add(const QString& text) {
    chars_.append(reinterpret_cast<const char16_t*>(text.utf16()),
                  static_cast<std::size_t>(text.size()));
    // Offsets are 32-bit, so the sheet's texts together must stay within 4,294,967,295 characters;
    // past that it throws after the append.
    if (chars_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("benchmark texts too long");
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
}

void generateGoodsWorkbook(int goodsRows, int groupRows, int discountRows, const RowSink& sink) {
    // The fixed seed makes every call yield the same rows; the three sheets share one stream, so a
    // different goodsRows also changes the group and discount rows.
    Random random(20250101);
    Row row;
    row.cells.reserve(18);
    // The sink sees the cells only during its call; they are cleared right after, so it must copy
    // anything it keeps.
    const auto deliver = [&](int sheet, int index) {
        sink(sheet, index, row.cells);
        row.cells.clear();
    };
    // Row numbers start at 1, the first row below the title, as RowSink promises.
    for (int index = 1; index <= goodsRows; ++index) {
        addGoodsRow(row, random, index);
        deliver(0, index);
    }
    for (int group = 1; group <= groupRows; ++group) {
        addGroupRow(row, random, group);
        deliver(1, group);
    }
    for (int group = 1; group <= discountRows; ++group) {
        addDiscountRow(row, random, group);
        deliver(2, group);
    }
}

GoodsWorkbookTexts makeGoodsWorkbookTexts(int goodsRows, int groupRows, int discountRows) {
    // The column counts match what the three row builders append; cell() gives wrong texts if they
    // differ.
    GoodsWorkbookTexts texts{SheetTexts(goodsRows, 14), SheetTexts(groupRows, 4),
                             SheetTexts(discountRows, 18)};
    // Indexed by the sink's sheet number: 0 goods, 1 groups, 2 discounts.
    SheetTexts* sheets[] = {&texts.goods, &texts.groups, &texts.discounts};
    generateGoodsWorkbook(goodsRows, groupRows, discountRows,
                          [&](int sheet, int, const std::vector<QString>& cells) {
                              for (const QString& text : cells)
                                  sheets[sheet]->add(text);
                          });
    return texts;
}

void loadTemplate(spreadsheet::Workbook& workbook) {
    // The workbook is emptied first so that nothing from earlier content outlives the template
    // load.
    workbook.ClearAll();
    workbook.LoadFromStream(goods::TemplateStream());
}

void fillWorkbook(spreadsheet::Workbook& workbook, const GoodsWorkbookTexts& texts) {
    const SheetTexts* sheets[] = {&texts.goods, &texts.groups, &texts.discounts};
    // The update guard is held until the function returns, around every sheet's writes.
    const auto update = spreadsheet::beginUpdate(workbook);
    for (int index = 0; index < 3; ++index) {
        const SheetTexts& sheet = *sheets[index];
        workbook.SetActiveSheetIndex(index);
        auto table = workbook.ActiveSheetAsTable();
        for (int row = 0; row < sheet.rows(); ++row)
            for (int column = 0; column < sheet.columns(); ++column)
                table.CreateCell(row + 1, column).SetAsString(sheet.cell(row, column));
    }
    // Leaves the goods sheet active, as after the template load.
    workbook.SetActiveSheetIndex(0);
}

void generateIntoWorkbook(spreadsheet::Workbook& workbook, int goodsRows) {
    // One update guard covers the whole generation, so generating and writing are timed together.
    const auto update = spreadsheet::beginUpdate(workbook);
    generateGoodsWorkbook(
        goodsRows, 100, 20, [&](int sheet, int row, const std::vector<QString>& cells) {
            // The sheet is switched only when the generator moves to the next sheet, not on every
            // row.
            if (workbook.ActiveSheetIndex() != sheet)
                workbook.SetActiveSheetIndex(sheet);
            auto table = workbook.ActiveSheetAsTable();
            for (std::size_t column = 0; column < cells.size(); ++column)
                table.CreateCell(row, static_cast<int>(column)).SetAsString(cells[column]);
        });
    workbook.SetActiveSheetIndex(0);
}

std::uint64_t peakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024; // Linux reports kilobytes
}

std::uint64_t minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_minflt);
}

std::uint64_t currentRssBytes() {
    // The second field of statm is the resident size in pages, scaled by the page size; 0 comes
    // back when the file will not open or two numbers are not read.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace bench
