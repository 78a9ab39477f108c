// The desktop database table as a dataset: its records, cursor and bookmarks over the rows it
// shows, field values, searching, and what views read. Reading the rows and the master/detail
// link are in table.cpp.

#include "db/table.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"

#include <cstring>

namespace db {
// --- Records and the cursor ---

std::unique_ptr<char[]> TTable::AllocRecordBuffer() {
    // Each record buffer holds 5 bytes: the int32 row id, then one flag byte at kFlagOffset.
    return std::make_unique<char[]>(kBufferSize);
}

std::int32_t TTable::RowIdIn(TConstRecordBuffer buffer) const {
    std::int32_t rowId = 0;
    // memcpy instead of a pointer cast, because the char buffer has no int32 alignment.
    std::memcpy(&rowId, buffer, sizeof rowId);
    return rowId;
}

std::string_view TTable::Cell(int rowIndex, int column) const {
    // rowIndex is 0-based, one less than the row id; there is no bounds check, so callers check
    // first.
    return FCells[static_cast<std::size_t>(rowIndex) * FColumns.size() +
                  static_cast<std::size_t>(column)];
}

int TTable::PositionOfRowId(std::int32_t rowId) const {
    // Row ids start at 1; 0, which InternalInitRecord leaves, and ids past the rows read both give
    // -1.
    if (rowId < 1 || rowId > FRowCount)
        return -1;
    return FPositionOfRow[static_cast<std::size_t>(rowId - 1)];
}

TGetResult TTable::GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) {
    const int count = static_cast<int>(FView.size());
    switch (getMode) {
    case TGetMode::gmNext:
        // FCursor runs from -1 (before the first) to count (after the last). Next from the last
        // shown row is end of file, and so is Next on an empty view, where count - 1 is -1.
        if (FCursor >= count - 1)
            return TGetResult::grEOF;
        ++FCursor;
        break;
    case TGetMode::gmPrior:
        // Prior from the first row or from before it is BOF; from after the last it steps to count
        // - 1, so with 3 rows a cursor at 3 moves to 2.
        if (FCursor <= 0)
            return TGetResult::grBOF;
        --FCursor;
        break;
    case TGetMode::gmCurrent:
        if (FCursor < 0 || FCursor >= count) {
            if (doCheck)
                DatabaseError(
                    QStringLiteral("No Records: у таблиці %1 немає поточного запису").arg(Name()));
            return TGetResult::grError;
        }
        break;
    }
    // The buffer holds the row id, not the data: for a view [4, 9], position 0 gives id 5.
    const std::int32_t rowId = FView[static_cast<std::size_t>(FCursor)] + 1;
    std::memcpy(buffer, &rowId, sizeof rowId);
    buffer[kFlagOffset] = static_cast<char>(TBookmarkFlag::bfCurrent);
    return TGetResult::grOK;
}

void TTable::GetBookmarkData(TConstRecordBuffer buffer, std::byte* data) const {
    std::memcpy(data, buffer, sizeof(std::int32_t));
}

TBookmarkFlag TTable::GetBookmarkFlag(TConstRecordBuffer buffer) const {
    return static_cast<TBookmarkFlag>(buffer[kFlagOffset]);
}

void TTable::SetBookmarkData(TRecordBuffer buffer, const std::byte* data) {
    std::memcpy(buffer, data, sizeof(std::int32_t));
}

void TTable::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) {
    buffer[kFlagOffset] = static_cast<char>(value);
}

void TTable::InternalInitRecord(TRecordBuffer buffer) {
    std::memset(buffer, 0, kBufferSize);
}

void TTable::InternalGotoBookmark(const std::byte* bookmark) {
    std::int32_t rowId = 0;
    std::memcpy(&rowId, bookmark, sizeof rowId);
    const int position = PositionOfRowId(rowId);
    // A bookmark to a row not shown now, for example one the master filters out, leaves the cursor
    // where it is.
    if (position >= 0)
        FCursor = position;
}

void TTable::InternalSetToRecord(TRecordBuffer buffer) {
    // A record buffer begins with the row id, which is exactly the bookmark.
    InternalGotoBookmark(reinterpret_cast<const std::byte*>(buffer));
}

void TTable::InternalPost() {
    DatabaseError(QStringLiteral("Таблицю «%1» відкрито лише для читання").arg(FTableName));
}

