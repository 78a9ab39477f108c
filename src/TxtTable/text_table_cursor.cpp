// The text table as a dataset: fetching records into the framework's buffers, field values,
// bookmarks, record numbers and what views read. Posting and deleting are in
// text_table_posting.cpp.

#include "TxtTable/cell_bytes.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace txt {

std::unique_ptr<char[]> TTextTable::AllocRecordBuffer() {
    return std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(FRecBufSize));
}

std::string_view TTextTable::BufferText(db::TRecordBuffer buffer, int field) const {
    const char* text = buffer + FFldOffs[static_cast<std::size_t>(field)];
    return {text,
            strnlen(text, static_cast<std::size_t>(FFldWidths[static_cast<std::size_t>(field)]))};
}

int TTextTable::FieldIndexOf(const db::TField& field) const {
    const int index = field.FieldNo() - 1;
    return index >= 0 && index < static_cast<int>(FFldOffs.size()) ? index : -1;
}

std::string_view TTextTable::CellAt(int field, int position) const {
    return FData.CellBytes(field, farr.at(static_cast<std::size_t>(position)).Indx);
}

db::TGetResult TTextTable::GetRecord(db::TRecordBuffer Buffer, db::TGetMode GetMode, bool DoCheck) {
    const int rowCount = FData.RowCount();
    if (ranges)
        prepareRange();
    // Refetching the current record follows a resynchronisation, which may come after the order
    // changed: views check it before they next read.
    if (GetMode == db::TGetMode::gmCurrent)
        visible_.checkOrder = true;
    // An emptied table shows an empty record; a record being edited or inserted is kept.
    if (GetRecordCount() == 0 && !Editing())
        if (db::TRecordBuffer active = ActiveBuffer())
            InternalInitRecord(active);
    db::TGetMode mode = GetMode;
    for (;;) {
        db::TGetResult result = db::TGetResult::grOK;
        switch (mode) {
        case db::TGetMode::gmNext:
            if (FCurRec >= rowCount - 1 || ForwardStop(FCurRec + 1))
                result = db::TGetResult::grEOF;
            else
                ++FCurRec;
            break;
        case db::TGetMode::gmPrior:
            if (FCurRec <= 0 || BackStop(FCurRec - 1))
                result = db::TGetResult::grBOF;
            else
                --FCurRec;
            break;
        case db::TGetMode::gmCurrent:
            if (FCurRec < 0 || FCurRec >= rowCount)
                result = db::TGetResult::grError;
            break;
        }
        if (result != db::TGetResult::grOK) {
            if (result == db::TGetResult::grError && DoCheck)
                NoCurrentRecord();
            return result;
        }
        if (RecordAccepted() && InRange(FCurRec))
            break;
        // Moving on in the same direction; a current record that is not accepted gives way to
        // the next accepted one.
        if (mode == db::TGetMode::gmCurrent)
            mode = db::TGetMode::gmNext;
    }

    const int row = farr[static_cast<std::size_t>(FCurRec)].Indx;
    for (int col = 0; col < static_cast<int>(FFldOffs.size()); ++col) {
        const std::string_view text = FData.CellBytes(col, row);
        // A cell that came in by other means than posting is shown as far as its field holds.
        const std::size_t length = std::min(
            text.size(), static_cast<std::size_t>(FFldWidths[static_cast<std::size_t>(col)] - 1));
        char* slot = Buffer + FFldOffs[static_cast<std::size_t>(col)];
        std::memcpy(slot, text.data(), length);
        slot[length] = '\0';
    }
    // The cells are those of the record at position FCurRec, but the bookmark is the object of
    // grid row FCurRec, which is not that record's row once the order differs from storage
    // order: this is right. The register program's bookmarks name positions, and
    // InternalGotoBookmark turns the object back into the same position; a record's own stable
    // id is VisibleRecordId.
    WriteRecordInfo(Buffer, {FData.RowObjects(FCurRec), db::TBookmarkFlag::bfCurrent});
    return db::TGetResult::grOK;
}

