#pragma once

// TTextTable: an in-memory dataset whose values are all text, kept in a TStrGrid (one grid row
// per record, one column per field). The record order the cursor visits is the position index
// farr, so ordering never moves grid rows. Field lists come from FilDS, FieldTypes and
// FieldSizes, or from another dataset (Table).

#include "TxtTable/filter_program.h"
#include "TxtTable/index_entry.h"
#include "TxtTable/key_kind.h"
#include "TxtTable/key_values.h"
#include "TxtTable/query_clauses.h"
#include "TxtTable/query_table_slot.h"
#include "TxtTable/str_grid.h"
#include "TxtTable/visible_rows.h"
#include "db/dataset.h"
#include "rtl/currency.h"
#include "rtl/errors.h"
#include "rtl/format_settings.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace txt {

struct TableContent;

// Fields a table can have, and positions its index has (so records it holds: one less).
inline constexpr int kMaxFields = 2049;
inline constexpr int kIndexEntries = kMaxTableRecords + 1;
// The framework takes the record size as 16 bits.
inline constexpr int kMaxRecordSize = 65535;

class TTextTable : public db::TDataSet {
public:
    explicit TTextTable(QString name = {},
                        rtl::FormatSettings settings = rtl::FormatSettings::fromEnvironment());
    ~TTextTable() override;

    // --- Published properties ---
    const QString& FilDS() const { return FFILSS; }
    void SetFilDS(const QString& value) { FFILSS = value; }
    const QString& FieldTypes() const { return FFldTypes; }
    void SetFieldTypes(const QString& value) { FFldTypes = value; }
    const QString& FieldSizes() const { return FFILSIZ; }
    void SetFieldSizes(const QString& value) { FFILSIZ = value; }
    bool ReadFields() const { return FLFields; }
    void SetReadFields(bool value) { FLFields = value; }
    // On: posting leaves empty cells empty; off: it fills them by field type. The field keeps
    // its old name, FFilIfEmpty, though it holds the opposite of what that name says.
    bool NoFillEmpty() const { return FFilIfEmpty; }
    void SetNoFillEmpty(bool value) { FFilIfEmpty = value; }
    bool Autoopen() const { return fautoopen; }
    void SetAutoopen(bool value) { fautoopen = value; }
    db::TDataSet* Table() const { return FTable; }
    void SetTable(db::TDataSet* value) { FTable = value; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }
    const QString& Filter() const { return FFiltrStr; }
    bool Filtered() const { return FFiltered; }
    bool AutoSum() const { return fautosum; }
    void SetAutoSum(bool value) { fautosum = value; }
    const QStringList& SQL() const { return fSQL; }
    void SetSQL(const QStringList& value) { fSQL = value; }
    const QString& IndexFieldNames() const { return findexname; }
    void SetIndexFieldNames(const QString& value);

    // --- Public properties and operations ---
    TStrGrid& Data() { return FData; }
    const TStrGrid& Data() const { return FData; }
    // Replaces the records (an open table keeps its fields: the grid must have as many columns);
    // the order returns to storage order.
    void SetData(const TStrGrid& value);
    int recno() const { return RecNo(); }
    rtl::Currency SumArray(int index) const { return fsumarr.at(static_cast<std::size_t>(index)); }
    void SetSumArray(int index, rtl::Currency value) {
        fsumarr.at(static_cast<std::size_t>(index)) = value;
    }
    const rtl::FormatSettings& formatSettings() const { return FSettings; }

    // Makes room for that many records holding about that much text, before a long run of
    // appends; changes nothing else.
    void ReserveRecords(int records, std::size_t textBytes) { FData.Reserve(records, textBytes); }

    // Appends the names of FilDS, in order, as written.
    void GetFieldNamesTxt(QStringList& list) const;
    // Empties the records and keeps the fields; the caller of an open table resynchronises.
    void ClearTable();

    // Index order.
    void sort(int SortIdx);
    void revers();
    bool FindKey(std::span<const TVarRec> KeyValues);
    bool Locate(QStringView KeyFields, const QVariant& KeyValues,
                db::TLocateOptions Options) override;
    TVar DataIndex(int I) const { return farr.at(static_cast<std::size_t>(I)); }
    void SetDataIndex(int I, const TVar& value);
    QString IndexValue();
    void SetIndexValue(const QString& value);
    // The field the order is kept by; -1 none.
    int SortIndex() const { return FSortIndx; }
    int FieldCount() const { return FFILDCOUNT; }
    // Bytes a field takes in a record buffer.
    int FieldWidth(int field) const { return FFldWidths.at(static_cast<std::size_t>(field)); }
    int RecordBufferSize() const { return FRecBufSize; }

