// The record order of a text table: index field lists, sorting with cached keys, keeping the
// order while posting, key search and Locate.

#include "TxtTable/cell_bytes.h"
#include "TxtTable/name_lists.h"
#include "TxtTable/text_table.h"
#include "rtl/codepage1251.h"
#include "rtl/date_time.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace txt {

namespace {

constexpr std::size_t kCompositeFields = 5;
constexpr std::size_t kShortStringLength = 255;

// The recursive partition sort shared by every ordering: middle element as pivot (its value, not
// its place), not stable. It permutes indexes into keys; the caller applies the permutation.
template <class Key>
void partitionSort(std::vector<int>& order, const std::vector<Key>& keys, int left, int right) {
    // Hoare-style partition loop. The larger part is handled by the loop and the smaller by
    // recursion, so the stack only holds the smaller halves. On equal keys both scans stop and
    // swap, so a run of equal keys splits near its middle rather than sliding to one end.
    while (left < right) {
        int i = left;
        int j = right;
        // The pivot is copied by value because the swaps below move entries of order, so the
        // middle slot may no longer hold the pivot's index after the first swap.
        const Key pivot =
            keys[static_cast<std::size_t>(order[static_cast<std::size_t>((left + right) / 2)])];
        const auto key = [&](int at) -> const Key& {
            return keys[static_cast<std::size_t>(order[static_cast<std::size_t>(at)])];
        };
        // i stops at a key not below the pivot and j at a key not above it. Because the pivot
        // value lies in [left, right], neither scan can run past the range. The loop ends with j <
        // i, giving parts [left, j] and [i, right].
        while (i <= j) {
            while (key(i) < pivot)
                ++i;
            while (pivot < key(j))
                --j;
            if (i <= j) {
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        }
        // The smaller part first, so that the depth stays logarithmic.
        if (j - left < right - i) {
            partitionSort(order, keys, left, j);
            left = i;
        } else {
            partitionSort(order, keys, i, right);
            right = j;
        }
    }
}

template <class Key>
std::vector<int> sortedOrder(const std::vector<Key>& keys) {
    // Starts from the identity permutation. After sorting, order[k] is the original position of
    // the k-th smallest key. For keys {30, 10, 20} the result is {1, 2, 0}. Empty keys give an
    // empty order.
    std::vector<int> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (!keys.empty())
        partitionSort(order, keys, 0, static_cast<int>(keys.size()) - 1);
    return order;
}

// Float keys compare at four decimal places.
std::int64_t scaledFloatKey(float value) {
    // Rounds to four decimals before comparing, so 1.00001 and 1.00004 both give 10000 and tie.
    // Because value is a float, its own precision limits this as well.
    const double scaled = std::nearbyint(static_cast<double>(value) * 10000.0);
    // Saturates instead of casting, because converting a double outside the int64 range is
    // undefined.
    if (scaled >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(scaled);
}

std::string_view cut(std::string_view text) {
    // Keeps at most the first 255 bytes. Shorter text is returned whole.
    return text.substr(0, std::min(text.size(), kShortStringLength));
}

QString upperAsciiTrimmed(const QString& text) {
    // Only a to z are upper-cased, so letters outside ASCII keep their case. The caller compares
    // the result exactly against FFldNames.
    QString result = trimControls(text);
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return result;
}

// "31.12.2024" -> "2024-12-31": characters 7..10, 4..5 and 1..2.
std::string isoOrderedDate(std::string_view text) {
    // Reads a position past the end as an empty piece, so an empty cell gives "--" and a short
    // cell gives whatever pieces exist.
    const auto copy = [&](std::size_t from, std::size_t count) {
        return from < text.size() ? std::string(text.substr(from, count)) : std::string();
    };
    return copy(6, 4) + "-" + copy(3, 2) + "-" + copy(0, 2);
}

} // namespace

// --- Keys ---

TTextTable::KeyKind TTextTable::KeyKindOf(int field) const {
    // at() rejects a field index outside FFILDS. Only integer, float and date-time fields get a
    // typed key; every other type, Boolean included, is keyed as text.
    switch (FFILDS.at(static_cast<std::size_t>(field))->DataType()) {
    case db::TFieldType::ftInteger:
        return KeyKind::Integer;
    case db::TFieldType::ftFloat:
        return KeyKind::Float;
    case db::TFieldType::ftDateTime:
        return KeyKind::Date;
    default:
        return KeyKind::Text;
    }
}

bool TTextTable::HasKey(const TVar& entry, int field) const {
    // A cached key counts only when it was made for this field and with this field's kind. Col =
    // -1, as set by SetIndexFieldNames, never matches.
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

void TTextTable::CacheKey(TVar& entry, int field, std::string_view text) const {
    TVariant& value = entry.Value;
    // The text is converted before the value is touched, so a conversion that throws leaves both
    // Value and Col as they were. Empty integer and float cells key as 0; an empty date still goes
    // to textToDate.
    switch (KeyKindOf(field)) {
    case KeyKind::Integer:
        value.SetAsInteger(text.empty() ? 0 : rtl::textToInt32(cellText(text)));
        value.TType = TVarType::tINTEGER;
        break;
    case KeyKind::Float:
        value.SetAsFloat(
            text.empty() ? 0.0f : static_cast<float>(rtl::textToFloat(cellText(text), FSettings)));
        value.ReleaseText();
        value.TType = TVarType::tDOUBLE;
        break;
    case KeyKind::Date:
        value.SetAsDate(static_cast<float>(rtl::textToDate(cellText(text), FSettings)));
        value.ReleaseText();
        value.TType = TVarType::tDATETIMER;
        break;
    case KeyKind::Text:
        value.SetText(cut(text));
        value.TType = TVarType::tSTRING;
        break;
    }
    // Marks the cache as belonging to this field only once the value is in place.
    entry.Col = field;
}

int TTextTable::CompareKeys(const TVar& a, const TVar& b, KeyKind kind) const {
    // Returns -1, 0 or 1 with the key of a ordered before b. Float and Date keys are both read
    // through AsFloat.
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
    // FKeysField = -1 matches no field, so the next PrepareKeys walks every entry again.
    FKeysField = -1;
    FKeysSorted = false;
}

bool TTextTable::PrepareKeys(int field, int skipPosition) {
    // While the keys are still prepared for this field, the remembered answer is returned without
    // a scan.
    if (FKeysField == field)
        return FKeysSorted;
    const int count = FData.RowCount();
    const KeyKind kind = KeyKindOf(field);
    bool sorted = true;
    int previous = -1;
    // Fills the missing keys in order position and checks that they never decrease. skipPosition,
    // the record being placed, is left out of both. Each entry is compared with the last entry
    // that was not skipped.
    for (int position = 0; position < count; ++position) {
        if (position == skipPosition)
            continue;
        TVar& entry = farr[static_cast<std::size_t>(position)];
        if (!HasKey(entry, field)) {
            try {
                CacheKey(entry, field, CellAt(field, position));
            } catch (const rtl::ConversionError& error) {
                // A cell that does not convert refuses the post. The message gives a 1-based
                // record number, so position 4 reads as record 5.
                RefusePost(QStringLiteral("поле %1 запису %2: %3")
                               .arg(FFldNames[field])
                               .arg(position + 1)
                               .arg(error.message()));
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
        // Maps the others' sequence onto farr by stepping over position. With position 2, indexes
        // 0 and 1 read farr[0] and farr[1], and index 2 reads farr[3].
        return farr[static_cast<std::size_t>(index < position ? index : index + 1)];
    };
    const int others = count - 1;
    if (othersSorted) {
        int low = 0;
        int high = others;
        // Upper-bound search: low ends at the first other key greater than the entry, so a record
        // with an equal key goes after the existing ones.
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (CompareKeys(other(middle), entry, kind) > 0)
                high = middle;
            else
                low = middle + 1;
        }
        // The result is a slot counted without the entry, in 0 .. count-1, which is the target
        // MoveEntry expects.
        return low;
    }
    // When the others are not in order, the first greater key decides by linear scan.
    for (int index = 0; index < others; ++index)
        if (CompareKeys(other(index), entry, kind) > 0)
            return index;
    return others;
}

void TTextTable::MoveEntry(int from, int to) {
    const auto begin = farr.begin();
    // Moving forward shifts the entries after from down by one: from 1 to 3 turns [a,b,c,d] into
    // [a,c,d,b]. Moving back shifts them up: from 3 to 1 gives [a,d,b,c].
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else if (to < from)
        std::rotate(begin + to, begin + from, begin + from + 1);
}

// --- Setting the index and sorting ---

void TTextTable::PrepareReorder() {
    if (!Active())
        return;
    // Entries can only move once no edit is pending. UpdateCursorPos brings the cursor to the
    // current record first.
    CheckBrowseMode();
    UpdateCursorPos();
}

void TTextTable::SetIndexFieldNames(const QString& value) {
    PrepareReorder();
    findexname = value;
    FSortIndx = -1;
    InvalidateOrder();
    const QString name = upperAsciiTrimmed(value);
    const int rowCount = FData.RowCount();
    // Puts the entries back in storage order and drops every cached key. The loop runs one past
    // the last row, but stops at kIndexEntries.
    for (int position = 0; position <= rowCount && position < kIndexEntries; ++position) {
        farr[static_cast<std::size_t>(position)].Indx = position;
        farr[static_cast<std::size_t>(position)].Col = -1;
    }
    if (!name.isEmpty()) {
        // A single name found among the first FFILDCOUNT fields is sorted by sort(), which also
        // repositions the cursor. An unknown single name leaves storage order with FSortIndx -1,
        // and a name with ';' goes to CompositeSort.
        if (!name.contains(u';')) {
            const int field = static_cast<int>(FFldNames.indexOf(name));
            if (field >= 0 && field < FFILDCOUNT) {
                sort(field);
                return;
            }
        } else {
            CompositeSort();
        }
    }
    ShowReorderedRecords();
}

void TTextTable::sort(int SortIdx) {
    // Only field indexes 0 .. FFILDCOUNT-1 are accepted.
    if (SortIdx < 0 || SortIdx >= FFILDCOUNT)
        DatabaseError(QStringLiteral("У таблиці %1 немає поля номер %2").arg(Name()).arg(SortIdx));
    PrepareReorder();
    FSortIndx = SortIdx;
    InvalidateOrder();
    const int rowCount = FData.RowCount();
    // An empty table keeps FSortIndx and needs neither keys nor a resync.
    if (rowCount == 0)
        return;
    // The current record's field 0 is remembered so that the same record can be found again after
    // the entries move.
    const std::string current = CurrentFieldZeroText();
    if (rowCount == 1) {
        // A lone row's key is computed without the cache mark; empty numbers do not convert.
        TVariant& value = farr[0].Value;
        const QString text = cellText(CellAt(SortIdx, 0));
        switch (KeyKindOf(SortIdx)) {
        // A conversion failure here throws out of sort. Because Col is left untouched, HasKey will
        // not treat this value as cached.
        case KeyKind::Integer:
            value.SetAsInteger(rtl::textToInt32(text));
            value.TType = TVarType::tINTEGER;
            break;
        case KeyKind::Float:
            value.SetAsFloat(static_cast<float>(rtl::textToFloat(text, FSettings)));
            value.ReleaseText();
            value.TType = TVarType::tDOUBLE;
            break;
        case KeyKind::Date:
            value.SetAsDate(static_cast<float>(rtl::textToDate(text, FSettings)));
            value.ReleaseText();
            value.TType = TVarType::tDATETIMER;
            break;
        case KeyKind::Text:
            value.SetText(cut(CellAt(SortIdx, 0)));
            value.TType = TVarType::tSTRING;
            break;
        }
    } else if (Active()) {
        switch (KeyKindOf(SortIdx)) {
        case KeyKind::Integer:
            IntegerSort(SortIdx);
            break;
        case KeyKind::Float:
            FloatSort(SortIdx);
            break;
        case KeyKind::Date:
            DateSort(SortIdx);
            break;
        case KeyKind::Text:
            // Text fields sort through CompositeSort. If findexname is empty there, FSortIndx
            // alone is used.
            CompositeSort();
            break;
        }
    }
    // The first row whose field 0 equals the remembered text becomes current. When field 0
    // repeats, that may be a different record with the same text.
    if (!current.empty() && RepositionOnFirstField(current))
        return;
    ShowReorderedRecords();
}

void TTextTable::IntegerSort(int field) {
    // Keys are cached lazily in farr, and a copy of them is sorted. ApplyPermutation then moves
    // whole entries, indexes and cached keys together. A cell that does not convert throws out of
    // here with part of the cache filled.
    std::vector<std::int32_t> keys(static_cast<std::size_t>(FData.RowCount()));
    for (std::size_t position = 0; position < keys.size(); ++position) {
        TVar& entry = farr[position];
        if (!HasKey(entry, field))
            CacheKey(entry, field, CellAt(field, static_cast<int>(position)));
        keys[position] = entry.Value.AsInteger();
    }
    ApplyPermutation(sortedOrder(keys));
}

void TTextTable::FloatSort(int field) {
    std::vector<std::int64_t> keys(static_cast<std::size_t>(FData.RowCount()));
    for (std::size_t position = 0; position < keys.size(); ++position) {
        TVar& entry = farr[position];
        if (!HasKey(entry, field))
            CacheKey(entry, field, CellAt(field, static_cast<int>(position)));
        // Sorting the scaled integers makes values that agree to four decimals tie, unlike
        // DateSort, which compares the raw floats.
        keys[position] = scaledFloatKey(entry.Value.AsFloat());
    }
    ApplyPermutation(sortedOrder(keys));
}

void TTextTable::DateSort(int field) {
    std::vector<float> keys(static_cast<std::size_t>(FData.RowCount()));
    for (std::size_t position = 0; position < keys.size(); ++position) {
        TVar& entry = farr[position];
        if (!HasKey(entry, field))
            CacheKey(entry, field, CellAt(field, static_cast<int>(position)));
        keys[position] = entry.Value.AsDate();
    }
    ApplyPermutation(sortedOrder(keys));
}

void TTextTable::CompositeSort() {
    std::vector<int> fields;
    if (upperAsciiTrimmed(findexname).isEmpty()) {
        // Sorting a text field without an index list: that field alone.
        if (FSortIndx >= 0)
            fields.push_back(FSortIndx);
    } else {
        QString list = findexname;
        // The terminator is added so that the last name in the list ends like the others when
        // takeListItem splits it.
        if (!list.endsWith(u';'))
            list += u';';
        QStringView rest(list);
        while (!rest.isEmpty()) {
            const QStringView name = takeListItem(rest);
            // Names that match no field are passed over; at most five fields count.
            for (int field = 0; field < FFldNames.size() && field < FFILDCOUNT; ++field) {
                if (QStringView(FFldNames[field]).compare(name, Qt::CaseInsensitive) == 0) {
                    if (fields.size() < kCompositeFields)
                        fields.push_back(field);
                    break;
                }
            }
        }
    }
    // FSortIndx becomes the first listed field even when the table is closed or too small to sort.
    FSortIndx = fields.empty() ? -1 : fields.front();
    InvalidateOrder();
    const int rowCount = FData.RowCount();
    // Fewer than two rows, a closed table or no matching field leaves the order as it was.
    if (!Active() || rowCount < 2 || fields.empty())
        return;
    std::vector<std::string> keys(static_cast<std::size_t>(rowCount));
    for (int position = 0; position < rowCount; ++position)
        keys[static_cast<std::size_t>(position)] = CompositeKey(position, fields);
    ApplyPermutation(sortedOrder(keys));
}

std::string TTextTable::CompositeKey(int position, std::span<const int> fields) {
    TVar& entry = farr[static_cast<std::size_t>(position)];
    const int first = fields.front();
    // As a side effect, the entry caches the first field's cut text as a string key.
    if (entry.Col != first || entry.Value.TType != TVarType::tSTRING) {
        entry.Value.SetText(cut(CellAt(first, position)));
        entry.Value.TType = TVarType::tSTRING;
        entry.Col = first;
    }
    std::vector<std::string> texts;
    struct Item {
        std::size_t width;
        bool leftAligned;
    };
    std::vector<Item> items;
    for (const int field : fields) {
        const std::string_view cell = CellAt(field, position);
        // Date fields ('D' in FFldTypes) are rearranged to year-month-day so that their text sorts
        // in date order.
        texts.push_back(field < FFldTypes.size() && FFldTypes[field] == u'D' ? isoOrderedDate(cell)
                                                                             : std::string(cell));
        switch (FFILDS[static_cast<std::size_t>(field)]->DataType()) {
        case db::TFieldType::ftInteger:
            items.push_back({7, false});
            break;
        case db::TFieldType::ftFloat:
            items.push_back({12, false});
            break;
        case db::TFieldType::ftDateTime:
            items.push_back({8, false});
            break;
        case db::TFieldType::ftBoolean:
            // A Boolean field adds no item: the next item takes its text.
            break;
        default:
            // Numbers and dates are right-aligned, so "7" pads to six spaces plus "7" and sorts
            // before "     42"; other text is left-aligned to 15. A longer text is not cut, so
            // later items shift.
            items.push_back({15, true});
            break;
        }
    }
    std::string key;
    // items and texts pair by index. For fields {Boolean "T", Integer "42"} there is one item of
    // width 7, so the key is "      T".
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& text = texts[i];
        const std::size_t padding = text.size() < items[i].width ? items[i].width - text.size() : 0;
        if (!items[i].leftAligned)
            key.append(padding, ' ');
        key += text;
        if (items[i].leftAligned)
            key.append(padding, ' ');
    }
    // The key is cut to the same 255-byte limit as the text keys.
    if (key.size() > kShortStringLength)
        key.resize(kShortStringLength);
    return key;
}

void TTextTable::ApplyPermutation(const std::vector<int>& permutation) {
    std::vector<TVar> ordered;
    ordered.reserve(permutation.size());
    // permutation must list each of 0 .. n-1 exactly once, since every source is moved from. Only
    // the first n slots are rewritten.
    for (const int from : permutation)
        ordered.push_back(std::move(farr[static_cast<std::size_t>(from)]));
    std::move(ordered.begin(), ordered.end(), farr.begin());
}

void TTextTable::revers() {
    PrepareReorder();
    const std::string current = CurrentFieldZeroText();
    const int rowCount = FData.RowCount();
    // Only the first rowCount entries are reversed; slots past the rows are left alone.
    if (rowCount > 1)
        std::reverse(farr.begin(), farr.begin() + rowCount);
    // The cached keys stay valid for their entries, but their order is now descending. PrepareKeys
    // therefore reports unsorted for the same field, and placement falls back to the linear scan.
    FKeysSorted = false;
    // An empty remembered text still matches the first row whose field 0 is empty.
    if (!RepositionOnFirstField(current))
        ShowReorderedRecords();
}

std::string TTextTable::CurrentFieldZeroText() const {
    // Gives empty text when the table is closed, has no field offsets or has no active buffer.
    if (!Active() || FFldOffs.empty())
        return {};
    const db::TRecordBuffer active = ActiveBuffer();
    return active != nullptr ? std::string(BufferText(active, 0)) : std::string();
}

bool TTextTable::RepositionOnFirstField(std::string_view text) {
    if (!Active())
        return false;
    // Positions are in the current order, so the first match in that order wins. Resync centres it
    // in the view.
    for (int position = 0; position < FData.RowCount(); ++position) {
        if (CellAt(0, position) == text) {
            FCurRec = position;
            Resync(db::rmCenter);
            return true;
        }
    }
    return false;
}

void TTextTable::ShowReorderedRecords() {
    if (Active())
        Resync(0);
}

// --- Key search ---

bool TTextTable::FindKey(std::span<const TVarRec> KeyValues) {
    if (Active())
        CheckBrowseMode();
    const int rowCount = FData.RowCount();
    // Only the first key value is used. The search needs an index field in 0 .. FFILDCOUNT-1 and
    // at least one row.
    if (KeyValues.empty() || rowCount == 0 || FSortIndx < 0 || FSortIndx >= FFILDCOUNT)
        return false;
    const TVarRec& first = KeyValues.front();
    const KeyKind kind = KeyKindOf(FSortIndx);

    // The key in the index field's type; a kind of value the type does not take finds nothing.
    std::int32_t integerKey = 0;
    long double floatKey = 0;
    std::string textKey;
    bool taken = true;
    switch (kind) {
    case KeyKind::Integer:
        // Text and QVariant values are converted to the field's type; a variant that is not an
        // integer throws a ConversionError instead of finding nothing.
        if (const auto* value = std::get_if<std::int32_t>(&first)) {
            integerKey = *value;
        } else if (const auto* text = std::get_if<QString>(&first)) {
            integerKey = rtl::textToInt32(*text);
        } else if (const auto* variant = std::get_if<QVariant>(&first)) {
            bool ok = false;
            integerKey = variant->toInt(&ok);
            if (!ok)
                throw rtl::ConversionError(
                    QStringLiteral("Значення «%1» не є цілим числом").arg(variant->toString()));
        } else {
            taken = false;
        }
        break;
    case KeyKind::Float:
    case KeyKind::Date:
        if (const auto* value = std::get_if<std::int32_t>(&first)) {
            floatKey = *value;
        } else if (const auto* number = std::get_if<long double>(&first)) {
            floatKey = *number;
        } else if (const auto* currency = std::get_if<TCurrencyKey>(&first)) {
            // A currency key is divided back by kCurrencyScale into a plain number before it is
            // compared.
            floatKey = static_cast<long double>(currency->value) / rtl::kCurrencyScale;
        } else if (const auto* text = std::get_if<QString>(&first)) {
            floatKey = kind == KeyKind::Float ? rtl::textToFloat(*text, FSettings)
                                              : rtl::textToDate(*text, FSettings);
        } else if (const auto* variant = std::get_if<QVariant>(&first)) {
            bool ok = false;
            floatKey = variant->toDouble(&ok);
            if (!ok)
                throw rtl::ConversionError(
                    QStringLiteral("Значення «%1» не є числом").arg(variant->toString()));
        } else {
            taken = false;
        }
        break;
    case KeyKind::Text:
        if (const auto* character = std::get_if<QChar>(&first))
            textKey = cellBytes(QString(*character));
        else if (const auto* text = std::get_if<QString>(&first))
            textKey = cellBytes(*text);
        else if (const auto* variant = std::get_if<QVariant>(&first))
            textKey = cellBytes(variant->toString());
        else if (const auto* value = std::get_if<std::int32_t>(&first))
            textKey = std::to_string(*value);
        else if (const auto* number = std::get_if<long double>(&first))
            textKey = cellBytes(rtl::floatToGeneralText(static_cast<double>(*number), FSettings));
        else if (const auto* currency = std::get_if<TCurrencyKey>(&first))
            textKey = cellBytes(rtl::currencyToText(currency->value, FSettings));
        // Cut to 255 bytes because the cached text keys were cut to the same length, so a longer
        // search text still matches them.
        textKey.resize(std::min(textKey.size(), kShortStringLength));
        break;
    }
    if (!taken)
        return false;

    // The cached key at a position against the search key.
    const auto compareAt = [&](int position) {
        // Reads the cached key at each position, so it relies on the sort having cached a key for
        // every row.
        const TVariant& value = farr[static_cast<std::size_t>(position)].Value;
        switch (kind) {
        case KeyKind::Integer:
            return value.AsInteger() < integerKey ? -1 : value.AsInteger() > integerKey ? 1 : 0;
        case KeyKind::Float:
        case KeyKind::Date: {
            const long double key = value.AsFloat();
            return key < floatKey ? -1 : key > floatKey ? 1 : 0;
        }
        case KeyKind::Text: {
            const int order = value.Text().compare(textKey);
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        }
        return 0;
    };
    // low and high bracket the search. It stops on a match or when one slot is left. With keys
    // {1,3,3,5,7}, searching 4 goes middle 2 (3<4, low = 2) then middle 3 (5>4, high = 3) and
    // stops. Position 3 does not match, so the result is false.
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
    // Steps back over equal keys so that the first record with the key becomes current. Searching
    // 3 in {1,3,3,5,7} finds position 2 and ends at 1.
    while (middle > 0 && compareAt(middle - 1) == 0)
        --middle;
    FCurRec = middle;
    // FCurRec counts in index order. On a closed table it is set without a cursor move.
    if (Active())
        CursorMoved();
    return true;
}

bool TTextTable::Locate(QStringView KeyFields, const QVariant& KeyValues,
                        db::TLocateOptions Options) {
    // Only loPartialKey is read from Options. A partial match upper-cases the field text and
    // compares prefixes. A whole match compares the field text unchanged with the upper-cased key,
    // so only text already in upper case can match.
    const QString key = KeyValues.toString().toUpper();
    const int remembered = RecNo();
    // The scan starts from the first record before controls are disabled. A match leaves that
    // record current.
    First();
    const db::TControlsDisabled controlsOff(*this);
    const db::TField& field = FieldByName(KeyFields);
    const bool partial = (Options & db::loPartialKey) != 0;
    while (!Eof()) {
        const QString text = field.AsString();
        if (partial ? text.toUpper().startsWith(key) : text == key)
            return true;
        Next();
    }
    // When nothing matches, the record that was current before is restored.
    SetRecNo(remembered);
    return false;
}

// --- The index as data ---

void TTextTable::SetDataIndex(int I, const TVar& value) {
    farr.at(static_cast<std::size_t>(I)) = value;
    // A replaced entry may no longer fit the cached order, so keys are prepared again on the next
    // use.
    InvalidateOrder();
}

QString TTextTable::IndexValue() {
    // The text is the index name, the sort field number, and then for each position its row index
    // and its key. For an integer field with two rows, an example is
    // "AGE\r\n2\r\n1\r\n30\r\n0\r\n45". Boolean fields write the row index only.
    QStringList lines{findexname, QString::number(FSortIndx)};
    if (FSortIndx >= 0 && FSortIndx < FFILDCOUNT) {
        const db::TFieldType type = FFILDS[static_cast<std::size_t>(FSortIndx)]->DataType();
        const int count = std::min(GetRecordCount(), kIndexEntries);
        for (int position = 0; position < count; ++position) {
            const TVar& entry = farr[static_cast<std::size_t>(position)];
            lines.append(QString::number(entry.Indx));
            switch (type) {
            case db::TFieldType::ftBoolean:
                break;
            case db::TFieldType::ftInteger:
                lines.append(QString::number(entry.Value.AsInteger()));
                break;
            case db::TFieldType::ftFloat:
            case db::TFieldType::ftDateTime:
                lines.append(rtl::floatToGeneralText(entry.Value.AsFloat(), FSettings));
                break;
            default:
                lines.append(cellText(entry.Value.Text()));
                break;
            }
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TTextTable::SetIndexValue(const QString& value) {
    PrepareReorder();
    // Both CRLF and LF line ends are taken. A line that is missing reads as empty.
    QStringList lines = value.split(u'\n');
    for (QString& line : lines)
        line.remove(u'\r');
    const auto line = [&](qsizetype index) {
        return index < lines.size() ? lines[index] : QString();
    };
    const QString indexName = line(0);
    const int sortField = rtl::textToInt32(line(1));
    // -1 means no index field and is accepted; then no entries are read and only the name and the
    // field change.
    if (sortField < -1 || sortField >= FFILDCOUNT)
        DatabaseError(
            QStringLiteral("У таблиці %1 немає поля номер %2").arg(Name()).arg(sortField));

    // Read whole before anything changes, so that a bad text leaves the order as it was.
    std::vector<TVar> entries;
    if (sortField >= 0) {
        const db::TFieldType type = FFILDS[static_cast<std::size_t>(sortField)]->DataType();
        const int count = std::min(GetRecordCount(), kIndexEntries);
        for (int position = 0; position < count; ++position) {
            // Each entry starts as a copy of the entry already at that position, so Col and
            // anything not set below keep what that slot held.
            TVar entry = farr[static_cast<std::size_t>(position)];
            entry.Indx = rtl::textToInt32(line(2 + 2 * position));
            // Each row index must name an existing row.
            if (entry.Indx < 0 || entry.Indx >= FData.RowCount())
                DatabaseError(QStringLiteral("Порядок записів таблиці %1 називає рядок %2, якого в "
                                             "ній немає")
                                  .arg(Name())
                                  .arg(entry.Indx));
            const QString key = line(3 + 2 * position);
            switch (type) {
            case db::TFieldType::ftBoolean:
                break;
            case db::TFieldType::ftInteger:
                entry.Value.SetAsInteger(rtl::textToInt32(key));
                break;
            case db::TFieldType::ftFloat:
            case db::TFieldType::ftDateTime:
                // A float or date key that does not parse becomes 0 instead of refusing the text.
                // Only the decimal separator is used to read it.
                entry.Value.SetAsFloat(static_cast<float>(
                    rtl::tryTextToFloat(key, FSettings.decimalSeparator).value_or(0.0)));
                break;
            default:
                // Text keys are turned back into cell bytes and cut like cached keys.
                entry.Value.SetText(cut(cellBytes(key)));
                break;
            }
            entries.push_back(std::move(entry));
        }
    }
    findexname = indexName;
    FSortIndx = sortField;
    // The parsed entries replace the first count slots; slots after them keep their entries.
    std::move(entries.begin(), entries.end(), farr.begin());
    InvalidateOrder();
    ShowReorderedRecords();
}

} // namespace txt
