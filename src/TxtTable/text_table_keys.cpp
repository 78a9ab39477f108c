// The sort keys a text table caches in its position index: converting a cell to its field's key,
// comparing keys, and what posting needs to keep the order (the keys of every position, whether
// they ascend, and where a posted record goes).

#include "TxtTable/cell_bytes.h"
#include "TxtTable/text_table.h"
#include "rtl/date_time.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <algorithm>

namespace txt {

bool TTextTable::HasKey(const TVar& entry, int field) const {
    if (entry.Col != field)
        return false;
    switch (KeyKindOf(field)) {
    case KeyKind::Integer:
        return entry.Value.TType == TVarType::tINTEGER;
    case KeyKind::Float:
        return entry.Value.TType == TVarType::tDOUBLE;
    case KeyKind::Date:
        return entry.Value.TType == TVarType::tDATETIMER;
    case KeyKind::Text:
        return entry.Value.TType == TVarType::tSTRING;
    }
    return false;
}

void TTextTable::ConvertKey(TVariant& value, KeyKind kind, std::string_view text,
                            EmptyNumber empty) const {
    const bool zero = text.empty() && empty == EmptyNumber::Zero;
    switch (kind) {
    case KeyKind::Integer:
        value.SetAsInteger(zero ? 0 : rtl::textToInt64(cellText(text)));
        value.TType = TVarType::tINTEGER;
        break;
    case KeyKind::Float:
        value.SetAsFloat(zero ? 0.0f
                              : static_cast<float>(rtl::textToFloat(cellText(text), FSettings)));
        value.ReleaseText();
        value.TType = TVarType::tDOUBLE;
        break;
    case KeyKind::Date:
        value.SetAsDate(static_cast<float>(rtl::textToDate(cellText(text), FSettings)));
        value.ReleaseText();
        value.TType = TVarType::tDATETIMER;
        break;
    case KeyKind::Text:
        value.SetText(text);
        value.TType = TVarType::tSTRING;
        break;
    }
}

QString TTextTable::KeyFailure(int field, int position, const rtl::Error& error) const {
    return QStringLiteral("поле %1 запису %2: %3")
        .arg(FFldNames.value(field))
        .arg(position + 1)
        .arg(error.message());
}

void TTextTable::CacheKey(TVar& entry, int field, std::string_view text) const {
    ConvertKey(entry.Value, KeyKindOf(field), text, EmptyNumber::Zero);
    entry.Col = field;
}

int TTextTable::CompareKeys(const TVar& a, const TVar& b, KeyKind kind) const {
    switch (kind) {
    case KeyKind::Integer:
        return a.Value.AsInteger() < b.Value.AsInteger()   ? -1
               : b.Value.AsInteger() < a.Value.AsInteger() ? 1
                                                           : 0;
    case KeyKind::Float:
    case KeyKind::Date:
        return a.Value.AsFloat() < b.Value.AsFloat()   ? -1
               : b.Value.AsFloat() < a.Value.AsFloat() ? 1
                                                       : 0;
    case KeyKind::Text: {
        const int order = a.Value.Text().compare(b.Value.Text());
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    }
    return 0;
}

void TTextTable::InvalidateOrder() {
    FKeysField = -1;
    FKeysSorted = false;
}

bool TTextTable::PrepareKeys(int field, int skipPosition) {
    if (FKeysField == field)
        return FKeysSorted;
    const int count = FData.RowCount();
    const KeyKind kind = KeyKindOf(field);
    bool sorted = true;
    int previous = -1;
    for (int position = 0; position < count; ++position) {
        if (position == skipPosition)
            continue;
        TVar& entry = farr[static_cast<std::size_t>(position)];
        if (!HasKey(entry, field)) {
            try {
                CacheKey(entry, field, CellAt(field, position));
            } catch (const rtl::ConversionError& error) {
                RefusePost(KeyFailure(field, position, error));
            }
        }
        if (previous >= 0 && CompareKeys(farr[static_cast<std::size_t>(previous)], entry, kind) > 0)
            sorted = false;
        previous = position;
    }
    return sorted;
}

int TTextTable::PlacementPosition(int position, bool othersSorted) const {
    const int count = FData.RowCount();
    const KeyKind kind = KeyKindOf(FSortIndx);
    const TVar& entry = farr[static_cast<std::size_t>(position)];
    // The others, in order, as a sequence without the entry itself.
    const auto other = [&](int index) -> const TVar& {
        return farr[static_cast<std::size_t>(index < position ? index : index + 1)];
    };
    const int others = count - 1;
    if (othersSorted) {
        int low = 0;
        int high = others;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (CompareKeys(other(middle), entry, kind) > 0)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
    for (int index = 0; index < others; ++index)
        if (CompareKeys(other(index), entry, kind) > 0)
            return index;
    return others;
}

void TTextTable::MoveEntry(int from, int to) {
    const auto begin = farr.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else if (to < from)
        std::rotate(begin + to, begin + from, begin + from + 1);
}

} // namespace txt