void TTable::InternalDelete() {
    // Deleting fails with the same read-only error as posting.
    InternalPost();
}

bool TTable::GetFieldData(TField& field, TValueBuffer& buffer) {
    const TRecordBuffer active = ActiveBuffer();
    const int column = field.FieldNo() - 1;
    // No active buffer, or a FieldNo that names no column, reads as no data.
    if (active == nullptr || column < 0 || column >= static_cast<int>(FColumns.size()))
        return false;
    const std::int32_t rowId = RowIdIn(active);
    if (rowId < 1 || rowId > FRowCount)
        return false;
    const std::string_view text = Cell(rowId - 1, column);
    // The buffer grows but never shrinks; it must hold the text plus a terminating zero.
    if (buffer.size() < text.size() + 1)
        buffer.resize(text.size() + 1);
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\0';
    // An empty cell, which is how NULL is stored, returns false, so the field reads as null, while
    // the buffer holds an empty string.
    return !text.empty();
}

void TTable::SetFieldData(TField& field, const TValueBuffer&) {
    DatabaseError(QStringLiteral("Таблицю «%1» відкрито лише для читання: поле «%2» змінити не "
                                 "можна")
                      .arg(FTableName, field.FieldName()));
}

int TTable::GetRecNo() const {
    const int row = ActiveRow();
    // ActiveRow is 0-based; record numbers are 1-based, with 0 for no record.
    return row >= 0 ? row + 1 : 0;
}

void TTable::SetRecNoImpl(int value) {
    // Numbers outside 1..shown rows are ignored without an error.
    if (value < 1 || value > static_cast<int>(FView.size()))
        return;
    CheckBrowseMode();
    FCursor = value - 1;
    CursorMoved();
}

bool TTable::Locate(QStringView keyFields, const QVariant& keyValues, TLocateOptions options) {
    // The whole of keyFields is passed as one field name, and the key value is compared as text.
    const TField& field = FieldByName(keyFields);
    CheckBrowseMode();
    const int column = field.FieldNo() - 1;
    const QString key = keyValues.toString();
    const Qt::CaseSensitivity sensitivity =
        (options & loCaseInsensitive) != 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Only shown rows are searched, from the first, each cell decoded from code page 1251; the
    // first match becomes current. With loPartialKey the key is a prefix: "Ab" finds "Abc".
    for (std::size_t position = 0; position < FView.size(); ++position) {
        const std::string_view bytes = Cell(FView[position], column);
        const QString text = rtl::fromCp1251(std::span<const char>(bytes.data(), bytes.size()));
        const bool matches = (options & loPartialKey) != 0 ? text.startsWith(key, sensitivity)
                                                           : text.compare(key, sensitivity) == 0;
        if (matches) {
            FCursor = static_cast<int>(position);
            CursorMoved();
            return true;
        }
    }
    // When nothing matches, the cursor does not move.
    return false;
}

// --- What views read ---

QString TTable::VisibleCellText(int row, const TField& field) const {
    const int column = field.FieldNo() - 1;
    if (row < 0 || row >= static_cast<int>(FView.size()) || column < 0 ||
        column >= static_cast<int>(FColumns.size()))
        return {};
    const std::string_view bytes = Cell(FView[static_cast<std::size_t>(row)], column);
    return rtl::fromCp1251(std::span<const char>(bytes.data(), bytes.size()));
}

TRecordId TTable::VisibleRecordId(int row) const {
    if (row < 0 || row >= static_cast<int>(FView.size()))
        return 0;
    // A record id is the 1-based row id; 0 means no row.
    return FView[static_cast<std::size_t>(row)] + 1;
}

int TTable::VisibleRowOfRecordId(TRecordId id) const {
    if (id < 1 || id > FRowCount)
        return -1;
    return PositionOfRowId(static_cast<std::int32_t>(id));
}

int TTable::VisibleRowOfBuffer(TConstRecordBuffer buffer) const {
    // Only buffers flagged bfCurrent, as GetRecord fills them, map to a shown row.
    if (GetBookmarkFlag(buffer) != TBookmarkFlag::bfCurrent)
        return -1;
    return PositionOfRowId(RowIdIn(buffer));
}

int TTable::VisibleRowAtCursor() const {
    return FCursor >= 0 && FCursor < static_cast<int>(FView.size()) ? FCursor : -1;
}

} // namespace db
