// A text table's range: the records whose index key lies between a start and an end, both
// included, compared on the keys that ordering cached. On keys that ascend the records in range
// are one run of positions, found by binary search, and the cursor stops at its ends; on any
// other order each key is tested, so a range never shows a record outside it.

#include "TxtTable/cell_bytes.h"
#include "TxtTable/text_table.h"
#include "rtl/date_time.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <QMetaType>
#include <cmath>
#include <limits>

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

bool isIntegerType(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int type) {
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Compares a cached key with a bound of the same kind.
int compareKey(const TVariant& key, const RangeBound& bound, KeyKind kind) {
    switch (kind) {
    case KeyKind::Integer:
        return key.AsInteger() < bound.integer ? -1 : key.AsInteger() > bound.integer ? 1 : 0;
    case KeyKind::Float:
    case KeyKind::Date: {
        // The single-precision key widened exactly: 1.1 as a key lies above 1.1 as a bound.
        const long double value = key.AsFloat();
        return value < bound.number ? -1 : value > bound.number ? 1 : 0;
    }
    case KeyKind::Text: {
        const int order = key.Text().compare(bound.text);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    }
    return 0;
}

} // namespace

RangeBound TTextTable::rangeBound(const QVariant& value, KeyKind kind, RangeSide side) const {
    // A fractional bound on whole keys keeps the keys that lie within it as numbers: a start of
    // 1,5 begins at 2, an end of 2,5 stops at 2.
    const auto wholeBound = [&](double number) {
        const double whole = side == RangeSide::Start ? std::ceil(number) : std::floor(number);
        // 2^63 is the first double past the keys' range.
        if (!std::isfinite(whole) || whole < -9223372036854775808.0 ||
            whole >= 9223372036854775808.0)
            throw rtl::ConversionError(QStringLiteral("\"%1\" не є правильним цілим числом")
                                           .arg(rtl::floatToGeneralText(number, FSettings)));
        return static_cast<std::int64_t>(whole);
    };
    RangeBound bound;
    const int type = value.typeId();
    if (!value.isValid() || value.isNull())
        throw rtl::ConversionError(QStringLiteral("межу не задано"));
    switch (kind) {
    case KeyKind::Integer:
        if (isIntegerType(type)) {
            bool ok = false;
            bound.integer = value.toLongLong(&ok);
            if (!ok || (type == QMetaType::ULongLong &&
                        value.toULongLong() > std::uint64_t(std::numeric_limits<qint64>::max())))
                throw rtl::ConversionError(
                    QStringLiteral("\"%1\" не є правильним цілим числом").arg(value.toString()));
        } else if (isFloatType(type)) {
            bound.integer = wholeBound(value.toDouble());
        } else if (type == QMetaType::Bool) {
            bound.integer = value.toBool() ? 1 : 0;
        } else {
            const QString text = value.toString().trimmed();
            if (const auto whole = rtl::tryTextToInt64(text))
                bound.integer = *whole;
            else if (const auto number = rtl::tryTextToFloat(text, FSettings.decimalSeparator))
                bound.integer = wholeBound(*number);
            else
                bound.integer = rtl::textToInt64(text); // raises the conversion error
        }
        break;
    case KeyKind::Float:
    case KeyKind::Date:
        if (isIntegerType(type) || isFloatType(type))
            bound.number = value.toDouble();
        else if (type == QMetaType::Bool)
            bound.number = value.toBool() ? 1 : 0;
        else if (kind == KeyKind::Float)
            bound.number = rtl::textToFloat(value.toString().trimmed(), FSettings);
        else
            bound.number = rtl::textToDate(value.toString(), FSettings);
        break;
    case KeyKind::Text: {
        const QString text = isFloatType(type)
                                 ? rtl::floatToGeneralText(value.toDouble(), FSettings)
                                 : value.toString();
        bound.text = cellBytes(text);
        if (bound.text.size() > TShortString::kMaxLength)
            bound.text.resize(TShortString::kMaxLength);
        break;
    }
    }
    return bound;
}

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
        rangeBound(FrangeStart, kind, RangeSide::Start);
    } catch (const rtl::Error& error) {
        refuse(QStringLiteral("початок"), error);
    }
    try {
        rangeBound(FrangeEND, kind, RangeSide::End);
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
    const int field = FSortIndx;
    const KeyKind kind = KeyKindOf(field);
    const int rowCount = FData.RowCount();
    bool ascending = true;
    for (int position = 0; position < rowCount; ++position) {
        TVar& entry = farr[static_cast<std::size_t>(position)];
        if (!HasKey(entry, field))
            CacheKey(entry, field, CellAt(field, position));
        if (position > 0 &&
            CompareKeys(farr[static_cast<std::size_t>(position - 1)], entry, kind) > 0)
            ascending = false;
    }
    FKeysField = field;
    FKeysSorted = ascending;
}

const RangeState& TTextTable::rangeState() const {
    const QueryStamp stamp = currentStamp();
    const bool keysAscending = FSortIndx >= 0 && FKeysField == FSortIndx && FKeysSorted;
    if (range_.valid && range_.stamp == stamp && range_.keysAscending == keysAscending)
        return range_;
    const int rowCount = FData.RowCount();
    RangeState state;
    state.stamp = stamp;
    state.keysAscending = keysAscending;
    state.valid = true;
    // Without bounds that convert to the index field's keys (or without an index field), no
    // record is in range and the cursor stops at once.
    state.first = -1;
    state.last = 0;
    if (FSortIndx >= 0 && FSortIndx < FFILDCOUNT) {
        state.kind = KeyKindOf(FSortIndx);
        try {
            state.start = rangeBound(FrangeStart, state.kind, RangeSide::Start);
            state.end = rangeBound(FrangeEND, state.kind, RangeSide::End);
            state.usable = true;
        } catch (const rtl::Error&) {
        }
    }
    if (state.usable && keysAscending) {
        const auto keyAt = [&](int position) -> const TVariant& {
            return farr[static_cast<std::size_t>(position)].Value;
        };
        // The first position at or above the start, and the first above the end.
        int low = 0;
        int high = rowCount;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (compareKey(keyAt(middle), state.start, state.kind) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        state.first = low - 1;
        low = 0;
        high = rowCount;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (compareKey(keyAt(middle), state.end, state.kind) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        state.last = low;
        state.ascending = true;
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
    flast = range.ascending || !range.usable ? range.last : FData.RowCount();
}

bool TTextTable::keyInRange(int position, const RangeState& range) const {
    const TVar& entry = farr[static_cast<std::size_t>(position)];
    const TVariant* key = &entry.Value;
    TVariant converted;
    if (!HasKey(entry, FSortIndx)) {
        try {
            ConvertKey(converted, range.kind, CellAt(FSortIndx, position), EmptyNumber::Zero);
        } catch (const rtl::ConversionError&) {
            return false;
        }
        key = &converted;
    }
    return compareKey(*key, range.start, range.kind) >= 0 &&
           compareKey(*key, range.end, range.kind) <= 0;
}

bool TTextTable::inRangeTest(int position) const {
    const RangeState& range = rangeState();
    if (!range.usable)
        return false;
    if (range.ascending)
        return position > range.first && position < range.last;
    return keyInRange(position, range);
}

} // namespace txt
