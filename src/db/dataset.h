#pragma once

// The dataset framework: a cursor over records that a descendant stores, with the states browse,
// edit and insert, fields, bookmarks and data sources that tell attached controls what changed. A
// descendant (the text table) serves the protected virtual operations; everything public is built
// on them here.
//
// The framework holds one record buffer, the active record, which the fields read and write; a
// fetch lands in a spare buffer first and takes the active one's place only when it succeeds.
// Views do not page through buffers: they read the stored records through the const view
// functions and are told of changes row by row.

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
    bool Editing() const { return isEditingState(FState); }

    // Navigation. Each leaves edit and insert state first (CheckBrowseMode).
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Returns how many records the cursor moved.
    int MoveBy(int distance);
    bool Eof() const { return FEOF; }
    bool Bof() const { return FBOF; }
    bool IsEmpty() const { return !Active() || (!FHasRecord && !Editing()); }
    int RecNo() const { return Active() ? GetRecNo() : 0; }
    void SetRecNo(int value) { SetRecNoImpl(value); }
    int RecordCount() const { return Active() ? GetRecordCount() : 0; }
    // Refetches the record at the descendant's cursor; attached controls reread everything.
    void Resync(TResyncMode mode);

    // Editing. The values, when given, are the new record's first values: they do not count as
    // a change, so a new record left untouched is still dropped when the cursor leaves it.
    using TNewRecordValues = std::function<void(TDataSet&)>;
    void Append(const TNewRecordValues& values = {});
    void Insert(const TNewRecordValues& values = {});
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
    const TFields& Fields() const { return FFields; }
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    // Letter case ignored; none when absent.
    TField* FindField(QStringView fieldName) { return FFields.FindField(fieldName); }
    // As FindField, raising a database error that names the field and the dataset.
    TField& FieldByName(QStringView fieldName);
    bool AutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool value) { FAutoCalcFields = value; }
    std::function<void(TDataSet&)> OnCalcFields;

    // Bookmarks: empty when there is no current record.
    TBookmark GetBookmark() const;
    void GotoBookmark(std::span<const std::byte> bookmark);
    int BookmarkSize() const { return FBookmarkSize; }

    // Controls: while disabled, data sources are not told of changes; enabling the last time
    // tells them once what happened meanwhile (everything changed, or only the cursor moved).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Moves to the first record whose field matches; false leaves the cursor where it was.
    virtual bool Locate(QStringView keyFields, const QVariant& keyValues,
                        TLocateOptions options) = 0;

    // --- What a view reads. Nothing here moves the cursor or touches a buffer. ---
    // View rows are the records a walk from First to Eof visits, in that order, with the record
    // being inserted at the row where it shows until it is posted.
    int ViewRowCount() const;
    // The active record's row; -1 when there is none.
    int ActiveRow() const;
    // The row of the record being inserted; -1 when not inserting.
    int PendingInsertRow() const { return FState == TDataSetState::dsInsert ? FPendingRow : -1; }
    // A field's text at a row: the stored text, or the pending edits of the active record while
    // it is edited or inserted. Empty outside the rows.
    QString ViewText(int row, const TField& field) const;
    // A record's id that stays with it while the order changes; 0 for the row being inserted.
    TRecordId ViewRecordId(int row) const;
    // The row of the record with that id; -1 when it is not among the rows.
    int ViewRowOfRecordId(TRecordId id) const;