void TTextTable::NoCurrentRecord() const {
    DatabaseError(QStringLiteral("No Records: у таблиці %1 немає поточного запису").arg(Name()));
}

bool TTextTable::GetFieldData(db::TField& Field, db::TValueBuffer& Buffer) {
    const db::TRecordBuffer active = ActiveBuffer();
    const int index = FieldIndexOf(Field);
    if (active == nullptr || index < 0)
        return false;
    const std::string_view text = BufferText(active, index);
    if (Buffer.empty())
        Buffer.resize(static_cast<std::size_t>(FRecSize));
    // Room for the text and its zero, or for the "0" of an empty one.
    if (Buffer.size() < std::max<std::size_t>(text.size() + 1, 2))
        Buffer.resize(std::max<std::size_t>(text.size() + 1, 2));
    if (text.empty()) {
        Buffer[0] = '0';
        Buffer[1] = '\0';
        return false;
    }
    std::memcpy(Buffer.data(), text.data(), text.size());
    Buffer[text.size()] = '\0';
    return true;
}

void TTextTable::SetFieldData(db::TField& Field, const db::TValueBuffer& Buffer) {
    const db::TRecordBuffer active = ActiveBuffer();
    const int index = FieldIndexOf(Field);
    if (active == nullptr || index < 0 || !Editing())
        DatabaseError(QStringLiteral("Таблиця %1 не в режимі редагування: поле «%2» змінити не "
                                     "можна")
                          .arg(Name(), Field.FieldName()));
    const std::size_t length = strnlen(Buffer.data(), Buffer.size());
    const int room = FFldWidths[static_cast<std::size_t>(index)] - 1;
    if (length > static_cast<std::size_t>(room))
        DatabaseError(QStringLiteral("Поле %1 таблиці %2 вміщує щонайбільше %3 знаків, а текст "
                                     "має %4: скоротіть його")
                          .arg(Field.FieldName(), Name())
                          .arg(room)
                          .arg(length));
    char* slot = active + FFldOffs[static_cast<std::size_t>(index)];
    std::memcpy(slot, Buffer.data(), length);
    slot[length] = '\0';
    DataEvent(db::TDataEvent::deFieldChange, &Field);
}

TTextTable::RecordInfo TTextTable::ReadRecordInfo(db::TConstRecordBuffer buffer) const {
    const char* bytes = buffer + FRecInfoOfs;
    RecordInfo info;
    std::memcpy(&info.rowId, bytes + RecordInfo::kRowIdOffset, sizeof info.rowId);
    info.flag = static_cast<db::TBookmarkFlag>(bytes[RecordInfo::kFlagOffset]);
    return info;
}

void TTextTable::WriteRecordInfo(db::TRecordBuffer buffer, const RecordInfo& info) const {
    char* bytes = buffer + FRecInfoOfs;
    std::memcpy(bytes + RecordInfo::kRowIdOffset, &info.rowId, sizeof info.rowId);
    bytes[RecordInfo::kFlagOffset] = static_cast<char>(info.flag);
}

void TTextTable::GetBookmarkData(db::TConstRecordBuffer Buffer, std::byte* Data) const {
    const RecordInfo info = ReadRecordInfo(Buffer);
    std::memcpy(Data, &info.rowId, sizeof info.rowId);
}

db::TBookmarkFlag TTextTable::GetBookmarkFlag(db::TConstRecordBuffer Buffer) const {
    return ReadRecordInfo(Buffer).flag;
}

void TTextTable::SetBookmarkData(db::TRecordBuffer Buffer, const std::byte* Data) {
    RecordInfo info = ReadRecordInfo(Buffer);
    std::memcpy(&info.rowId, Data, sizeof info.rowId);
    WriteRecordInfo(Buffer, info);
}

