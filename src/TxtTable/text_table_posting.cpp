// Posting and deleting text table records: the texts a post stores, the key it stores for the
// index field, and the record's place in the order.

#include "TxtTable/table_key.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"

namespace txt {

void TTextTable::RefusePost(const QString& problem) const {
    throw rtl::DatabaseError(
        QStringLiteral("Запис таблиці %1 не збережено: %2").arg(Name(), problem));
}

void TTextTable::InternalPost() {
    if (AutoCalcFields() && OnCalcFields)
        OnCalcFields(*this);
    const bool inserting = State() == db::TDataSetState::dsInsert;
    const int columns = static_cast<int>(FFldOffs.size());
    const int rowCount = FData.RowCount();
    if (inserting && rowCount >= kMaxTableRecords)
        RefusePost(QStringLiteral("таблиця вміщує щонайбільше %1 записів").arg(kMaxTableRecords));
    if (!inserting && (FCurRec < 0 || FCurRec >= rowCount))
        NoCurrentRecord();

    std::vector<std::string> keptTexts;
    const std::vector<std::string_view> texts = TextsToStore(inserting, keptTexts);
    // While records are hidden the count follows the record: shown before the post, and after.
    const bool counting = FFiltered || ranges;
    bool wasVisible = false;
    if (counting) {
        refreshCount();
        wasVisible = !inserting && visibleAt(FCurRec);
    }

    // Everything that can refuse the post happens before anything changes.
    const bool keyed = FSortIndx >= 0 && FSortIndx < columns;
    TVar newKey;
    bool othersSorted = false;
    if (keyed) {
        newKey = KeyToPost(texts[static_cast<std::size_t>(FSortIndx)]);
        othersSorted = PrepareKeys(FSortIndx, inserting ? -1 : FCurRec);
    }

    if (inserting) {
        ++FLastBookmark;
        FCurRec = rowCount;
        TVar& entry = farr[static_cast<std::size_t>(FCurRec)];
        entry.Indx = FCurRec;
        entry.Col = FSortIndx;
        FData.InsertRow(rowCount, QString(), FLastBookmark);
    }
    const int row = farr[static_cast<std::size_t>(FCurRec)].Indx;
    for (int col = 0; col < columns; ++col)
        FData.SetCellBytes(col, row, texts[static_cast<std::size_t>(col)]);

    if (keyed)
        KeepOrder(std::move(newKey), othersSorted, inserting);
    else
        InvalidateOrder();

    queryChanged();
    if (counting) {
        prepareRange();
        fReccount += (visibleAt(FCurRec) ? 1 : 0) - (wasVisible ? 1 : 0);
        stampCount();
    }
}

std::vector<std::string_view> TTextTable::TextsToStore(bool inserting,
                                                       std::vector<std::string>& keptTexts) const {
    // The cells as they will be stored: empty ones take their type's default. A cell longer than
    // its field (put there by other means than posting) reached the buffer cut; unless the field
    // was changed it keeps its whole text.
    const db::TRecordBuffer active = ActiveBuffer();
    const std::size_t columns = FFldOffs.size();
    std::vector<std::string_view> texts(columns);
    // Kept texts are copied: storing the cells may move the grid's text.
    keptTexts.assign(columns, std::string());
    const int editedRow = inserting ? -1 : farr[static_cast<std::size_t>(FCurRec)].Indx;
    for (std::size_t col = 0; col < columns; ++col) {
        std::string_view text = BufferText(active, static_cast<int>(col));
        if (editedRow >= 0) {
            const std::string_view stored = FData.CellBytes(static_cast<int>(col), editedRow);
            if (stored.size() > text.size() && stored.substr(0, text.size()) == text &&
                text.size() == static_cast<std::size_t>(FFldWidths[col] - 1))
                text = keptTexts[col] = std::string(stored);
        }
        if (text.empty() && !FFilIfEmpty) {
            switch (db::valueKindOf(FFILDS.at(col)->DataType())) {
            case db::ValueKind::Date:
                text = "1";
                break;
            case db::ValueKind::Integer:
            case db::ValueKind::Float:
            case db::ValueKind::Boolean:
                text = "0";
                break;
            case db::ValueKind::Text:
                break;
            }
        }
        texts[col] = text;
    }
    return texts;
}

TVar TTextTable::KeyToPost(std::string_view text) const {
    TVar key;
    try {
        CacheKey(key, FSortIndx, text);
    } catch (const rtl::ConversionError& error) {
        RefusePost(QStringLiteral("поле %1: %2").arg(FFldNames[FSortIndx], error.message()));
    }
    return key;
}

void TTextTable::KeepOrder(TVar&& newKey, bool othersSorted, bool inserting) {
    const int rowCount = FData.RowCount();
    TVar& entry = farr[static_cast<std::size_t>(FCurRec)];
    const KeyKind kind = KeyKindOf(FSortIndx);
    const bool unchanged =
        !inserting && HasKey(entry, FSortIndx) && compareKeys(kind, entry.Value, newKey.Value) == 0;
    if (unchanged) {
        // The record stays; the order is known sorted only if it still fits between its
        // neighbours.
        const bool fitsBefore =
            FCurRec == 0 ||
            compareKeys(kind, farr[static_cast<std::size_t>(FCurRec - 1)].Value, entry.Value) <= 0;
        const bool fitsAfter =
            FCurRec == rowCount - 1 ||
            compareKeys(kind, entry.Value, farr[static_cast<std::size_t>(FCurRec + 1)].Value) <= 0;
        othersSorted = othersSorted && fitsBefore && fitsAfter;
    } else {
        entry.Col = FSortIndx;
        entry.Value = std::move(newKey.Value);
        const int target = PlacementPosition(FCurRec, othersSorted);
        MoveEntry(FCurRec, target);
        FCurRec = target;
    }
    FKeysField = FSortIndx;
    FKeysSorted = othersSorted;
}

void TTextTable::InternalDelete() {
    const int rowCount = FData.RowCount();
    if (FCurRec < 0 || FCurRec >= rowCount)
        NoCurrentRecord();
    const bool counting = FFiltered || ranges;
    bool wasVisible = false;
    if (counting) {
        refreshCount();
        wasVisible = visibleAt(FCurRec);
    }
    const int row = farr[static_cast<std::size_t>(FCurRec)].Indx;
    FData.DeleteRow(row);
    for (int position = 0; position < rowCount; ++position)
        if (farr[static_cast<std::size_t>(position)].Indx >= row)
            --farr[static_cast<std::size_t>(position)].Indx;
    MoveEntry(FCurRec, rowCount - 1);
    if (FCurRec >= FData.RowCount())
        --FCurRec;
    // The count and the range's stops follow the records, as applying the range again would;
    // the cursor stays on the record that followed.
    queryChanged();
    if (counting) {
        prepareRange();
        fReccount -= wasVisible ? 1 : 0;
        stampCount();
    }
    // The framework's resynchronisation that follows shows the record after the deleted one
    // (the one before when the last was deleted).
}

} // namespace txt
