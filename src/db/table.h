#pragma once

// TTable: a table of the desktop database engine, a SQLite database file read through QtSql, as a
// read-only dataset. Opening reads all its rows through a named connection (TSqlConnection), in
// the order of IndexFieldNames; INTEGER columns become integer fields, REAL and NUMERIC columns
// float fields, the others string fields, every value kept as code page 1251 text (NULL as an
// empty, null value).
//
// With a MasterSource it is the detail of a master/detail link: while the master's data source
// scrolls or changes, it shows only the rows whose IndexFieldNames fields hold the texts of the
// master's MasterFields (paired in order). A master that is closed, or no master, shows every row.

#include "db/dataset.h"
#include "rtl/format_settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TDataSource;

class TTable : public TDataSet {
public:
    explicit TTable(QString name = {},
                    rtl::FormatSettings settings = rtl::FormatSettings::fromEnvironment());
    ~TTable() override;

    // The QtSql connection (TSqlConnection::Name) whose database holds the table. Set while
    // closed.
    const QString& ConnectionName() const { return FConnectionName; }
    void SetConnectionName(const QString& value);
    // Set while closed.
    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& value);
    // Field names separated by ";": the order of the rows and, for a detail, its linked fields.
    // Changing them on an open table reads it again.
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& value);
    // The master's data source; it may not show this very table.
    TDataSource* MasterSource() const;
    void SetMasterSource(TDataSource* value);
    // The master's field names separated by ";", one per linked field.
    const QString& MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString& value);

    bool Locate(QStringView keyFields, const QVariant& keyValues, TLocateOptions options) override;

protected:
    std::unique_ptr<char[]> AllocRecordBuffer() override;
    int GetRecordSize() override { return kBufferSize; }
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode getMode, bool doCheck) override;
    void GetBookmarkData(TConstRecordBuffer buffer, std::byte* data) const override;
    TBookmarkFlag GetBookmarkFlag(TConstRecordBuffer buffer) const override;
    void SetBookmarkData(TRecordBuffer buffer, const std::byte* data) override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override;
    void InternalFirst() override { FCursor = -1; }
    void InternalLast() override { FCursor = static_cast<int>(FView.size()); }
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    void InternalGotoBookmark(const std::byte* bookmark) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalInitFieldDefs() override;
    bool IsCursorOpen() override { return FOpen; }
    bool GetFieldData(TField& field, TValueBuffer& buffer) override;
    void SetFieldData(TField& field, const TValueBuffer& buffer) override;
    int GetRecNo() const override;
    void SetRecNoImpl(int value) override;
    int GetRecordCount() const override { return static_cast<int>(FView.size()); }

    int VisibleRecordCount() const override { return GetRecordCount(); }
    QString VisibleCellText(int row, const TField& field) const override;
    TRecordId VisibleRecordId(int row) const override;
    int VisibleRowOfRecordId(TRecordId id) const override;
    int VisibleRowOfBuffer(TConstRecordBuffer buffer) const override;
    int VisibleRowAtCursor() const override;

private:
    class TMasterLink;
    friend class TMasterLink;

    // A record buffer: the row's id (its number in reading order, from 1; the bookmark), then
    // the bookmark flag.
    static constexpr int kFlagOffset = 4;
    static constexpr int kBufferSize = 5;

    struct Column {
        QString name;
        TFieldType type = TFieldType::ftString;
        int size = 1;
    };

    QString DatabaseFile() const;
    [[noreturn]] void TableError(const QString& problem) const;
    void CheckClosed(const char* property) const;
    void ReadRows();
    int ColumnIndex(QStringView name) const;
    // The row ids shown: the rows that match the master, in reading order.
    void ApplyMasterLink();
    void MasterChanged();
    std::int32_t RowIdIn(TConstRecordBuffer buffer) const;
    std::string_view Cell(int rowIndex, int column) const;
    // The view position of a row id; -1 when it is not shown.
    int PositionOfRowId(std::int32_t rowId) const;

    rtl::FormatSettings FSettings;
    QString FConnectionName;
    QString FTableName;
    QString FIndexFieldNames;
    QString FMasterFields;
    std::unique_ptr<TMasterLink> FMasterLink;
    // Set while the master link refreshes the view: a link that leads back here ends.
    bool FFollowingMaster = false;

    bool FOpen = false;
    QString FDatabaseFile;
    std::vector<Column> FColumns;
    // Every row read, row after row, FColumns.size() cells each.
    std::vector<std::string> FCells;
    int FRowCount = 0;
    // Rows shown, by index into the rows read, and each row's position among them (-1: hidden).
    std::vector<int> FView;
    std::vector<int> FPositionOfRow;
    int FCursor = -1;
};

} // namespace db
