#include "db/dataset.h"

#include "db/data_source.h"
#include "db/listeners.h"
#include "rtl/errors.h"

#include <algorithm>

namespace db {

TDataSet::TDataSet(QString name)
    : FName(std::move(name))
    , FFields(*this) {}

TDataSet::~TDataSet() {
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
    if (value == Active())
        return;
    if (value) {
        OpenCursor();
        SetState(TDataSetState::dsBrowse);
        FillFromFirst();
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
    if (FActiveBuffer)
        FreeRecordBuffer(FActiveBuffer);
    if (FSpareBuffer)
        FreeRecordBuffer(FSpareBuffer);
}

// --- The active record ---

void TDataSet::ClearBuffer() {
    FHasRecord = false;
    FCursorOnActive = false;
    FBOF = true;
    FEOF = true;
}

TRecordBuffer TDataSet::ActiveBuffer() const {
    return FHasRecord ? FActiveBuffer.get() : nullptr;
}

void TDataSet::UpdateCursorPos() {
    if (!FHasRecord || FCursorOnActive)
        return;
    TRecordBuffer buffer = FActiveBuffer.get();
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
    if (GetRecord(FSpareBuffer.get(), mode, doCheck) != TGetResult::grOK) {
        CursorPosChanged();
        return false;
    }
    std::swap(FActiveBuffer, FSpareBuffer);
    FHasRecord = true;
    FCursorOnActive = true;
    return true;
}

void TDataSet::RefetchActive(TResyncMode mode) {
    CheckActive();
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
    RefetchActive(0);
    DataEvent(TDataEvent::deDataSetScroll);
}

// --- Navigation ---

void TDataSet::FillFromFirst() {
    ClearBuffer();
    InternalFirst();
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
    if ((distance > 0 && !FEOF) || (distance < 0 && !FBOF)) {
        FBOF = false;
        FEOF = false;
        for (; distance > 0; --distance, ++moved) {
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

int TDataSet::GetRecNo() const {
    return -1;
}

void TDataSet::SetRecNoImpl(int) {}

int TDataSet::GetRecordCount() const {
    return -1;
}

bool TDataSet::Locate(QStringView, const QVariant&, TLocateOptions) {
    return false;
}

// --- Editing ---

void TDataSet::SetState(TDataSetState value) {
    if (FState == value)
        return;
    FState = value;
    FModified = false;
    DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::Append() {
    CheckBrowseMode();
    FPendingRow = VisibleRecordCount();
    InternalLast();
    TRecordBuffer buffer = FActiveBuffer.get();
    InternalInitRecord(buffer);
    SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
    FHasRecord = true;
    CursorPosChanged();
    FBOF = false;
    FEOF = false;
    SetState(TDataSetState::dsInsert);
    NotifyRowChange({TRowChange::TKind::rcInserted, FPendingRow, FPendingRow});
}

void TDataSet::Insert() {
    CheckBrowseMode();
    FInsertOrigin = GetBookmark();
    const int origin = ActiveRow();
    FPendingRow = origin >= 0 ? origin : 0;
    TRecordBuffer buffer = FActiveBuffer.get();
    InternalInitRecord(buffer);
    // Until it is posted the new record stands where the insert began.
    TBookmark bookmark = FInsertOrigin;
    bookmark.resize(static_cast<std::size_t>(std::max(FBookmarkSize, 0)));
    SetBookmarkData(buffer, bookmark.data());
    SetBookmarkFlag(buffer, TBookmarkFlag::bfInserted);
    FHasRecord = true;
    CursorPosChanged();
    FBOF = false;
    FEOF = false;
    SetState(TDataSetState::dsInsert);
    NotifyRowChange({TRowChange::TKind::rcInserted, FPendingRow, FPendingRow});
}

void TDataSet::Edit() {
    if (Editing())
        return;
    CheckActive();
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
    DataEvent(TDataEvent::deCheckBrowseMode);
    const int fromRow = ActiveRow();
    if (FState == TDataSetState::dsEdit)
        UpdateCursorPos();
    // A refused post leaves the record in its edit state, to be corrected or cancelled.
    InternalPost();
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
    DataEvent(TDataEvent::deCheckBrowseMode);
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
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (!FHasRecord)
        DatabaseError(QStringLiteral("Таблиця %1 порожня: немає запису для видалення").arg(FName));
    DataEvent(TDataEvent::deCheckBrowseMode);
    // Edits of a record being deleted go with it; they are never posted into another row.
    SetState(TDataSetState::dsBrowse);
    const int row = ActiveRow();
    UpdateCursorPos();
    InternalDelete();
    CursorPosChanged();
    RefetchActive(0);
    NotifyRowChange({TRowChange::TKind::rcRemoved, row, row});
}

void TDataSet::AppendRecord(std::span<const QString> values) {
    Append();
    const int count = std::min(static_cast<int>(values.size()), FFields.Count());
    for (int i = 0; i < count; ++i)
        if (!values[static_cast<std::size_t>(i)].isEmpty())
            FFields[i].SetAsString(values[static_cast<std::size_t>(i)]);
    Post();
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(TDataEvent::deCheckBrowseMode);
    if (Editing()) {
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

// --- Fields ---

TField* TDataSet::FindField(QStringView fieldName) {
    return FFields.FindField(fieldName);
}

TField& TDataSet::FieldByName(QStringView fieldName) {
    TField* field = FindField(fieldName);
    if (field == nullptr)
        DatabaseError(
            QStringLiteral("Поле «%1» не знайдено в таблиці %2").arg(fieldName.toString(), FName));
    return *field;
}

void TDataSet::CreateFields() {
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef& def = FFieldDefs[i];
        std::unique_ptr<TField> field;
        switch (def.DataType) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftAutoInc:
        case TFieldType::ftLargeint:
            field = std::make_unique<TIntegerField>();
            break;
        case TFieldType::ftBoolean:
            field = std::make_unique<TBooleanField>();
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            field = std::make_unique<TFloatField>();
            break;
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            field = std::make_unique<TDateTimeField>();
            break;
        default:
            field = std::make_unique<TStringField>(def.Size);
            break;
        }
        field->SetFieldName(def.Name);
        field->SetFieldNo(def.FieldNo);
        FFields.Add(std::move(field));
    }
    FDefaultFields = true;
}

void TDataSet::DestroyFields() {
    FFields.Clear();
    FDefaultFields = false;
}

void TDataSet::BindFields(bool binding) {
    for (int i = 0; i < FFields.Count(); ++i) {
        TField& field = FFields[i];
        const TFieldDef* def = binding ? FFieldDefs.Find(field.FieldName()) : nullptr;
        field.SetFieldNo(def != nullptr ? def->FieldNo : 0);
    }
}

// --- Bookmarks ---

TBookmark TDataSet::GetBookmark() const {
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
    if (bookmark.size() < static_cast<std::size_t>(FBookmarkSize) || FBookmarkSize <= 0)
        return;
    CheckBrowseMode();
    InternalGotoBookmark(bookmark.data());
    CursorPosChanged();
    RefetchActive(rmExact);
    DataEvent(TDataEvent::deDataSetScroll);
}

// --- Controls and data sources ---

void TDataSet::DisableControls() {
    if (FDisableCount == 0) {
        FPendingChange = false;
        FPendingScroll = false;
        FPendingStateChange = false;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls() {
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    if (FPendingStateChange)
        NotifyDataSources(TDataEvent::deUpdateState, nullptr, 0);
    // Only the cursor moved: controls keep what they show and follow it.
    if (Active())
        NotifyDataSources(FPendingScroll && !FPendingChange ? TDataEvent::deDataSetScroll
                                                            : TDataEvent::deDataSetChange,
                          nullptr, 0);
    FPendingChange = false;
    FPendingScroll = false;
    FPendingStateChange = false;
}

void TDataSet::DataEvent(TDataEvent event, const TField* field, int info) {
    if (event == TDataEvent::deFieldChange && field != nullptr &&
        field->FieldKind() == TFieldKind::fkData)
        SetModified(true);
    // Gathering pending edits from the controls must happen even while they do not repaint.
    const bool always =
        event == TDataEvent::deUpdateRecord || event == TDataEvent::deCheckBrowseMode;
    if (ControlsDisabled() && !always) {
        if (event == TDataEvent::deUpdateState)
            FPendingStateChange = true;
        else if (event == TDataEvent::deDataSetScroll)
            FPendingScroll = true;
        else
            FPendingChange = true;
        return;
    }
    NotifyDataSources(event, field, info);
}

void TDataSet::NotifyRowChange(const TRowChange& change) {
    // A row a view never had cannot be named: it rereads everything.
    if (change.Row < 0) {
        DataEvent(TDataEvent::deDataSetChange);
        return;
    }
    if (ControlsDisabled()) {
        FPendingChange = true;
        return;
    }
    tellEach(FDataSources, [&](TDataSource* source) { source->RowEvent(change); });
}

void TDataSet::NotifyDataSources(TDataEvent event, const TField* field, int info) {
    tellEach(FDataSources, [&](TDataSource* source) { source->DataEvent(event, field, info); });
}

void TDataSet::AttachDataSource(TDataSource* source) {
    FDataSources.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source) {
    std::erase(FDataSources, source);
}

// --- What a view reads ---

QString TDataSet::VisibleCellText(int, const TField&) const {
    return {};
}

TRecordId TDataSet::VisibleRecordId(int) const {
    return 0;
}

int TDataSet::VisibleRowOfRecordId(TRecordId) const {
    return -1;
}

int TDataSet::VisibleRowOfBuffer(TConstRecordBuffer) const {
    return -1;
}

int TDataSet::ViewRowCount() const {
    return Active() ? VisibleRecordCount() + (PendingInsertRow() >= 0 ? 1 : 0) : 0;
}

int TDataSet::ActiveRow() const {
    if (!Active() || !FHasRecord)
        return -1;
    if (FState == TDataSetState::dsInsert)
        return FPendingRow;
    return VisibleRowOfBuffer(FActiveBuffer.get());
}

int TDataSet::ViewRowOfVisible(int row) const {
    const int pending = PendingInsertRow();
    return pending >= 0 && row >= pending ? row + 1 : row;
}

QString TDataSet::ViewText(int row, const TField& field) const {
    if (!Active() || row < 0)
        return {};
    if (Editing() && row == ActiveRow())
        return field.AsString();
    const int pending = PendingInsertRow();
    const int stored = pending >= 0 && row > pending ? row - 1 : row;
    return stored < VisibleRecordCount() ? VisibleCellText(stored, field) : QString();
}

TRecordId TDataSet::ViewRecordId(int row) const {
    if (!Active() || row < 0 || row == PendingInsertRow())
        return 0;
    const int pending = PendingInsertRow();
    const int stored = pending >= 0 && row > pending ? row - 1 : row;
    return stored < VisibleRecordCount() ? VisibleRecordId(stored) : 0;
}

int TDataSet::ViewRowOfRecordId(TRecordId id) const {
    if (!Active() || id == 0)
        return -1;
    const int row = VisibleRowOfRecordId(id);
    return row >= 0 ? ViewRowOfVisible(row) : -1;
}

} // namespace db
