#include "db/dataset.h"

#include "db/data_source.h"
#include "rtl/errors.h"

#include <algorithm>

namespace db {

namespace {

bool editing(TDataSetState state) {
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

} // namespace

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
        ApplyPendingBufferCount();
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
    ClearBuffers();
    InternalClose();
}

void TDataSet::AllocateBuffers() {
    FreeBuffers();
    FBuffers.resize(static_cast<std::size_t>(FBufferCount) + 1);
    for (auto& buffer : FBuffers)
        buffer = AllocRecordBuffer();
    FPeekBuffer = AllocRecordBuffer();
}

void TDataSet::FreeBuffers() {
    for (auto& buffer : FBuffers)
        FreeRecordBuffer(buffer);
    FBuffers.clear();
    if (FPeekBuffer)
        FreeRecordBuffer(FPeekBuffer);
}

void TDataSet::UpdateBufferCount() {
    int wanted = 1;
    for (const TDataSource* source : FDataSources)
        for (const TDataLink* link : source->FLinks)
            wanted = std::max(wanted, link->BufferCount());
    if (wanted == FBufferCount)
        return;
    if (!Active()) {
        FBufferCount = wanted;
        return;
    }
    if (editing(FState)) {
        // The record being edited keeps its buffer: the window may grow now, it shrinks when the
        // edit ends.
        if (wanted < FBufferCount) {
            FBufferCountPending = true;
            return;
        }
        const std::size_t oldSize = FBuffers.size();
        FBuffers.resize(static_cast<std::size_t>(wanted) + 1);
        for (std::size_t i = oldSize; i < FBuffers.size(); ++i)
            FBuffers[i] = AllocRecordBuffer();
        FBufferCount = wanted;
        return;
    }
    UpdateCursorPos();
    // The active record's buffer goes first, out of reach of the shrinking, and the window is
    // refetched from it.
    if (FRecordCount > 0) {
        std::swap(FBuffers[0], FBuffers[static_cast<std::size_t>(FActiveRecord)]);
        FActiveRecord = 0;
        FCurrentRecord = 0;
    }
    for (std::size_t i = static_cast<std::size_t>(wanted) + 1; i < FBuffers.size(); ++i)
        FreeRecordBuffer(FBuffers[i]);
    const std::size_t oldSize = FBuffers.size();
    FBuffers.resize(static_cast<std::size_t>(wanted) + 1);
    for (std::size_t i = oldSize; i < FBuffers.size(); ++i)
        FBuffers[i] = AllocRecordBuffer();
    FBufferCount = wanted;
    FRecordCount = std::min(FRecordCount, FBufferCount);
    Resync(0);
}

void TDataSet::ApplyPendingBufferCount() {
    if (FBufferCountPending) {
        FBufferCountPending = false;
        UpdateBufferCount();
    }
}

// --- The window of record buffers ---

void TDataSet::ClearBuffers() {
    FRecordCount = 0;
    FActiveRecord = 0;
    FCurrentRecord = -1;
    FBOF = true;
    FEOF = true;
}

void TDataSet::ActivateBuffers() {
    FRecordCount = 1;
    FActiveRecord = 0;
    FCurrentRecord = 0;
    FBOF = false;
    FEOF = false;
}

void TDataSet::SetCurrentRecord(int index) {
    if (FCurrentRecord == index)
        return;
    TRecordBuffer buffer = BufferAt(index);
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
    FCurrentRecord = index;
}

void TDataSet::UpdateCursorPos() {
    if (FRecordCount > 0)
        SetCurrentRecord(FActiveRecord);
}

bool TDataSet::GetNextRecord() {
    if (FRecordCount > 0)
        SetCurrentRecord(FRecordCount - 1);
    if (GetRecord(SpareBuffer(), TGetMode::gmNext, true) != TGetResult::grOK) {
        CursorPosChanged();
        return false;
    }
    if (FRecordCount == 0) {
        ActivateBuffers();
    } else if (FRecordCount < FBufferCount) {
        ++FRecordCount;
    } else {
        // The window is full: its first record drops out.
        std::rotate(FBuffers.begin(), FBuffers.begin() + 1, FBuffers.begin() + FRecordCount + 1);
        FActiveRecord = std::max(FActiveRecord - 1, 0);
    }
    FCurrentRecord = FRecordCount - 1;
    return true;
}

bool TDataSet::GetPriorRecord() {
    if (FRecordCount > 0)
        SetCurrentRecord(0);
    if (GetRecord(SpareBuffer(), TGetMode::gmPrior, true) != TGetResult::grOK) {
        CursorPosChanged();
        return false;
    }
    if (FRecordCount == 0) {
        ActivateBuffers();
    } else {
        // The new record goes first; when the window is full its last record drops out.
        std::rotate(FBuffers.begin(), FBuffers.begin() + FRecordCount,
                    FBuffers.begin() + FRecordCount + 1);
        if (FRecordCount < FBufferCount)
            ++FRecordCount;
        FActiveRecord = std::min(FActiveRecord + 1, FRecordCount - 1);
    }
    FCurrentRecord = 0;
    return true;
}

int TDataSet::GetNextRecords() {
    int fetched = 0;
    while (FRecordCount < FBufferCount && GetNextRecord())
        ++fetched;
    return fetched;
}

int TDataSet::GetPriorRecords() {
    int fetched = 0;
    while (FRecordCount < FBufferCount && GetPriorRecord())
        ++fetched;
    return fetched;
}

TRecordBuffer TDataSet::ActiveBuffer() const {
    if (FPeeking)
        return FPeekBuffer.get();
    if (FBuffers.empty() || (FRecordCount == 0 && !editing(FState)))
        return nullptr;
    return BufferAt(FActiveRecord);
}

void TDataSet::Resync(TResyncMode mode) {
    CheckActive();
    TRecordBuffer spare = SpareBuffer();
    if ((mode & rmExact) != 0) {
        if (GetRecord(spare, TGetMode::gmCurrent, true) != TGetResult::grOK)
            DatabaseError(QStringLiteral("Запис не знайдено в таблиці %1").arg(FName));
    } else if (GetRecord(spare, TGetMode::gmCurrent, false) != TGetResult::grOK &&
               GetRecord(spare, TGetMode::gmNext, false) != TGetResult::grOK &&
               GetRecord(spare, TGetMode::gmPrior, false) != TGetResult::grOK) {
        ClearBuffers();
        DataEvent(TDataEvent::deDataSetChange);
        return;
    }
    int before = (mode & rmCenter) != 0 ? (FBufferCount - 1) / 2 : FActiveRecord;
    std::swap(FBuffers[0], FBuffers[static_cast<std::size_t>(FRecordCount)]);
    ActivateBuffers();
    while (before > 0 && GetPriorRecord())
        --before;
    GetNextRecords();
    GetPriorRecords();
    DataEvent(TDataEvent::deDataSetChange);
}

// --- Navigation ---

bool TDataSet::IsEmpty() const {
    return !Active() || (FRecordCount == 0 && !editing(FState));
}

void TDataSet::FillFromFirst() {
    ClearBuffers();
    InternalFirst();
    GetNextRecords();
}

void TDataSet::FillFromLast() {
    ClearBuffers();
    InternalLast();
    GetPriorRecords();
}

void TDataSet::First() {
    CheckBrowseMode();
    FillFromFirst();
    FBOF = true;
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Last() {
    CheckBrowseMode();
    FillFromLast();
    FEOF = true;
    DataEvent(TDataEvent::deDataSetChange);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    if ((distance > 0 && !FEOF) || (distance < 0 && !FBOF)) {
        FBOF = false;
        FEOF = false;
        while (distance > 0) {
            if (FActiveRecord < FRecordCount - 1) {
                ++FActiveRecord;
            } else if (GetNextRecord()) {
                FActiveRecord = FRecordCount - 1;
            } else {
                FEOF = true;
                break;
            }
            --distance;
            ++moved;
        }
        while (distance < 0) {
            if (FActiveRecord > 0) {
                --FActiveRecord;
            } else if (GetPriorRecord()) {
                FActiveRecord = 0;
            } else {
                FBOF = true;
                break;
            }
            ++distance;
            --moved;
        }
        if (moved != 0)
            DataEvent(TDataEvent::deDataSetScroll, nullptr, moved);
    }
    return moved < 0 ? -moved : moved;
}

int TDataSet::GetRecNo() {
    return -1;
}

void TDataSet::SetRecNoImpl(int) {}

int TDataSet::GetRecordCount() {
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
    FillFromLast();
    if (FRecordCount == FBufferCount) {
        // The window is full: its first record drops out to make room after the last.
        std::rotate(FBuffers.begin(), FBuffers.begin() + 1, FBuffers.begin() + FRecordCount + 1);
        --FRecordCount;
    }
    TRecordBuffer buffer = SpareBuffer();
    InternalInitRecord(buffer);
    SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
    FActiveRecord = FRecordCount;
    ++FRecordCount;
    CursorPosChanged();
    FBOF = false;
    FEOF = false;
    SetState(TDataSetState::dsInsert);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Insert() {
    CheckBrowseMode();
    FInsertOrigin = GetBookmark();
    if (FRecordCount == 0) {
        ClearBuffers();
        FRecordCount = 1;
        FActiveRecord = 0;
    } else {
        // The new record takes the active record's place; the rest move down, the last dropping
        // out when the window is full.
        std::rotate(FBuffers.begin() + FActiveRecord, FBuffers.begin() + FRecordCount,
                    FBuffers.begin() + FRecordCount + 1);
        if (FRecordCount < FBufferCount)
            ++FRecordCount;
    }
    TRecordBuffer buffer = BufferAt(FActiveRecord);
    InternalInitRecord(buffer);
    // Until it is posted the new record stands where the insert began.
    TBookmark origin = FInsertOrigin;
    origin.resize(static_cast<std::size_t>(std::max(FBookmarkSize, 0)));
    SetBookmarkData(buffer, origin.data());
    SetBookmarkFlag(buffer, TBookmarkFlag::bfInserted);
    CursorPosChanged();
    FBOF = false;
    FEOF = false;
    SetState(TDataSetState::dsInsert);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Edit() {
    if (editing(FState))
        return;
    CheckActive();
    if (FRecordCount == 0) {
        Insert();
        return;
    }
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
}

void TDataSet::UpdateRecord() {
    if (!editing(FState))
        DatabaseError(QStringLiteral("Таблиця %1 не в режимі редагування").arg(FName));
    DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::Post() {
    CheckActive();
    if (!editing(FState))
        return;
    UpdateRecord();
    DataEvent(TDataEvent::deCheckBrowseMode);
    if (FState == TDataSetState::dsEdit)
        UpdateCursorPos();
    // A refused post leaves the record in its edit state, to be corrected or cancelled.
    InternalPost();
    SetState(TDataSetState::dsBrowse);
    Resync(0);
    ApplyPendingBufferCount();
}

void TDataSet::RemoveInsertedBuffer() {
    std::rotate(FBuffers.begin() + FActiveRecord, FBuffers.begin() + FActiveRecord + 1,
                FBuffers.begin() + FRecordCount + 1);
    --FRecordCount;
    FActiveRecord = std::min(FActiveRecord, std::max(FRecordCount - 1, 0));
}

void TDataSet::Cancel() {
    if (!editing(FState))
        return;
    DataEvent(TDataEvent::deCheckBrowseMode);
    const bool inserting = FState == TDataSetState::dsInsert;
    const bool appending =
        inserting && GetBookmarkFlag(BufferAt(FActiveRecord)) == TBookmarkFlag::bfEOF;
    if (inserting) {
        RemoveInsertedBuffer();
        CursorPosChanged();
    } else {
        UpdateCursorPos();
    }
    SetState(TDataSetState::dsBrowse);
    if (inserting && !appending) {
        // Back to the record the insert began on, wherever the window put it.
        if (FInsertOrigin.empty())
            InternalFirst();
        else
            InternalGotoBookmark(FInsertOrigin.data());
        Resync(0);
    } else if (inserting && FRecordCount == 0) {
        FillFromLast();
        DataEvent(TDataEvent::deDataSetChange);
    } else {
        UpdateCursorPos();
        Resync(0);
    }
    ApplyPendingBufferCount();
}

void TDataSet::Delete() {
    CheckActive();
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (FRecordCount == 0)
        DatabaseError(QStringLiteral("Таблиця %1 порожня: немає запису для видалення").arg(FName));
    DataEvent(TDataEvent::deCheckBrowseMode);
    // Edits of a record being deleted go with it; they are never posted into another row.
    if (FState == TDataSetState::dsEdit)
        SetState(TDataSetState::dsBrowse);
    UpdateCursorPos();
    InternalDelete();
    SetState(TDataSetState::dsBrowse);
    Resync(0);
    ApplyPendingBufferCount();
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
    if (editing(FState)) {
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

TBookmark TDataSet::GetBookmark() {
    if (!Active() || FRecordCount == 0 || FBookmarkSize <= 0)
        return {};
    TRecordBuffer buffer = BufferAt(FActiveRecord);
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
    Resync(rmExact | rmCenter);
}

// --- Controls and data sources ---

void TDataSet::DisableControls() {
    if (FDisableCount == 0) {
        FPendingChange = false;
        FPendingStateChange = false;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls() {
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    if (FPendingStateChange)
        NotifyDataSources(TDataEvent::deUpdateState, nullptr, 0);
    if (Active())
        NotifyDataSources(TDataEvent::deDataSetChange, nullptr, 0);
    FPendingChange = false;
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
        else
            FPendingChange = true;
        return;
    }
    NotifyDataSources(event, field, info);
}

void TDataSet::NotifyDataSources(TDataEvent event, const TField* field, int info) {
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        source->DataEvent(event, field, info);
}

void TDataSet::AttachDataSource(TDataSource* source) {
    FDataSources.push_back(source);
    UpdateBufferCount();
}

void TDataSet::DetachDataSource(TDataSource* source) {
    std::erase(FDataSources, source);
    UpdateBufferCount();
}

// --- Errors ---

void TDataSet::HandleException(const std::exception& error) {
    FPendingException = &error;
    try {
        InternalHandleException();
    } catch (...) {
        FPendingException = nullptr;
        throw;
    }
    FPendingException = nullptr;
}

void TDataSet::InternalHandleException() {
    if (OnHandleException && FPendingException != nullptr)
        OnHandleException(*FPendingException);
}

// --- Grid support ---

TBookmarkList TDataSet::VisibleRecords() {
    CheckActive();
    TBookmarkList list(FBookmarkSize);
    TBookmark bookmark(static_cast<std::size_t>(std::max(FBookmarkSize, 0)));
    TRecordBuffer scratch = FPeekBuffer.get();
    InternalFirst();
    while (GetRecord(scratch, TGetMode::gmNext, false) == TGetResult::grOK) {
        GetBookmarkData(scratch, bookmark.data());
        list.Append(bookmark);
    }
    CursorPosChanged();
    return list;
}

TDataSet::TRecordPeek::TRecordPeek(TDataSet& dataSet, std::span<const std::byte> bookmark)
    : FDataSet(dataSet) {
    const auto size = static_cast<std::size_t>(dataSet.FBookmarkSize);
    if (!dataSet.Active() || size == 0 || bookmark.size() < size)
        return;
    TRecordBuffer scratch = dataSet.FPeekBuffer.get();
    dataSet.InternalGotoBookmark(bookmark.data());
    if (dataSet.GetRecord(scratch, TGetMode::gmCurrent, false) == TGetResult::grOK) {
        TBookmark found(size);
        dataSet.GetBookmarkData(scratch, found.data());
        FFound = std::equal(found.begin(), found.end(), bookmark.begin());
    }
    dataSet.CursorPosChanged();
    dataSet.FPeeking = FFound;
}

TDataSet::TRecordPeek::~TRecordPeek() {
    FDataSet.FPeeking = false;
}

} // namespace db
