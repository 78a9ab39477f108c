// A text table's range: the records whose index key lies between a start and an end, both
// included, compared on the keys that ordering cached. On keys that ascend the records in range
// are one run of positions, found by binary search, and the cursor stops at its ends; on any
// other order each key is tested, so a range never shows a record outside it.

#include "TxtTable/table_key.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"

namespace txt {

namespace {

// A key value as a range keeps it: characters as texts, extended floats and currency values as
// floats.
QVariant boundOf(const TVarRec& value) {
    if (const auto integer = integerOf(value))
        return QVariant::fromValue<qlonglong>(*integer);
    if (const auto* character = std::get_if<QChar>(&value))
        return QString(*character);
    if (const auto* number = std::get_if<long double>(&value))
        return static_cast<double>(*number);
    if (const auto* currency = std::get_if<TCurrencyKey>(&value))
        return static_cast<double>(currency->value) / rtl::kCurrencyScale;
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return std::get<QVariant>(value);
}

} // namespace

void TTextTable::StartRange(std::span<const TVarRec> KeyValues) {
    if (!KeyValues.empty())
        FrangeStart = boundOf(KeyValues.front());
}

void TTextTable::EndRange(std::span<const TVarRec> KeyValues) {
    if (!KeyValues.empty())
        FrangeEND = boundOf(KeyValues.front());
}

void TTextTable::SetRange(std::span<const TVarRec> StartValues,
                          std::span<const TVarRec> EndValues) {
    CancelRange();
    StartRange(StartValues);
    EndRange(EndValues);
    ApplyRange();
}

void TTextTable::ApplyRange() {
    if (!Active())
        DatabaseError(
            QStringLiteral("Таблиця %1 закрита: діапазон застосувати неможливо").arg(Name()));
    CheckBrowseMode();
    if (FSortIndx < 0 || FSortIndx >= FFILDCOUNT)
        DatabaseError(QStringLiteral("Таблицю %1 не впорядковано за жодним полем: діапазон "
                                     "задають на полі, за яким її впорядковано (IndexFieldNames)")
                          .arg(Name()));
    const KeyKind kind = KeyKindOf(FSortIndx);
    const auto refuse = [&](const QString& what, const rtl::Error& error) {
        throw rtl::ConversionError(
            QStringLiteral("Діапазон таблиці %1 за полем %2 не "
                           "застосовано: %3 — %4")
                .arg(Name(), FFldNames.value(FSortIndx), what, error.message()));
    };
    try {
        rangeKey(FrangeStart, kind, RangeSide::Start, FSettings);
    } catch (const rtl::Error& error) {
        refuse(QStringLiteral("початок"), error);
    }
    try {
        rangeKey(FrangeEND, kind, RangeSide::End, FSettings);
    } catch (const rtl::Error& error) {
        refuse(QStringLiteral("кінець"), error);
    }
    if (FKeysField != FSortIndx) {
        try {
            cacheKeysAndCheckOrder();
        } catch (const rtl::Error& error) {
            refuse(QStringLiteral("ключ запису"), error);
        }
    }
    const bool previous = ranges;
    ranges = true;
    queryChanged();
    try {
        prepareRange();
        fReccount = countVisible(true);
        stampCount();
    } catch (...) {
        ranges = previous;
        queryChanged();
        throw;
    }
    const db::TControlsDisabled controlsOff(*this);
    First();
    Last();
    DataEvent(db::TDataEvent::deDataSetChange);
}

void TTextTable::CancelRange() {
    if (Active())
        CheckBrowseMode();
    ranges = false;
    queryChanged();
    if (!Active()) {
        fReccount = FData.RowCount();
        return;
    }
    fReccount = FFiltered ? countVisible(false) : FData.RowCount();
    stampCount();
    showFromFirst();
}

void TTextTable::cacheKeysAndCheckOrder() {
    int failed = -1;
    FKeysSorted = CacheKeysInOrder(FSortIndx, -1, failed);
    FKeysField = FSortIndx;
}

const RangeState& TTextTable::rangeState() const {
    const QueryStamp stamp = currentStamp();
    const bool indexKeysSorted = FSortIndx >= 0 && FKeysField == FSortIndx && FKeysSorted;
    if (range_.valid && range_.stamp == stamp && range_.indexKeysSorted == indexKeysSorted)
        return range_;
    const int rowCount = FData.RowCount();
    RangeState state;
    state.stamp = stamp;
    state.indexKeysSorted = indexKeysSorted;
    state.valid = true;
    // Without bounds that convert to the index field's keys (or without an index field), no
    // record is in range and the cursor stops at once.
    state.first = -1;
    state.last = 0;
    if (FSortIndx >= 0 && FSortIndx < FFILDCOUNT) {
        state.kind = KeyKindOf(FSortIndx);
        try {
            state.start = rangeKey(FrangeStart, state.kind, RangeSide::Start, FSettings);
            state.end = rangeKey(FrangeEND, state.kind, RangeSide::End, FSettings);
            state.usable = true;
        } catch (const rtl::Error&) {
        }
    }
    if (state.usable && indexKeysSorted) {
        const auto keyAt = [&](int position) -> const TVariant& {
            return farr[static_cast<std::size_t>(position)].Value;
        };
        // The first position at or above the start, and the first above the end.
        int low = 0;
        int high = rowCount;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (compareKeys(state.kind, keyAt(middle), state.start) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        state.first = low - 1;
        low = 0;
        high = rowCount;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (compareKeys(state.kind, keyAt(middle), state.end) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        state.last = low;
        state.spansPositions = true;
    } else if (state.usable) {
        state.last = rowCount;
    }
    range_ = std::move(state);
    return range_;
}

void TTextTable::prepareRange() {
    if (!ranges)
        return;
    // Whether the keys ascend is found out once for each state of the records: it lets the
    // cursor stop at the range's ends.
    if (!rangeState().keysChecked && FSortIndx >= 0 && FSortIndx < FFILDCOUNT &&
        FKeysField != FSortIndx) {
        range_.keysChecked = true;
        try {
            cacheKeysAndCheckOrder();
        } catch (const rtl::ConversionError&) {
            // A key that does not convert is out of range; the others are tested one by one.
        }
    }
    const RangeState& range = rangeState();
    ffirst = range.first;
    flast = range.spansPositions || !range.usable ? range.last : FData.RowCount();
}

bool TTextTable::keyInRange(int position, const RangeState& range) const {
    const TVar& entry = farr[static_cast<std::size_t>(position)];
    const TVariant* key = &entry.Value;
    TVariant converted;
    if (!HasKey(entry, FSortIndx)) {
        try {
            convertCellKey(converted, range.kind, CellAt(FSortIndx, position), EmptyNumber::Zero,
                           FSettings);
        } catch (const rtl::ConversionError&) {
            return false;
        }
        key = &converted;
    }
    return compareKeys(range.kind, *key, range.start) >= 0 &&
           compareKeys(range.kind, *key, range.end) <= 0;
}

bool TTextTable::inRangeTest(int position) const {
    const RangeState& range = rangeState();
    if (!range.usable)
        return false;
    if (range.spansPositions)
        return position > range.first && position < range.last;
    return keyInRange(position, range);
}

} // namespace txt
