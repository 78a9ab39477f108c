// The dataset framework's cursor: opening and closing, the active record and its buffers,
// navigation and bookmarks. Editing, fields, telling data sources and what views read each have
// a file of their own.

#include "db/dataset.h"

#include "db/data_source.h"
#include "rtl/errors.h"

#include <algorithm>

namespace db {

TDataSet::TDataSet(QString name)
    : FName(std::move(name))
    , FFields(*this) {}

TDataSet::~TDataSet() {
    // Iterates a copy, because each SetDataSet(nullptr) calls DetachDataSource on this dataset.
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        source->SetDataSet(nullptr);
}

void TDataSet::DatabaseError(const QString& message) const {
    throw rtl::DatabaseError(message);
}

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(QStringLiteral("Таблиця %1 закрита: дія неможлива").arg(FName));
}

// --- Opening and closing ---

void TDataSet::SetActive(bool value) {
    // Opening an open dataset or closing a closed one does nothing.
    if (value == Active())
        return;
    if (value) {
        OpenCursor();
        // Browse state is set before FillFromFirst fetches, so the fetch runs on an active
        // dataset.
        SetState(TDataSetState::dsBrowse);
        FillFromFirst();
        // FBOF is forced true, since the cursor is at the first record even when one was fetched.
        FBOF = true;
        DataEvent(TDataEvent::deDataSetChange);
    } else {
        // Pending edits are dropped with the records.
        SetState(TDataSetState::dsInactive);
        CloseCursor();
    }
}

void TDataSet::OpenCursor() {
    try {
        InternalOpen();
        AllocateBuffers();
    } catch (...) {
        FreeBuffers();
        throw;
    }
}

void TDataSet::CloseCursor() {
    FreeBuffers();
    ClearBuffer();
    InternalClose();
}

void TDataSet::AllocateBuffers() {
    FreeBuffers();
    FActiveBuffer = AllocRecordBuffer();
    FSpareBuffer = AllocRecordBuffer();
}

void TDataSet::FreeBuffers() {
    FActiveBuffer.reset();
    FSpareBuffer.reset();
}

// --- The active record ---

void TDataSet::ClearBuffer() {
    FHasRecord = false;
    FCursorOnActive = false;
    FBOF = true;
    FEOF = true;
}

TRecordBuffer TDataSet::ActiveBuffer() const {
    // A buffer holding no record is not handed out.
    return FHasRecord ? FActiveBuffer.get() : nullptr;
}

void TDataSet::UpdateCursorPos() {
    // Nothing to do without a record, or when the descendant's cursor already stands on it.
    if (!FHasRecord || FCursorOnActive)
        return;
    TRecordBuffer buffer = FActiveBuffer.get();
    // The bookmark flag decides how to get back: a current or inserted record by its buffer, a BOF
    // or EOF marker by going to the first or last record.
    switch (GetBookmarkFlag(buffer)) {
    case TBookmarkFlag::bfCurrent:
    case TBookmarkFlag::bfInserted:
        InternalSetToRecord(buffer);
        break;
    case TBookmarkFlag::bfBOF:
        InternalFirst();
        break;
    case TBookmarkFlag::bfEOF:
        InternalLast();
        break;
    }
    FCursorOnActive = true;
}

bool TDataSet::FetchActive(TGetMode mode, bool doCheck) {
    // The fetch lands in the spare buffer, so failure leaves the active record untouched, though
    // the descendant's cursor counts as moved.
    if (GetRecord(FSpareBuffer.get(), mode, doCheck) != TGetResult::grOK) {
        CursorPosChanged();
        return false;
    }
    // Swapping the owning pointers makes the fetched buffer active without copying, and the old
    // active buffer becomes the next spare.
    std::swap(FActiveBuffer, FSpareBuffer);
    FHasRecord = true;
    FCursorOnActive = true;
    return true;
}