    // Querying: filters, ranges and sums.
    // Compiles the filter text; the empty text switches the filter off. A text that is not
    // comparisons joined by AND and OR is refused with a database error naming it, and the filter
    // stays as it was. A closed table compiles it when it opens.
    void SetFilter(const QString& value);
    // Shows only the records the filter accepts (with an empty filter: every record) and counts
    // them at once, so a value the filter cannot convert is reported here.
    void SetFiltered(bool value);
    // The range's start and end on the index field, from the first of the values; they take
    // effect at ApplyRange.
    void StartRange(std::span<const TVarRec> KeyValues);
    void EndRange(std::span<const TVarRec> KeyValues);
    // Shows only the records whose index key lies between the start and the end, both included,
    // and stands on the last of them. Refused on a table without an index field and for a bound
    // that does not convert to its keys.
    void ApplyRange();
    void CancelRange();
    void SetRange(std::span<const TVarRec> StartValues, std::span<const TVarRec> EndValues);
    bool RangeApplied() const { return ranges; }
    // The total of a numeric (integer or float) field; 0 for any other.
    rtl::Currency SumField(int index) const;
    // SumField of the field of that name, Latin letters in either case; an unknown name is a
    // database error.
    rtl::Currency SumFieldByName(const QString& name) const;
    // Totals every numeric field over the visible records: each value to four decimals, exactly.
    // A total beyond 64 bits is a database error naming the field, and the totals stay as they
    // were.
    void Recalcall();
    // The same with each value first rounded to two decimals; a value that is not a number is a
    // conversion error.
    void RecalcR2();
    // One numeric field's total over the visible records, not stored; 0 for any other name.
    rtl::Currency Recalcfield(const QString& fieldname);

    // Files, blobs and queries.
    // The blob: with ReadFields the field count, FilDS and FieldTypes, then SumArray[0 ..
    // field count], each ended by "·"; then "°" and every cell on a CR LF line.
    QString GetAsBlob() const;
    // Replaces the records and sums by the blob's (with ReadFields, the fields too). A damaged
    // blob, or one whose cells do not make whole records, is refused and changes nothing.
    void SetAsBlob(const QString& s);
    // Adds the blob's records after the others and its sums to SumArray; on a closed table as
    // SetAsBlob.
    void AddBlob(const QString& s);
    // The table file S: the free text Z, the header and sums, the cells; written atomically.
    void SaveToFile(const QString& S, const QString& Z) const;
    // Reads the table file S in place of the records (with ReadFields, the fields too) and
    // returns its free text. A missing, short or damaged file changes nothing.
    QString LoadFromFile(const QString& S);
    // Closes and reopens the table, keeping the index order and the current record's field 0.
    void refresh();
    // The SQLite database file whose tables queries name.
    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& value) { FDatabaseName = value; }
    // Opens and closes every table the FROM clause of SQL names, links those the RELATION clause
    // pairs, and releases them again.
    void runquery();
    // Query table slot k, 1 .. kQueryTables.
    const TQueryTableSlot& XTABLE(int k) const {
        return FQueryTables.at(static_cast<std::size_t>(k - 1));
    }

protected:
    // --- Served to the dataset framework ---
    std::unique_ptr<char[]> AllocRecordBuffer() override;
    int GetRecordSize() override { return FRecSize; }
    db::TGetResult GetRecord(db::TRecordBuffer Buffer, db::TGetMode GetMode, bool DoCheck) override;
    void GetBookmarkData(db::TConstRecordBuffer Buffer, std::byte* Data) const override;
    db::TBookmarkFlag GetBookmarkFlag(db::TConstRecordBuffer Buffer) const override;
    void SetBookmarkData(db::TRecordBuffer Buffer, const std::byte* Data) override;
    void SetBookmarkFlag(db::TRecordBuffer Buffer, db::TBookmarkFlag Value) override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalInitRecord(db::TRecordBuffer Buffer) override;
    void InternalGotoBookmark(const std::byte* Bookmark) override;
    void InternalSetToRecord(db::TRecordBuffer Buffer) override;
    void InternalInitFieldDefs() override;
    bool IsCursorOpen() override;
    bool GetFieldData(db::TField& Field, db::TValueBuffer& Buffer) override;
    void SetFieldData(db::TField& Field, const db::TValueBuffer& Buffer) override;
    int GetRecNo() const override;
    void SetRecNoImpl(int Value) override;
    int GetRecordCount() const override;

    // --- Served to views ---
    int VisibleRecordCount() const override { return GetRecordCount(); }
    QString VisibleCellText(int row, const db::TField& field) const override;
    db::TRecordId VisibleRecordId(int row) const override;
    int VisibleRowOfRecordId(db::TRecordId id) const override;
    int VisibleRowOfBuffer(db::TConstRecordBuffer buffer) const override;
    int VisibleRowAtCursor() const override;

    // The record-acceptance test of the cursor: every record while no filter is on, else the
    // filter's verdict on the record at FCurRec. Counts and views apply the same filter.
    virtual bool RecordAccepted();