protected:
    // --- Served by the descendant ---
    virtual std::unique_ptr<char[]> AllocRecordBuffer() = 0;
    virtual int GetRecordSize() = 0;
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) = 0;
    virtual void GetBookmarkData(TConstRecordBuffer buffer, std::byte* data) const = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TConstRecordBuffer buffer) const = 0;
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
    virtual bool IsCursorOpen() = 0;
    virtual bool GetFieldData(TField& field, TValueBuffer& buffer) = 0;
    virtual void SetFieldData(TField& field, const TValueBuffer& buffer) = 0;
    // Counted from 1; 0 when there is no active record.
    virtual int GetRecNo() const = 0;
    virtual void SetRecNoImpl(int value) = 0;
    virtual int GetRecordCount() const = 0;

    // The stored records as views see them (see ViewRowCount).
    virtual int VisibleRecordCount() const = 0;
    // Empty outside the rows.
    virtual QString VisibleCellText(int row, const TField& field) const = 0;
    // 0 outside the rows.
    virtual TRecordId VisibleRecordId(int row) const = 0;
    // -1 when no visible row holds the record.
    virtual int VisibleRowOfRecordId(TRecordId id) const = 0;
    // The row of the fetched record in a buffer; -1 when it is not among the visible rows.
    virtual int VisibleRowOfBuffer(TConstRecordBuffer buffer) const = 0;
    // The row of the record the descendant's cursor stands on; -1 when it is not visible.
    virtual int VisibleRowAtCursor() const = 0;

    // --- For the descendant ---
    // The buffer the fields read and write; null when there is no record to read.
    TRecordBuffer ActiveBuffer() const;
    // Brings the descendant's cursor to the active record.
    void UpdateCursorPos();
    // The descendant's cursor no longer stands on the active record.
    void CursorPosChanged() { FCursorOnActive = false; }
    // The descendant moved its cursor to another record: it becomes the active one, and the
    // controls follow it.
    void CursorMoved();
    void DataEvent(TDataEvent event, const TField* field = nullptr, int info = 0);
    void SetBookmarkSize(int size) { FBookmarkSize = size; }
    // Default fields: one per field definition, made when the dataset has no fields of its own.
    bool DefaultFields() const { return FDefaultFields; }
    void CreateFields();
    void DestroyFields();
    // Sets (or clears) each field's number from the field definition of its name.
    void BindFields(bool binding);
    // Raises the database error that names this dataset.
    [[noreturn]] void DatabaseError(const QString& message) const;

private:
    friend class TField;
    friend class TDataSource;

    void CheckActive() const;
    // The state changes; controls hear of it now, or when they are enabled again.
    void SetState(TDataSetState value);
    void OpenCursor();
    void CloseCursor();
    void AllocateBuffers();
    void FreeBuffers();
    void ClearBuffer();
    // Fetches into the spare buffer; on success it becomes the active one.
    bool FetchActive(TGetMode mode, bool doCheck);
    // The active record from the descendant's cursor: that record, or the next, or the prior;
    // with rmExact only that record.
    void RefetchActive(TResyncMode mode);
    void FillFromFirst();
    void FillFromLast();
    // A new record in the active buffer enters insert state with its first values, its view row
    // told as inserted.
    void BeginInsert(const TNewRecordValues& values);
    void NotifyRowChange(const TRowChange& change);
    void NotifyDataSources(TDataEvent event, const TField* field, int info);
    void SetModified(bool value) { FModified = value; }
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);
    // The view row a stored row has while a record is being inserted, and back (the row being
    // inserted itself is the caller's to tell apart).
    int ViewRowOfVisible(int row) const;
    int VisibleRowOfView(int row) const;

    QString FName;
    TDataSetState FState = TDataSetState::dsInactive;
    TFields FFields;
    TFieldDefs FFieldDefs;
    bool FDefaultFields = false;
    bool FAutoCalcFields = true;

    std::unique_ptr<char[]> FActiveBuffer;
    std::unique_ptr<char[]> FSpareBuffer;
    bool FHasRecord = false;      // the active buffer holds a fetched or new record
    bool FCursorOnActive = false; // the descendant's cursor stands on the active record
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    int FBookmarkSize = 0;
    // The record that was current when an insert began, to return to when it is cancelled, and
    // the view row the new record shows at.
    TBookmark FInsertOrigin;
    int FPendingRow = -1;

    int FDisableCount = 0;
    bool FPendingChange = false;
    bool FPendingScroll = false;
    bool FPendingStateChange = false;

    std::vector<TDataSource*> FDataSources;
};

// Stops a dataset's controls from hearing of changes for as long as it lives.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet& dataSet)
        : FDataSet(dataSet) {
        FDataSet.DisableControls();
    }
    ~TControlsDisabled() { FDataSet.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TDataSet& FDataSet;
};

} // namespace db