void TTextTable::SetBookmarkFlag(db::TRecordBuffer Buffer, db::TBookmarkFlag Value) {
    RecordInfo info = ReadRecordInfo(Buffer);
    info.flag = Value;
    WriteRecordInfo(Buffer, info);
}

void TTextTable::InternalFirst() {
    refreshQuery();
    FCurRec = ranges ? ffirst : -1;
}

void TTextTable::InternalLast() {
    refreshQuery();
    FCurRec = ranges ? flast : FData.RowCount();
}

void TTextTable::InternalInitRecord(db::TRecordBuffer Buffer) {
    std::memset(Buffer, 0, static_cast<std::size_t>(FRecSize));
}

void TTextTable::InternalGotoBookmark(const std::byte* Bookmark) {
    std::int32_t rowId = 0;
    std::memcpy(&rowId, Bookmark, sizeof rowId);
    const int row = FData.IndexOfObject(rowId);
    if (row >= 0)
        FCurRec = row;
}

void TTextTable::InternalSetToRecord(db::TRecordBuffer Buffer) {
    const RecordInfo info = ReadRecordInfo(Buffer);
    InternalGotoBookmark(reinterpret_cast<const std::byte*>(&info.rowId));
}

int TTextTable::GetRecNo() const {
    // The position the cursor takes on the active record: a record being appended stands after
    // the last, one being inserted where the insert began.
    const int row = ActiveRow();
    return row >= 0 ? PositionOfVisibleRow(row) + 1 : 0;
}

void TTextTable::SetRecNoImpl(int Value) {
    if (Value < 0 || Value > FData.RowCount())
        return;
    // Moving ends an edit, as every move does, so the edit is never resynchronised away.
    CheckBrowseMode();
    FCurRec = Value - 1;
    CursorMoved();
}

int TTextTable::GetRecordCount() const {
    if (!FFiltered && !ranges)
        return FData.RowCount();
    // Records that came in by other means than posting are counted when next asked for.
    return countCurrent() ? fReccount : static_cast<int>(visibleRows().positions.size());
}

// --- Served to views ---

QString TTextTable::VisibleCellText(int row, const db::TField& field) const {
    const int index = FieldIndexOf(field);
    const int position = PositionOfVisibleRow(row);
    if (index < 0 || position < 0 || position >= FData.RowCount())
        return {};
    // As far as the field holds, as a fetch shows it.
    const std::string_view text = CellAt(index, position);
    return cellText(text.substr(
        0, std::min(text.size(),
                    static_cast<std::size_t>(FFldWidths[static_cast<std::size_t>(index)] - 1))));
}

db::TRecordId TTextTable::VisibleRecordId(int row) const {
    const int position = PositionOfVisibleRow(row);
    if (position < 0 || position >= FData.RowCount())
        return 0;
    return FData.RowObjects(farr[static_cast<std::size_t>(position)].Indx);
}

int TTextTable::VisibleRowOfRecordId(db::TRecordId id) const {
    if (id <= 0 || id > std::numeric_limits<TObject>::max())
        return -1;
    const int row = FData.IndexOfObject(static_cast<TObject>(id));
    if (row < 0)
        return -1;
    for (int position = 0; position < FData.RowCount(); ++position)
        if (farr[static_cast<std::size_t>(position)].Indx == row)
            return VisibleRowOfPosition(position);
    return -1;
}

int TTextTable::VisibleRowOfBuffer(db::TConstRecordBuffer buffer) const {
    // A fetched record's bookmark names the grid row whose number is its position.
    const RecordInfo info = ReadRecordInfo(buffer);
    if (info.flag != db::TBookmarkFlag::bfCurrent)
        return -1;
    const int position = FData.IndexOfObject(info.rowId);
    return position >= 0 ? VisibleRowOfPosition(position) : -1;
}

int TTextTable::VisibleRowAtCursor() const {
    return FCurRec >= 0 && FCurRec < FData.RowCount() ? VisibleRowOfPosition(FCurRec) : -1;
}

} // namespace txt