private:
    // What a record buffer holds after the field texts: the row id (the bookmark) at byte 0, a
    // reserved byte, the bookmark flag at byte 5.
    struct RecordInfo {
        static constexpr int kRowIdOffset = 0;
        static constexpr int kFlagOffset = 5;
        static constexpr int kSize = 6;
        std::int32_t rowId = 0;
        db::TBookmarkFlag flag = db::TBookmarkFlag::bfCurrent;
    };
    RecordInfo ReadRecordInfo(db::TConstRecordBuffer buffer) const;
    void WriteRecordInfo(db::TRecordBuffer buffer, const RecordInfo& info) const;

    // Opening.
    // False when the list holds more fields than a table can have.
    bool BuildFieldsFromProperties();
    bool BuildFieldsFromTable();
    void CreateDescriptor(const QString& name, QChar typeLetter);
    void LayOutRecord();
    [[noreturn]] void RefuseOpen(const QString& problem);

    // Record buffers and cells.
    std::string_view BufferText(db::TRecordBuffer buffer, int field) const;
    int FieldIndexOf(const db::TField& field) const;
    std::string_view CellAt(int field, int position) const;
    [[noreturn]] void NoCurrentRecord() const;

    // Posting: the cells a post stores (whole texts of cells longer than their field that were
    // not changed are copied to keptTexts, which must outlive the result), the key it stores
    // for the index field (refusing the post when the text does not convert), and the record's
    // place in the order.
    std::vector<std::string_view> TextsToStore(bool inserting,
                                               std::vector<std::string>& keptTexts) const;
    TVar KeyToPost(std::string_view text) const;
    void KeepOrder(TVar&& newKey, bool othersSorted, bool inserting);

    // Sort keys.
    KeyKind KeyKindOf(int field) const {
        return keyKindOf(FFILDS.at(static_cast<std::size_t>(field))->DataType());
    }
    bool HasKey(const TVar& entry, int field) const;
    // Converts and caches a cell's key for the field.
    void CacheKey(TVar& entry, int field, std::string_view text) const;
    // "поле NAME запису 5: why" for a cell whose key does not convert.
    QString KeyFailure(int field, int position, const rtl::Error& error) const;
    void InvalidateOrder();
    // Caches the field's key of every position in use but one (-1: none) and tells whether the
    // keys ascend. A cell that does not convert raises its conversion error, its position left
    // in failedPosition.
    bool CacheKeysInOrder(int field, int skipPosition, int& failedPosition);
    // The same for posting, unless known: a key that does not convert refuses the post.
    bool PrepareKeys(int field, int skipPosition);
    // Where the entry at a position goes among the others: before the first greater key.
    int PlacementPosition(int position, bool othersSorted) const;
    // Takes an entry out of the order and puts it back at another position.
    void MoveEntry(int from, int to);

    // Sorting.
    std::string CurrentFieldZeroText() const;
    // Makes the first position whose field 0 holds the text current; false when none does.
    bool RepositionOnFirstField(std::string_view text);
    // Before the order changes: an edit ends and the cursor stands on the current record.
    void PrepareReorder();
    // The order changed under the cursor: the buffers are refetched so that they show (and an
    // edit posts into) the record now at the cursor's position.
    void ShowReorderedRecords();
    // Sorts the positions in use by a number read from each one's cached key for the field.
    template <class KeyOf>
    void NumberSort(int field, KeyOf keyOf);
    void CompositeSort();
    std::string CompositeKey(int position, std::span<const int> fields);
    void ApplyPermutation(const std::vector<int>& permutation);

    [[noreturn]] void RefusePost(const QString& problem) const;

    rtl::FormatSettings FSettings;

    QStringList fSQL;
    int fReccount = 0;
    int ffirst = -1;
    int flast = 0;
    QVariant FrangeStart;
    QVariant FrangeEND;
    bool ranges = false;
    std::vector<std::unique_ptr<db::TField>> FFILDS;
    QString FFILSIZ;
    std::array<rtl::Currency, kMaxFields> fsumarr{};
    QString FFILSS;
    QString findexname;
    int FFILDCOUNT = 0;
    std::vector<TVar> farr;
    bool fautosum = false;
    int FSortIndx = 0;
    std::vector<int> FFldOffs;
    TStrGrid FData;
    QStringList FFldNames;
    std::vector<int> FFldWidths; // the objects of FFldNames: each field's width
    QString FFldTypes;
    int FRecSize = 0;
    int FRecBufSize = 0;
    int FRecInfoOfs = 0;
    int FCurRec = -1;
    QString FFileName;
    int FLastBookmark = 0;
    db::TDataSet* FTable = nullptr;
    QString FFiltrStr;
    bool FFiltered = false;
    bool fautoopen = false;
    bool FLFields = false;
    bool FFilIfEmpty = false;

    // What is known of the cached keys of the positions in use, so that posting into a sorted
    // table needs a binary search instead of a scan.
    int FKeysField = -1;      // every position in use has a cached key for this field
    bool FKeysSorted = false; // and those keys ascend

    // Filters, ranges and sums.
    // The record tests of the cursor. Without a range every position is in range and nothing
    // stops the cursor; with one on ascending keys it stops at ffirst and flast.
    bool InRange(int position) const { return !ranges || inRangeTest(position); }
    bool BackStop(int position) const { return ranges && position <= ffirst; }
    bool ForwardStop(int position) const { return ranges && position >= flast; }
    // View rows and positions: the same while nothing is hidden.
    int VisibleRowOfPosition(int position) const;
    int PositionOfVisibleRow(int row) const;

    // The fields a filter can name: the open table's.
    std::vector<FilterField> filterFields() const;
    // Compiles the filter text again if the table opened with other fields than it was compiled
    // against; a text refused while the filter is on switches it off and raises the error.
    void compileFilterForFields();
    bool acceptsPosition(int position) const;
    // Whether the record at a position is shown: the filter and the range pass it. One whose test
    // raises an error is not shown (visibleAt) or raises it (visibleOrRaise).
    bool visibleAt(int position) const;
    bool visibleOrRaise(int position) const;
    // The positions that can be visible: all, or those between the range's stops.
    std::pair<int, int> candidatePositions() const;
    int countVisible(bool raise) const;
    // Locate through the cursor, for fields whose text is what the field makes of the cell.
    bool locateByWalk(const db::TField& field, const QString& key, bool partial);
    // Something the visible records depend on changed: posting, deleting, the filter and the
    // range say so; code that replaces the records by other means should too (a change of the
    // row count, the last row id or fReccount is noticed anyway).
    void queryChanged() { ++queryGeneration_; }
    QueryStamp currentStamp() const;
    // fReccount: current when stamped since the last change; recounted when not.
    bool countCurrent() const;
    void stampCount();
    void refreshCount();
    // Brings the checks cached for the filter, the range and the count up to date (opening,
    // first, last).
    void refreshQuery();
    // After the visible records changed as a whole: views reread, the cursor on the first.
    void showFromFirst();
    const VisibleRows& visibleRows() const;

    // The range: its bounds converted and, on ascending keys, its stops.
    const RangeState& rangeState() const;
    // Also finds whether the keys ascend (caching them), and sets ffirst and flast.
    void prepareRange();
    void cacheKeysAndCheckOrder();
    bool inRangeTest(int position) const;
    bool keyInRange(int position, const RangeState& range) const;

    // Sums: the totals of the numeric fields over the visible records.
    bool isNumericField(int field) const;
    enum class SumRounding { FourDecimals, TwoDecimals };
    std::vector<rtl::Currency> sumFields(std::span<const int> fields, SumRounding rounding) const;
    void recalculate(SumRounding rounding);

    std::optional<FilterProgram> filterProgram_;
    std::uint64_t queryGeneration_ = 0;
    QueryStamp countStamp_;
    int countValue_ = -1;
    mutable VisibleRows visible_;
    mutable RangeState range_;

    // Files, blobs and queries.
    // Puts checked content in place of the records (appending: after them), with its sums; the
    // index order returns to storage order and row ids run 1 .. RowCount.
    // Returns what of the filter, range and order a new field list made no longer fit (they are
    // taken off, the records come in all the same); empty when all of it still fits.
    QString TakeContent(const TableContent& content, bool appending);
    QString restoreQuery(bool filtered, bool ranged, const QString& sortField);
    void TakeLoadedRows();
    std::array<TQueryTableSlot, kQueryTables> FQueryTables;
    QString FDatabaseName;
};

} // namespace txt
