#pragma once

// The keys of a text table's index field: what a cell becomes (cached in the position index),
// what a search value or a range bound becomes, and the one comparison between keys that
// posting, ranges and key search share. Cached keys hold floats and dates in single precision;
// keys made from values hold them in extended precision, so a value that single precision cannot
// represent (1.1) never equals a cached key. Sorting orders by the same keys, except that it
// compares floats at four decimals and texts as composite keys.

#include "TxtTable/index_entry.h"
#include "TxtTable/key_kind.h"
#include "TxtTable/key_values.h"
#include "rtl/format_settings.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace txt {

// A key made from a value (a search value, a range bound); the part its kind names is used.
struct TableKey {
    std::int64_t integer = 0;
    long double number = 0;
    std::string text; // code page 1251, at most TShortString::kMaxLength bytes
};

// How an empty cell of a number field converts: as 0 (the keys sorting and posting cache) or as
// any other text (the key of a table's lone row, which then does not convert).
enum class EmptyNumber { Zero, Convert };

// Whether the key holds a key of that kind, as converting a cell marks it.
inline bool holdsKind(const TVariant& key, KeyKind kind) {
    switch (kind) {
    case KeyKind::Integer:
        return key.TType == TVarType::tINTEGER;
    case KeyKind::Float:
        return key.TType == TVarType::tDOUBLE;
    case KeyKind::Date:
        return key.TType == TVarType::tDATETIMER;
    case KeyKind::Text:
        return key.TType == TVarType::tSTRING;
    }
    return false;
}

// Puts the cell's key of that kind into key; a cell that does not convert raises the conversion
// error and leaves key as it was.
void convertCellKey(TVariant& key, KeyKind kind, std::string_view cell, EmptyNumber empty,
                    const rtl::FormatSettings& settings);

// The text as a text key: code page 1251, cut as cached text keys are.
std::string textKey(const QString& text);

// The FindKey value as a key of that kind; none for a value that equals no key of the kind (a
// kind of value it does not take, a fraction against whole keys). Text that does not convert to
// a number raises the conversion error.
std::optional<TableKey> searchKey(const TVarRec& value, KeyKind kind,
                                  const rtl::FormatSettings& settings);

enum class RangeSide { Start, End };

// A range bound as a key of that kind. A fractional bound on whole keys keeps the keys that lie
// within it as numbers: a start of 1,5 begins at 2, an end of 2,5 stops at 2. A bound that is
// missing or does not convert raises the conversion error.
TableKey rangeKey(const QVariant& value, KeyKind kind, RangeSide side,
                  const rtl::FormatSettings& settings);

namespace key_parts {
inline std::int64_t integer(const TVariant& key) {
    return key.AsInteger();
}
inline long double number(const TVariant& key) {
    return key.AsFloat();
}
inline std::string_view text(const TVariant& key) {
    return key.Text();
}
inline std::int64_t integer(const TableKey& key) {
    return key.integer;
}
inline long double number(const TableKey& key) {
    return key.number;
}
inline std::string_view text(const TableKey& key) {
    return key.text;
}
} // namespace key_parts

// The comparison of two keys of a kind, cached or made from values, as -1, 0 or 1: integers as
// signed 64-bit numbers, floats and dates as numbers (a cached single widened exactly), texts
// byte by byte as unsigned bytes, a prefix first, letter case counting.
template <class A, class B>
int compareKeys(KeyKind kind, const A& a, const B& b) {
    switch (kind) {
    case KeyKind::Integer: {
        const std::int64_t x = key_parts::integer(a);
        const std::int64_t y = key_parts::integer(b);
        return x < y ? -1 : y < x ? 1 : 0;
    }
    case KeyKind::Float:
    case KeyKind::Date: {
        const long double x = key_parts::number(a);
        const long double y = key_parts::number(b);
        return x < y ? -1 : y < x ? 1 : 0;
    }
    case KeyKind::Text: {
        const int order = key_parts::text(a).compare(key_parts::text(b));
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    }
    return 0;
}

// Sorting alone compares float keys at four decimal places: the cached single times 10000,
// rounded to 64 bits. (Text sorts compare composite keys, which the sort builds from the cells.)
std::int64_t floatSortValue(float key);

} // namespace txt
