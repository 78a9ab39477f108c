// Editing a dataset: append, insert, edit, post, cancel and delete, and the state they move
// through.

#include "db/dataset.h"

#include <algorithm>

namespace db {

// A call with the current state does nothing: no deUpdateState event is sent and FModified is
// kept. Each real change clears FModified, so every edit, insert or return to browsing starts out
// unmodified.
void TDataSet::SetState(TDataSetState value) {
    if (FState == value)
        return;
    FState = value;
    FModified = false;
    DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::Append(const TNewRecordValues& values) {
    CheckBrowseMode();
    // CheckBrowseMode has already posted or cancelled any pending edit. The new row is placed
    // after the last visible one, so with 5 visible rows FPendingRow is 5.
    FPendingRow = VisibleRecordCount();
    InternalLast();
    TRecordBuffer buffer = FActiveBuffer.get();
    InternalInitRecord(buffer);
    // The bfEOF flag marks the record as appended, and Cancel relies on it to refill the buffers
    // from the last record.
    SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
    BeginInsert(values);
}

void TDataSet::Insert(const TNewRecordValues& values) {
    CheckBrowseMode();
    // The bookmark is kept so that Cancel can return to the record the insert started on.
    FInsertOrigin = GetBookmark();
    const int origin = ActiveRow();
    // With no active row, for example on an empty dataset where ActiveRow gives -1, the new row
    // goes at view row 0.
    FPendingRow = origin >= 0 ? origin : 0;
    TRecordBuffer buffer = FActiveBuffer.get();
    InternalInitRecord(buffer);
    // Until it is posted the new record stands where the insert began.
    TBookmark bookmark = FInsertOrigin;
    // The copy is padded or cut to the dataset's bookmark size, and a negative size counts as 0.
    bookmark.resize(static_cast<std::size_t>(std::max(FBookmarkSize, 0)));
    SetBookmarkData(buffer, bookmark.data());
    SetBookmarkFlag(buffer, TBookmarkFlag::bfInserted);
    BeginInsert(values);
}

void TDataSet::BeginInsert(const TNewRecordValues& values) {
    FHasRecord = true;
    CursorPosChanged();
    FBOF = false;
    FEOF = false;
    // The state is set before the values callback because SetAsString refuses to write outside
    // edit or insert state.
    SetState(TDataSetState::dsInsert);
    if (values) {
        values(*this);
        // Values filled in by the callback alone do not count as changes. CheckBrowseMode then
        // cancels such a record instead of posting it.
        FModified = false;
    }
    NotifyRowChange({TRowChange::TKind::rcInserted, FPendingRow, FPendingRow});
}

void TDataSet::Edit() {
    if (Editing())
        return;
    CheckActive();
    // With no record to edit, Edit starts an insert instead.
    if (!FHasRecord) {
        Insert();
        return;
    }
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
}

void TDataSet::UpdateRecord() {
    if (!Editing())
        DatabaseError(QStringLiteral("Таблиця %1 не в режимі редагування").arg(FName));
    DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::Post() {
    CheckActive();
    if (!Editing())
        return;
    UpdateRecord();
    const int fromRow = ActiveRow();
    // Only an edit has a stored record to resync the cursor to before posting, so an insert skips
    // this step.
    if (FState == TDataSetState::dsEdit)
        UpdateCursorPos();
    // A refused post leaves the record in its edit state, to be corrected or cancelled.
    InternalPost();
    // The row is read after InternalPost, so it is where the posted record now stands. A negative
    // row means views no longer show it, so it is reported as removed.
    const int toRow = VisibleRowAtCursor();
    RefetchActive(0);
    SetState(TDataSetState::dsBrowse);
    if (toRow >= 0)
        NotifyRowChange({TRowChange::TKind::rcChanged, fromRow, toRow});
    else
        NotifyRowChange({TRowChange::TKind::rcRemoved, fromRow, fromRow});
}

void TDataSet::Cancel() {
    if (!Editing())
        return;
    // The row is taken before the state changes, because in insert state ActiveRow returns
    // FPendingRow.
    const int row = ActiveRow();
    const bool inserting = FState == TDataSetState::dsInsert;
    if (!inserting) {
        UpdateCursorPos();
        RefetchActive(0);
    } else if (GetBookmarkFlag(FActiveBuffer.get()) == TBookmarkFlag::bfEOF) {
        FillFromLast();
    } else {
        // Back to the record the insert began on.
        if (FInsertOrigin.empty())
            InternalFirst();
        else
            InternalGotoBookmark(FInsertOrigin.data());
        CursorPosChanged();
        RefetchActive(0);
    }
    SetState(TDataSetState::dsBrowse);
    NotifyRowChange(
        {inserting ? TRowChange::TKind::rcRemoved : TRowChange::TKind::rcChanged, row, row});
}

void TDataSet::Delete() {
    CheckActive();
    // A record that was never posted has nothing to delete, so it is cancelled instead.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (!FHasRecord)
        DatabaseError(QStringLiteral("Таблиця %1 порожня: немає запису для видалення").arg(FName));
    // Edits of a record being deleted go with it; they are never posted into another row.
    SetState(TDataSetState::dsBrowse);
    // The row is read before InternalDelete, while the record still exists.
    const int row = ActiveRow();
    UpdateCursorPos();
    InternalDelete();
    CursorPosChanged();
    RefetchActive(0);
    NotifyRowChange({TRowChange::TKind::rcRemoved, row, row});
}

void TDataSet::AppendRecord(std::span<const QString> values) {
    Append();
    // Values beyond the field count are ignored. Empty texts are skipped, so those fields keep the
    // values InternalInitRecord gave them.
    const int count = std::min(static_cast<int>(values.size()), FFields.Count());
    for (int i = 0; i < count; ++i)
        if (!values[static_cast<std::size_t>(i)].isEmpty())
            FFields[i].SetAsString(values[static_cast<std::size_t>(i)]);
    Post();
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (Editing()) {
        // UpdateRecord collects pending edits from the controls first, so FModified includes them
        // when choosing between Post and Cancel.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

} // namespace db