void TDataSet::RefetchActive(TResyncMode mode) {
    CheckActive();
    // With rmExact, only the record at the cursor will do. Otherwise the next and then the prior
    // record are tried, and if none is found the buffer is cleared, leaving BOF and EOF true.
    if ((mode & rmExact) != 0) {
        if (!FetchActive(TGetMode::gmCurrent, true))
            DatabaseError(QStringLiteral("Запис не знайдено в таблиці %1").arg(FName));
    } else if (!FetchActive(TGetMode::gmCurrent, false) && !FetchActive(TGetMode::gmNext, false) &&
               !FetchActive(TGetMode::gmPrior, false)) {
        ClearBuffer();
        return;
    }
    FBOF = false;
    FEOF = false;
}

void TDataSet::Resync(TResyncMode mode) {
    RefetchActive(mode);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::CursorMoved() {
    // A mode of 0 allows the fallback to the next or prior record.
    RefetchActive(0);
    DataEvent(TDataEvent::deDataSetScroll);
}

// --- Navigation ---

void TDataSet::FillFromFirst() {
    ClearBuffer();
    InternalFirst();
    // If a record is fetched, neither end is reached yet. If none is, ClearBuffer has left both
    // flags true, so an empty dataset is at BOF and EOF.
    if (FetchActive(TGetMode::gmNext, true))
        FEOF = FBOF = false;
}

void TDataSet::FillFromLast() {
    ClearBuffer();
    InternalLast();
    if (FetchActive(TGetMode::gmPrior, true))
        FEOF = FBOF = false;
}

void TDataSet::First() {
    CheckBrowseMode();
    FillFromFirst();
    FBOF = true;
    DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    FillFromLast();
    FEOF = true;
    DataEvent(TDataEvent::deDataSetScroll);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    // Moving forward at EOF or back at BOF does nothing and sends no event. MoveBy(3) with two
    // records after the current one fetches two, fails on the third, sets EOF and returns 2.
    if ((distance > 0 && !FEOF) || (distance < 0 && !FBOF)) {
        FBOF = false;
        FEOF = false;
        for (; distance > 0; --distance, ++moved) {
            // Each step first puts the descendant's cursor back on the active record.
            UpdateCursorPos();
            if (!FetchActive(TGetMode::gmNext, true)) {
                FEOF = true;
                break;
            }
        }
        for (; distance < 0; ++distance, --moved) {
            UpdateCursorPos();
            if (!FetchActive(TGetMode::gmPrior, true)) {
                FBOF = true;
                break;
            }
        }
        if (moved != 0)
            DataEvent(TDataEvent::deDataSetScroll, nullptr, moved);
    }
    return moved < 0 ? -moved : moved;
}

// --- Bookmarks ---

TBookmark TDataSet::GetBookmark() const {
    // Empty for a closed dataset, for no record, for no bookmark size, or when the active record's
    // flag is not bfCurrent.
    if (!Active() || !FHasRecord || FBookmarkSize <= 0)
        return {};
    const TRecordBuffer buffer = FActiveBuffer.get();
    if (GetBookmarkFlag(buffer) != TBookmarkFlag::bfCurrent)
        return {};
    TBookmark bookmark(static_cast<std::size_t>(FBookmarkSize));
    GetBookmarkData(buffer, bookmark.data());
    return bookmark;
}

void TDataSet::GotoBookmark(std::span<const std::byte> bookmark) {
    // A short bookmark, or a dataset without bookmarks, is ignored before edit state is left.
    if (bookmark.size() < static_cast<std::size_t>(FBookmarkSize) || FBookmarkSize <= 0)
        return;
    CheckBrowseMode();
    InternalGotoBookmark(bookmark.data());
    // The descendant has moved, so the active record is refetched exactly, and a bookmark whose
    // record cannot be fetched raises the not-found error.
    CursorPosChanged();
    RefetchActive(rmExact);
    DataEvent(TDataEvent::deDataSetScroll);
}

} // namespace db
