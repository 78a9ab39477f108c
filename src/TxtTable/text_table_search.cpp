// Searching a text table: FindKey, a binary search of the index field's cached keys, and Locate,
// a walk comparing a field's texts.

#include "TxtTable/cell_bytes.h"
#include "TxtTable/text_table.h"
#include "rtl/date_time.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace txt {

namespace {

// A search value in the form of the index field's keys.
struct SearchKey {
    KeyKind kind = KeyKind::Text;
    std::int64_t integer = 0;
    long double number = 0;
    std::string text;

    // A cached key against this one.
    int compare(const TVariant& key) const {
        switch (kind) {
        case KeyKind::Integer:
            return key.AsInteger() < integer ? -1 : key.AsInteger() > integer ? 1 : 0;
        case KeyKind::Float:
        case KeyKind::Date: {
            const long double value = key.AsFloat();
            return value < number ? -1 : value > number ? 1 : 0;
        }
        case KeyKind::Text: {
            const int order = key.Text().compare(text);
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        }
        return 0;
    }
};

// The value converted to keys of that kind; none for a kind of value the kind does not take.
// Text that does not convert to a number raises a conversion error.
std::optional<SearchKey> searchKeyOf(const TVarRec& value, KeyKind kind,
                                     const rtl::FormatSettings& settings) {
    SearchKey key;
    key.kind = kind;
    switch (kind) {
    case KeyKind::Integer:
        if (const auto integer = integerOf(value)) {
            key.integer = *integer;
        } else if (const auto* text = std::get_if<QString>(&value)) {
            key.integer = rtl::textToInt64(*text);
        } else if (const auto* variant = std::get_if<QVariant>(&value)) {
            // A fraction equals no whole key: it is not rounded to one.
            if (variant->typeId() == QMetaType::Double || variant->typeId() == QMetaType::Float) {
                const double number = variant->toDouble();
                if (number != std::trunc(number) || !(std::abs(number) < 9.2e18))
                    return std::nullopt;
            }
            bool ok = false;
            key.integer = variant->toLongLong(&ok);
            if (!ok)
                throw rtl::ConversionError(
                    QStringLiteral("Значення «%1» не є цілим числом").arg(variant->toString()));
        } else {
            return std::nullopt;
        }
        break;
    case KeyKind::Float:
    case KeyKind::Date:
        if (const auto integer = integerOf(value)) {
            key.number = static_cast<long double>(*integer);
        } else if (const auto* number = std::get_if<long double>(&value)) {
            key.number = *number;
        } else if (const auto* currency = std::get_if<TCurrencyKey>(&value)) {
            key.number = static_cast<long double>(currency->value) / rtl::kCurrencyScale;
        } else if (const auto* text = std::get_if<QString>(&value)) {
            key.number = kind == KeyKind::Float ? rtl::textToFloat(*text, settings)
                                                : rtl::textToDate(*text, settings);
        } else if (const auto* variant = std::get_if<QVariant>(&value)) {
            bool ok = false;
            key.number = variant->toDouble(&ok);
            if (!ok)
                throw rtl::ConversionError(
                    QStringLiteral("Значення «%1» не є числом").arg(variant->toString()));
        } else {
            return std::nullopt;
        }
        break;
    case KeyKind::Text:
        if (const auto* character = std::get_if<QChar>(&value))
            key.text = cellBytes(QString(*character));
        else if (const auto* text = std::get_if<QString>(&value))
            key.text = cellBytes(*text);
        else if (const auto* variant = std::get_if<QVariant>(&value))
            key.text = cellBytes(variant->toString());
        else if (const auto integer = integerOf(value))
            key.text = std::to_string(*integer);
        else if (const auto* number = std::get_if<long double>(&value))
            key.text = cellBytes(rtl::floatToGeneralText(static_cast<double>(*number), settings));
        else if (const auto* currency = std::get_if<TCurrencyKey>(&value))
            key.text = cellBytes(rtl::currencyToText(currency->value, settings));
        // Cached text keys are cut as short strings are.
        key.text.resize(std::min(key.text.size(), TShortString::kMaxLength));
        break;
    }
    return key;
}

} // namespace

bool TTextTable::FindKey(std::span<const TVarRec> KeyValues) {
    if (Active())
        CheckBrowseMode();
    const int rowCount = FData.RowCount();
    if (KeyValues.empty() || rowCount == 0 || FSortIndx < 0 || FSortIndx >= FFILDCOUNT)
        return false;
    const std::optional<SearchKey> key =
        searchKeyOf(KeyValues.front(), KeyKindOf(FSortIndx), FSettings);
    if (!key)
        return false;

    // The cached key at a position against the search key.
    const auto compareAt = [&](int position) {
        return key->compare(farr[static_cast<std::size_t>(position)].Value);
    };
    int low = 0;
    int high = rowCount;
    int middle = (rowCount - 1) / 2;
    while (high - low > 1 && compareAt(middle) != 0) {
        if (compareAt(middle) < 0)
            low = middle;
        else
            high = middle;
        middle = low + (high - low) / 2;
    }
    if (compareAt(middle) != 0)
        return false;
    while (middle > 0 && compareAt(middle - 1) == 0)
        --middle;
    FCurRec = middle;
    if (Active())
        CursorMoved();
    return true;
}

bool TTextTable::Locate(QStringView KeyFields, const QVariant& KeyValues,
                        db::TLocateOptions Options) {
    const QString key = KeyValues.toString().toUpper();
    const db::TField& field = FieldByName(KeyFields);
    const bool partial = (Options & db::loPartialKey) != 0;
    const int index = FieldIndexOf(field);
    if (index < 0 || db::valueKindOf(field.DataType()) != db::ValueKind::Text)
        return locateByWalk(field, key, partial);

    // A string field shows its cell as it stands, as far as the field holds: the cells are
    // compared where they lie, without fetching each record.
    if (Active())
        CheckBrowseMode();
    const auto room = static_cast<std::size_t>(FFldWidths[static_cast<std::size_t>(index)] - 1);
    const std::string keyBytes = cellBytes(key);
    // A key with a character code page 1251 lacks equals no cell.
    const bool keyHasCell = cellText(keyBytes) == key;
    const bool hiding = FFiltered || ranges;
    const auto [from, to] = hiding ? candidatePositions() : std::pair(0, FData.RowCount());
    for (int position = from; position < to; ++position) {
        if (hiding && !visibleAt(position))
            continue;
        std::string_view cell = CellAt(index, position);
        cell = cell.substr(0, std::min(cell.size(), room));
        const bool found =
            partial ? cellText(cell).toUpper().startsWith(key) : keyHasCell && cell == keyBytes;
        if (found) {
            SetRecNo(position + 1);
            return true;
        }
    }
    return false;
}

bool TTextTable::locateByWalk(const db::TField& field, const QString& key, bool partial) {
    const int remembered = RecNo();
    First();
    const db::TControlsDisabled controlsOff(*this);
    while (!Eof()) {
        const QString text = field.AsString();
        if (partial ? text.toUpper().startsWith(key) : text == key)
            return true;
        Next();
    }
    SetRecNo(remembered);
    return false;
}

} // namespace txt
