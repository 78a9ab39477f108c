#pragma once

// The small vocabulary shared by datasets, fields, data sources and the datasets built on them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace db {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Edit and insert state: the active record's fields may be changed.
constexpr bool isEditingState(TDataSetState state) {
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

// How a descendant's GetRecord moves its cursor before filling a buffer.
enum class TGetMode { gmCurrent, gmNext, gmPrior };
enum class TGetResult { grOK, grBOF, grEOF, grError };

// Kept in each record buffer by the descendant; tells a fetched record from a new one.
enum class TBookmarkFlag : std::uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };

enum class TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deUpdateRecord,
    deUpdateState,
};

enum class TFieldType {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftAutoInc,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftBlob,
};

// What a field's values are, whatever the width or flavour of its type. Datasets that keep every
// value as text make fields, convert, default and sort by it.
enum class ValueKind { Integer, Float, Date, Boolean, Text };

constexpr ValueKind valueKindOf(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return ValueKind::Integer;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return ValueKind::Float;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return ValueKind::Date;
    case TFieldType::ftBoolean:
        return ValueKind::Boolean;
    default:
        // Fixed-length and wide strings, memos, blobs and unknown kinds as text.
        return ValueKind::Text;
    }
}

enum class TFieldKind { fkData, fkCalculated };

// Resync modes, combined as flags.
enum TResyncModeFlag : unsigned { rmExact = 1, rmCenter = 2 };
using TResyncMode = unsigned;

// Locate options, combined as flags.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// A record buffer owned by the dataset; descendants lay out its bytes.
using TRecordBuffer = char*;
using TConstRecordBuffer = const char*;
// A field value in a descendant's own byte form (the text datasets: zero-terminated 8-bit text).
using TValueBuffer = std::vector<char>;
using TBookmark = std::vector<std::byte>;
// Stays with a record while the order changes (unlike a bookmark); 0 is no record.
using TRecordId = std::int64_t;

// A change of the rows a view shows (see TDataSet::ViewRowCount), told after it happened.
struct TRowChange {
    enum class TKind {
        // A row appeared at Row; the rows from Row on moved down by one.
        rcInserted,
        // The row at Row went; the rows after it moved up by one.
        rcRemoved,
        // The row at Row may have new texts and now stands at ToRow (the others closing up
        // behind it); ToRow equals Row when it stayed.
        rcChanged,
    };
    TKind Kind;
    int Row;
    int ToRow;
};

} // namespace db
