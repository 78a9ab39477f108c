#pragma once

// The dataset framework: a cursor over records that a descendant stores, seen through a window of
// record buffers, with the states browse, edit and insert, fields, bookmarks and data sources that
// tell attached controls what changed. A descendant (the text table) serves the protected
// virtual operations; everything public is built on them here.

#include "db/bookmark_list.h"
#include "db/db_types.h"
#include "db/field.h"
#include "db/field_defs.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace db {

class TDataSource;

class TDataSet {
public:
    explicit TDataSet(QString name = {});
    // A descendant closes itself in its own destructor, while its operations still exist.
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // The component name that messages use.
    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // Opening and closing.
    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }

    // Navigation. Each leaves edit and insert state first (CheckBrowseMode).
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Returns how many records the cursor moved.
    int MoveBy(int distance);
    bool Eof() const { return FEOF; }
    bool Bof() const { return FBOF; }
    bool IsEmpty() const;
    int RecNo() { return GetRecNo(); }
    void SetRecNo(int value) { SetRecNoImpl(value); }
    int RecordCount() { return Active() ? GetRecordCount() : 0; }
    // Refetches the records around the cursor's record (which the descendant has positioned).
    void Resync(TResyncMode mode);

    // Editing.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // An append, the values assigned to the fields in order (empty values leave a field null),
    // and a post.
    void AppendRecord(std::span<const QString> values);
    void CheckBrowseMode();
    // Lets attached controls put pending edits into the fields.
    void UpdateRecord();
    bool Modified() const { return FModified; }

    // Fields.
    TFields& Fields() { return FFields; }
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    // Letter case ignored; none when absent.
    virtual TField* FindField(QStringView fieldName);
    // As FindField, raising a database error that names the field and the dataset.
    TField& FieldByName(QStringView fieldName);
    bool AutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool value) { FAutoCalcFields = value; }
    std::function<void(TDataSet&)> OnCalcFields;
    // Where errors of painting and other calls that must not throw are reported (the window shows
    // them); without a handler they are dropped.
    std::function<void(const std::exception&)> OnHandleException;

    // Bookmarks: empty when there is no current record.
    TBookmark GetBookmark();
    void GotoBookmark(std::span<const std::byte> bookmark);
    int BookmarkSize() const { return FBookmarkSize; }

    // Controls: while disabled, data sources are not told of changes; enabling the last time
    // tells them that everything changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Moves to the first record whose field matches; false leaves the cursor where it was.
    virtual bool Locate(QStringView keyFields, const QVariant& keyValues, TLocateOptions options);

    // For a grid: the bookmarks of the records a walk from First to Eof visits, in that order, in
    // one pass. The cursor, the state and the record buffers stay as they are.
    TBookmarkList VisibleRecords();

    // For a grid: while it lives, the fields read the record of a bookmark instead of the active
    // one (painting rows other than the current). Not for editing.
    class TRecordPeek {
    public:
        TRecordPeek(TDataSet& dataSet, std::span<const std::byte> bookmark);
        ~TRecordPeek();
        TRecordPeek(const TRecordPeek&) = delete;
        TRecordPeek& operator=(const TRecordPeek&) = delete;
        // False when the bookmark no longer names a visible record.
        bool Found() const { return FFound; }

    private:
        TDataSet& FDataSet;
        bool FFound = false;
    };

    // Record buffers kept around the cursor: at least 1, as many as the largest request of an
    // attached control.
    int BufferCount() const { return FBufferCount; }

protected:
    // --- Served by the descendant ---
    virtual std::unique_ptr<char[]> AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(std::unique_ptr<char[]>& buffer) { buffer.reset(); }
    virtual int GetRecordSize() = 0;
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) = 0;
    virtual void GetBookmarkData(TRecordBuffer buffer, std::byte* data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const std::byte* data) = 0;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void InternalPost() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    virtual void InternalGotoBookmark(const std::byte* bookmark) = 0;
    virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalHandleException();
    virtual bool IsCursorOpen() = 0;
    virtual bool GetFieldData(TField& field, TValueBuffer& buffer) = 0;
    virtual void SetFieldData(TField& field, const TValueBuffer& buffer) = 0;
    virtual int GetRecNo();
    virtual void SetRecNoImpl(int value);
    virtual int GetRecordCount();

    // --- For the descendant ---
    // The buffer the fields read and write; null when there is no record to read.
    TRecordBuffer ActiveBuffer() const;
    // Brings the descendant's cursor to the active record.
    void UpdateCursorPos();
    // The descendant's cursor no longer stands on a buffered record.
    void CursorPosChanged() { FCurrentRecord = -1; }
    void DataEvent(TDataEvent event, const TField* field = nullptr, int info = 0);
    void SetBookmarkSize(int size) { FBookmarkSize = size; }
    // Default fields: one per field definition, made when the dataset has no fields of its own.
    bool DefaultFields() const { return FDefaultFields; }
    void CreateFields();
    void DestroyFields();
    // Sets (or clears) each field's number from the field definition of its name.
    void BindFields(bool binding);
    // Reports an error that must not end the current call.
    void HandleException(const std::exception& error);
    // The exception being handled by InternalHandleException.
    const std::exception* PendingException() const { return FPendingException; }
    // Raises the database error that names this dataset.
    [[noreturn]] void DatabaseError(const QString& message) const;

private:
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;

    void CheckActive() const;
    void SetState(TDataSetState value);
    void OpenCursor();
    void CloseCursor();
    void AllocateBuffers();
    void FreeBuffers();
    void ClearBuffers();
    void ActivateBuffers();
    // An empty window filled from the first or the last record.
    void FillFromFirst();
    void FillFromLast();
    bool GetNextRecord();
    bool GetPriorRecord();
    int GetNextRecords();
    int GetPriorRecords();
    void SetCurrentRecord(int index);
    TRecordBuffer BufferAt(int index) const {
        return FBuffers[static_cast<std::size_t>(index)].get();
    }
    // The buffer after the used ones, where fetches land before they join the window.
    TRecordBuffer SpareBuffer() const { return BufferAt(FRecordCount); }
    void RemoveInsertedBuffer();
    void NotifyDataSources(TDataEvent event, const TField* field, int info);
    void UpdateBufferCount();
    // A shrink asked for during an edit, done when the edit ends.
    void ApplyPendingBufferCount();
    void SetModified(bool value) { FModified = value; }
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);

    QString FName;
    TDataSetState FState = TDataSetState::dsInactive;
    TFields FFields;
    TFieldDefs FFieldDefs;
    bool FDefaultFields = false;
    bool FAutoCalcFields = true;

    std::vector<std::unique_ptr<char[]>> FBuffers;
    int FBufferCount = 1;
    bool FBufferCountPending = false;
    int FRecordCount = 0;    // buffers in use
    int FActiveRecord = 0;   // the current record's buffer
    int FCurrentRecord = -1; // the buffer the descendant's cursor stands on; -1 unknown
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    int FBookmarkSize = 0;
    // The record that was current when an insert began, to return to when it is cancelled.
    TBookmark FInsertOrigin;
    std::unique_ptr<char[]> FPeekBuffer;
    bool FPeeking = false;

    int FDisableCount = 0;
    bool FPendingChange = false;
    bool FPendingStateChange = false;
    const std::exception* FPendingException = nullptr;

    std::vector<TDataSource*> FDataSources;
};

} // namespace db
