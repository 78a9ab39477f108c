/*
 * Orders a grid's rows by one column's bytes. Each cell becomes a SortKey of kind Number, Date,
 * Text or Empty. A stable sort of row indices then compares the kinds first, and then the number
 * or the text key. Text keys come from alphabetKey, which maps each code page 1251 byte through a
 * rank table built on first use.
 */
#include "main_window/sort_order.h"

#include "rtl/codepage1251.h"
#include "rtl/date_time.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

namespace main_window {

namespace {

// Each code page 1251 byte's place: signs and spaces first (as coded), then digits, Latin letters
// and Cyrillic letters, each letter with its capital.
const std::array<unsigned char, 256>& alphabetRanks() {
    // Built by a lambda the first time it is needed; the language runs a function-local static's
    // initialiser only once.
    static const std::array<unsigned char, 256> ranks = [] {
        std::array<unsigned char, 256> table{};
        int next = 1;
        const auto place = [&](const QString& letters) {
            for (const QChar letter : letters) {
                // Upper and lower case forms get the same rank, which is how letter case is
                // ignored. A form that does not convert to exactly one byte gets no rank here.
                for (const QChar form : {letter.toUpper(), letter.toLower()}) {
                    const QByteArray bytes = rtl::toCp1251(QString(form));
                    if (bytes.size() == 1)
                        table[static_cast<unsigned char>(bytes[0])] =
                            static_cast<unsigned char>(next);
                }
                // The rank advances once per letter, not once per form.
                ++next;
            }
        };
        // Signs keep their own order below the letters and digits.
        const QString digits = QStringLiteral("0123456789");
        const QString latin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const QString cyrillic = QStringLiteral("АБВГҐДЕЄЁЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        // Marks every byte that will get a letter or digit rank, so the loop below ranks only the
        // remaining bytes.
        std::array<bool, 256> letter{};
        for (const QString& letters : {digits, latin, cyrillic})
            for (const QChar c : letters)
                for (const QChar form : {c.toUpper(), c.toLower()})
                    if (const QByteArray bytes = rtl::toCp1251(QString(form)); bytes.size() == 1)
                        letter[static_cast<unsigned char>(bytes[0])] = true;
        // Every other byte from 1 up takes the next rank in byte order, and byte 0 keeps rank 0.
        // So all signs rank below digits, digits below Latin letters, and Latin below Cyrillic.
        for (int byte = 1; byte < 256; ++byte)
            if (!letter[static_cast<std::size_t>(byte)])
                table[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(next++);
        place(digits);
        place(latin);
        place(cyrillic);
        return table;
    }();
    return ranks;
}

// Digits with an optional sign and one decimal separator (either of "," and "."), spaces around.
std::optional<long double> numberOf(std::string_view cell) {
    // Worked example: " -1,5 " trims to "-1,5" and drops the sign. '1' gives 1, ',' sets scale
    // 0.1, and '5' adds 0.5, so the result is -1.5. A second separator, any other character, a
    // lone sign or a lone separator gives nullopt.
    while (!cell.empty() && cell.front() == ' ')
        cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ')
        cell.remove_suffix(1);
    bool negative = false;
    if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) {
        negative = cell.front() == '-';
        cell.remove_prefix(1);
    }
    if (cell.empty())
        return std::nullopt;
    long double value = 0;
    long double scale = 0;
    bool digits = false;
    for (const char c : cell) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if ((c == ',' || c == '.') && scale == 0) {
            scale = 0.1L;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return negative ? -value : value;
}

enum class Kind { Number, Date, Text, Empty };

struct SortKey {
    Kind kind = Kind::Empty;
    long double number = 0;
    std::string text;
};

SortKey keyOf(std::string_view cell, const rtl::FormatSettings& settings) {
    // An empty or all-space cell is the default SortKey, of kind Empty.
    if (cell.find_first_not_of(' ') == std::string_view::npos)
        return {};
    if (const auto number = numberOf(cell))
        return {Kind::Number, *number, {}};
    // Only cells that start with a digit are tried as dates. The bytes are converted from code
    // page 1251 for rtl::tryTextToDate, and the date's numeric value becomes the key.
    if (cell.front() >= '0' && cell.front() <= '9') {
        const QString text = rtl::fromCp1251(std::span<const char>(cell.data(), cell.size()));
        if (const auto date = rtl::tryTextToDate(text, settings))
            return {Kind::Date, static_cast<long double>(*date), {}};
    }
    return {Kind::Text, 0, alphabetKey(cell)};
}

// Less in ascending order, empty cells aside.
bool ascending(const SortKey& a, const SortKey& b) {
    // Kinds compare by their enum order: Number before Date before Text. Two Empty keys compare
    // equal by their zero numbers.
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.kind == Kind::Text)
        return a.text < b.text;
    return a.number < b.number;
}

} // namespace

std::string alphabetKey(std::string_view cell) {
    const auto& ranks = alphabetRanks();
    // The key is as long as the cell, one rank per byte. So std::string comparison goes rank by
    // rank, and a prefix sorts before its longer texts.
    std::string key(cell.size(), '\0');
    for (std::size_t i = 0; i < cell.size(); ++i)
        key[i] = static_cast<char>(ranks[static_cast<unsigned char>(cell[i])]);
    return key;
}

std::vector<int> sortedRows(const txt::TStrGrid& rows, int column, bool descending,
                            const rtl::FormatSettings& settings) {
    const int count = rows.RowCount();
    std::vector<SortKey> keys(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        keys[static_cast<std::size_t>(row)] = keyOf(rows.CellBytes(column, row), settings);
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        order[static_cast<std::size_t>(row)] = row;
    // Keys are computed once per row beforehand rather than inside the comparator.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SortKey& x = keys[static_cast<std::size_t>(a)];
        const SortKey& y = keys[static_cast<std::size_t>(b)];
        // Empty placement is decided before the direction, so empty cells stay last in descending
        // order too.
        if ((x.kind == Kind::Empty) != (y.kind == Kind::Empty))
            return y.kind == Kind::Empty;
        // Descending swaps the arguments rather than negating the result. Equal keys still compare
        // equal, so stable_sort keeps them in storage order.
        return descending ? ascending(y, x) : ascending(x, y);
    });
    return order;
}

} // namespace main_window
