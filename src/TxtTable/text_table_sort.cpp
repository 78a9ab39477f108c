// Ordering a text table: index field lists, sorting by one field or by a composite key of up to
// five, reversing, and keeping the cursor on its record while the order changes.

#include "TxtTable/name_lists.h"
#include "TxtTable/table_key.h"
#include "TxtTable/text_table.h"

#include <QStringList>
#include <algorithm>
#include <type_traits>

namespace txt {

namespace {

constexpr std::size_t kCompositeFields = 5;

// The recursive partition sort shared by every ordering: middle element as pivot (its value, not
// its place), not stable. It permutes indexes into keys; the caller applies the permutation.
// Records with equal keys must come out in the order the register program shows them, which is
// the order this sort leaves them in and one that no library sort promises: so it stays.
template <class Key>
void partitionSort(std::vector<int>& order, const std::vector<Key>& keys, int left, int right) {
    while (left < right) {
        int i = left;
        int j = right;
        const Key pivot =
            keys[static_cast<std::size_t>(order[static_cast<std::size_t>((left + right) / 2)])];
        const auto key = [&](int at) -> const Key& {
            return keys[static_cast<std::size_t>(order[static_cast<std::size_t>(at)])];
        };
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
    std::vector<int> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (!keys.empty())
        partitionSort(order, keys, 0, static_cast<int>(keys.size()) - 1);
    return order;
}

QString upperAsciiTrimmed(const QString& text) {
    QString result = trimControls(text);
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return result;
}

// "31.12.2024" -> "2024-12-31": characters 7..10, 4..5 and 1..2. Fixed places, not the locale's
// date format, on purpose: a composite key orders the texts as stored, and the tables store dates
// as dd.mm.yyyy (the register's form); a date written otherwise orders by those places as well.
std::string isoOrderedDate(std::string_view text) {
    const auto copy = [&](std::size_t from, std::size_t count) {
        return from < text.size() ? std::string(text.substr(from, count)) : std::string();
    };
    return copy(6, 4) + "-" + copy(3, 2) + "-" + copy(0, 2);
}

} // namespace

void TTextTable::PrepareReorder() {
    if (!Active())
        return;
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
    for (int position = 0; position <= rowCount && position < kIndexEntries; ++position) {
        farr[static_cast<std::size_t>(position)].Indx = position;
        farr[static_cast<std::size_t>(position)].Col = -1;
    }
    if (!name.isEmpty()) {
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

template <class KeyOf>
void TTextTable::NumberSort(int field, KeyOf keyOf) {
    std::vector<std::invoke_result_t<KeyOf, const TVariant&>> keys(
        static_cast<std::size_t>(FData.RowCount()));
    for (std::size_t position = 0; position < keys.size(); ++position) {
        TVar& entry = farr[position];
        if (!HasKey(entry, field)) {
            try {
                CacheKey(entry, field, CellAt(field, static_cast<int>(position)));
            } catch (const rtl::ConversionError& error) {
                throw rtl::ConversionError(KeyFailure(field, static_cast<int>(position), error));
            }
        }
        keys[position] = keyOf(entry.Value);
    }
    ApplyPermutation(sortedOrder(keys));
}

void TTextTable::sort(int SortIdx) {
    if (SortIdx < 0 || SortIdx >= FFILDCOUNT)
        DatabaseError(QStringLiteral("У таблиці %1 немає поля номер %2").arg(Name()).arg(SortIdx));
    PrepareReorder();
    FSortIndx = SortIdx;
    InvalidateOrder();
    const int rowCount = FData.RowCount();
    if (rowCount == 0)
        return;
    const std::string current = CurrentFieldZeroText();
    const KeyKind kind = KeyKindOf(SortIdx);
    if (rowCount == 1) {
        // A lone row's key is computed without the cache mark; empty numbers do not convert.
        convertCellKey(farr[0].Value, kind, CellAt(SortIdx, 0), EmptyNumber::Convert, FSettings);
    } else if (Active()) {
        switch (kind) {
        case KeyKind::Integer:
            NumberSort(SortIdx, [](const TVariant& key) { return key.AsInteger(); });
            break;
        case KeyKind::Float:
            NumberSort(SortIdx, [](const TVariant& key) { return floatSortValue(key.AsFloat()); });
            break;
        case KeyKind::Date:
            NumberSort(SortIdx, [](const TVariant& key) { return key.AsDate(); });
            break;
        case KeyKind::Text:
            CompositeSort();
            break;
        }
    }
    if (!current.empty() && RepositionOnFirstField(current))
        return;
    ShowReorderedRecords();
}

void TTextTable::CompositeSort() {
    std::vector<int> fields;
    if (upperAsciiTrimmed(findexname).isEmpty()) {
        // Sorting a text field without an index list: that field alone.
        if (FSortIndx >= 0)
            fields.push_back(FSortIndx);
    } else {
        for (const QString& name : fieldListNames(findexname)) {
            // Names that match no field are passed over; at most five fields count.
            for (int field = 0; field < FFldNames.size() && field < FFILDCOUNT; ++field) {
                if (FFldNames[field].compare(name, Qt::CaseInsensitive) == 0) {
                    if (fields.size() < kCompositeFields)
                        fields.push_back(field);
                    break;
                }
            }
        }
    }
    FSortIndx = fields.empty() ? -1 : fields.front();
    InvalidateOrder();
    const int rowCount = FData.RowCount();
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
    if (entry.Col != first || entry.Value.TType != TVarType::tSTRING) {
        convertCellKey(entry.Value, KeyKind::Text, CellAt(first, position), EmptyNumber::Zero,
                       FSettings);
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
        texts.push_back(field < FFldTypes.size() && FFldTypes[field] == u'D' ? isoOrderedDate(cell)
                                                                             : std::string(cell));
        switch (db::valueKindOf(FFILDS[static_cast<std::size_t>(field)]->DataType())) {
        case db::ValueKind::Integer:
            items.push_back({7, false});
            break;
        case db::ValueKind::Float:
            items.push_back({12, false});
            break;
        case db::ValueKind::Date:
            items.push_back({8, false});
            break;
        case db::ValueKind::Boolean:
            // A Boolean field adds no item: the next item takes its text.
            break;
        case db::ValueKind::Text:
            items.push_back({15, true});
            break;
        }
    }
    std::string key;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& text = texts[i];
        const std::size_t padding = text.size() < items[i].width ? items[i].width - text.size() : 0;
        if (!items[i].leftAligned)
            key.append(padding, ' ');
        key += text;
        if (items[i].leftAligned)
            key.append(padding, ' ');
    }
    if (key.size() > TShortString::kMaxLength)
        key.resize(TShortString::kMaxLength);
    return key;
}

void TTextTable::ApplyPermutation(const std::vector<int>& permutation) {
    std::vector<TVar> ordered;
    ordered.reserve(permutation.size());
    for (const int from : permutation)
        ordered.push_back(std::move(farr[static_cast<std::size_t>(from)]));
    std::move(ordered.begin(), ordered.end(), farr.begin());
}

void TTextTable::revers() {
    PrepareReorder();
    const std::string current = CurrentFieldZeroText();
    const int rowCount = FData.RowCount();
    if (rowCount > 1)
        std::reverse(farr.begin(), farr.begin() + rowCount);
    FKeysSorted = false;
    if (!RepositionOnFirstField(current))
        ShowReorderedRecords();
}

std::string TTextTable::CurrentFieldZeroText() const {
    if (!Active() || FFldOffs.empty())
        return {};
    const db::TRecordBuffer active = ActiveBuffer();
    return active != nullptr ? std::string(BufferText(active, 0)) : std::string();
}

bool TTextTable::RepositionOnFirstField(std::string_view text) {
    if (!Active())
        return false;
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

} // namespace txt
