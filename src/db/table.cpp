// The desktop database table: its properties, reading its rows from the SQLite file, and the
// master/detail link. The dataset side (cursor, bookmarks, field values) is in table_cursor.cpp.

#include "db/table.h"

#include "db/data_source.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace db {

// Tells the detail table whenever its master's record may have changed.
class TTable::TMasterLink : public TDataLink {
public:
    explicit TMasterLink(TTable& detail)
        : FDetail(detail) {}

protected:
    // All four notifications lead to the same refresh; MasterChanged ignores them while this table
    // is closed or already refreshing.
    void ActiveChanged() override { FDetail.MasterChanged(); }
    void DataSetChanged() override { FDetail.MasterChanged(); }
    void DataSetScrolled(int) override { FDetail.MasterChanged(); }
    void RecordChanged(const TField*) override { FDetail.MasterChanged(); }

private:
    TTable& FDetail;
};

namespace {

// The names of a ";" list, trimmed; empty items are passed over.
QStringList nameList(const QString& text) {
    QStringList names;
    for (const QString& item : text.split(u';')) {
        const QString name = item.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Doubles each embedded double quote and wraps the whole in double quotes, so a name such as my"t
// becomes "my""t".
QString quotedIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The engine's type affinity of a declared column type: whole numbers, other numbers, text.
TFieldType fieldTypeOf(const QString& declared) {
    // The tests run in the engine's affinity order, so INT wins first: "POINT" is an integer
    // column. An empty declared type counts as text, and anything else, such as REAL, NUMERIC or
    // DECIMAL(10,2), becomes a float.
    const QString type = declared.toUpper();
    if (type.contains(u"INT"))
        return TFieldType::ftInteger;
    if (type.isEmpty() || type.contains(u"CHAR") || type.contains(u"CLOB") ||
        type.contains(u"TEXT") || type.contains(u"BLOB"))
        return TFieldType::ftString;
    return TFieldType::ftFloat;
}

// The size a declaration such as "VARCHAR(40)" gives; 0 when it gives none.
int declaredSize(const QString& declared) {
    // Only the first number after an opening parenthesis counts, and at most its first five
    // digits: "DECIMAL(10,2)" gives 10, and "TEXT" gives 0.
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d{1,5})"));
    const QRegularExpressionMatch match = size.match(declared);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

std::string toBytes(const QString& text) {
    // Cells are kept as code page 1251 bytes; the bytes are copied into a std::string of exactly
    // their size.
    const QByteArray bytes = rtl::toCp1251(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

TTable::TTable(QString name, rtl::FormatSettings settings)
    : TDataSet(std::move(name))
    , FSettings(std::move(settings))
    , FMasterLink(std::make_unique<TMasterLink>(*this)) {}

TTable::~TTable() {
    // Close can throw, and an exception leaving a destructor ends the program, so every exception
    // is caught here.
    try {
        Close();
    } catch (...) {
        // Closing frees memory only; nothing can be reported any more.
    }
}

// --- Properties ---

void TTable::CheckClosed(const char* property) const {
    // Tests FOpen, which InternalOpen sets only after the rows and fields are in place, so these
    // properties are refused exactly while rows are loaded.
    if (FOpen)
        DatabaseError(
            QStringLiteral("Таблицю %1 відкрито: %2 можна змінити лише в закритої таблиці")
                .arg(Name(), QString::fromLatin1(property)));
}

void TTable::SetConnectionName(const QString& value) {
    CheckClosed("ConnectionName");
    FConnectionName = value;
}

void TTable::SetTableName(const QString& value) {
    CheckClosed("TableName");
    FTableName = value;
}

// On a closed table the names are only stored for the next Open. On an open one the table is
// closed and read again, so the new row order and detail pairing take effect at once.
void TTable::SetIndexFieldNames(const QString& value) {
    if (!FOpen) {
        FIndexFieldNames = value;
        return;
    }
    const QString previous = FIndexFieldNames;
    Close();
    FIndexFieldNames = value;
    try {
        Open();
    } catch (...) {
        // The table stays closed with the names it could not be opened with undone.
        FIndexFieldNames = previous;
        throw;
    }
}

TDataSource* TTable::MasterSource() const {
    return FMasterLink->DataSource();
}

void TTable::SetMasterSource(TDataSource* value) {
    // Only the direct loop, a source that shows this very table, is refused here; longer loops are
    // stopped by FFollowingMaster in MasterChanged.
    if (value != nullptr && value->DataSet() == this)
        DatabaseError(QStringLiteral("Таблиця %1 не може бути головною сама для себе").arg(Name()));
    FMasterLink->SetDataSource(value);
    // Applies the new link at once when the table is open; MasterChanged does nothing otherwise.
    MasterChanged();
}

void TTable::SetMasterFields(const QString& value) {
    FMasterFields = value;
    MasterChanged();
}

// --- Reading the table ---

QString TTable::DatabaseFile() const {
    // ReadRows caches the file name. Before that, the name is asked of the connection, and an
    // unknown connection name gives an invalid database with an empty name.
    if (!FDatabaseFile.isEmpty())
        return FDatabaseFile;
    return QSqlDatabase::database(FConnectionName, false).databaseName();
}

// Used by ReadRows and InternalOpen, so each failure names both the table and the file.
void TTable::TableError(const QString& problem) const {
    DatabaseError(QStringLiteral("Таблиця «%1» бази даних «%2»: %3")
                      .arg(FTableName, DatabaseFile(), problem));
}

// Case-insensitive linear search over the columns; -1 when none has the name.
int TTable::ColumnIndex(QStringView name) const {
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (QStringView(FColumns[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TTable::ReadRows() {
    // A name made only of spaces counts as no name.
    if (FTableName.trimmed().isEmpty())
        DatabaseError(
            QStringLiteral("Назву таблиці не задано (база даних «%1»)").arg(DatabaseFile()));
    // false: the connection is only looked up and must already be open, for example by a
    // TSqlConnection of this name.
    QSqlDatabase database = QSqlDatabase::database(FConnectionName, false);
    if (!database.isValid() || !database.isOpen())
        DatabaseError(QStringLiteral("Таблицю «%1» не можна відкрити: з'єднання з базою даних «%2» "
                                     "не відкрите")
                          .arg(FTableName, FConnectionName));
    // Kept so that later error messages still name the file even after the connection is gone.
    FDatabaseFile = database.databaseName();

    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)")))
        TableError(QStringLiteral("не вдалося прочитати (") + query.lastError().text() + u')');
    query.addBindValue(FTableName);
    if (!query.exec())
        TableError(QStringLiteral("не вдалося прочитати (") + query.lastError().text() + u')');
    while (query.next()) {
        const QString declared = query.value(1).toString();
        FColumns.push_back({query.value(0).toString(), fieldTypeOf(declared),
                            std::max(declaredSize(declared), 1)});
    }
    if (FColumns.empty())
        DatabaseError(QStringLiteral("Таблицю «%1» не знайдено в базі даних «%2»")
                          .arg(FTableName, FDatabaseFile));

    QStringList columns;
    for (const Column& column : FColumns)
        columns.append(quotedIdentifier(column.name));
    QStringList order;
    // Each IndexFieldNames entry must be an existing column; it goes into ORDER BY quoted as
    // written, and SQLite matches ASCII identifiers regardless of case, as ColumnIndex does.
    for (const QString& name : nameList(FIndexFieldNames)) {
        if (ColumnIndex(name) < 0)
            TableError(QStringLiteral("поля «%1» з IndexFieldNames немає").arg(name));
        order.append(quotedIdentifier(name));
    }
    QString select =
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), quotedIdentifier(FTableName));
    if (!order.isEmpty())
        select += QStringLiteral(" ORDER BY ") + order.join(u',');
    query.finish();
    if (!query.exec(select))
        TableError(QStringLiteral("не вдалося прочитати (") + query.lastError().text() + u')');

    // Cells are appended row by row, so row r, column c sits at r * columnCount + c, which is how
    // Cell reads them: with 3 columns, row 2, column 1 is cell 7.
    const auto columnCount = FColumns.size();
    while (query.next()) {
        for (std::size_t i = 0; i < columnCount; ++i) {
            const QVariant value = query.value(static_cast<int>(i));
            // NULL stays an empty text, which the field reads as null.
            std::string text;
            if (value.isNull())
                text.clear();
            else if (value.typeId() == QMetaType::Double)
                text = toBytes(rtl::floatToGeneralText(value.toDouble(), FSettings));
            else if (value.typeId() == QMetaType::QByteArray)
                text = value.toByteArray().toStdString();
            else
                text = toBytes(value.toString());
            Column& column = FColumns[i];
            // Only string columns grow, and the size is capped at 65535: a cell of 70000 bytes
            // gives size 65535.
            if (column.type == TFieldType::ftString)
                column.size = std::max(column.size,
                                       static_cast<int>(std::min<std::size_t>(text.size(), 65535)));
            FCells.push_back(std::move(text));
        }
        ++FRowCount;
    }
    // next() returns false both at the end and on an error, so the query's error is checked
    // afterwards.
    if (query.lastError().isValid())
        TableError(QStringLiteral("не вдалося прочитати (") + query.lastError().text() + u')');
}

void TTable::InternalOpen() {
    // Storage starts empty, so nothing remains from an earlier open that failed halfway.
    FColumns.clear();
    FCells.clear();
    FRowCount = 0;
    ReadRows();
    const QStringList detailFields = nameList(FIndexFieldNames);
    // Each master field needs a detail field to pair with: MasterFields "A;B" with IndexFieldNames
    // "X" is an error, while extra index fields only sort.
    const qsizetype linked = nameList(FMasterFields).size();
    if (MasterSource() != nullptr && linked > detailFields.size())
        TableError(QStringLiteral("MasterFields називає %1 полів, а IndexFieldNames лише %2")
                       .arg(linked)
                       .arg(detailFields.size()));
    InternalInitFieldDefs();
    // Default fields are made only when none were defined beforehand; InternalClose destroys them
    // only when they are defaults.
    if (Fields().Count() == 0)
        CreateFields();
    BindFields(true);
    // A bookmark is the 4-byte row id at the start of each record buffer.
    SetBookmarkSize(static_cast<int>(sizeof(std::int32_t)));
    FOpen = true;
    ApplyMasterLink();
    // -1 is the position before the first shown row, as InternalFirst sets it.
    FCursor = -1;
}

void TTable::InternalInitFieldDefs() {
    // FieldNo counts from 1 in column order; GetFieldData subtracts 1 to find the column.
    FieldDefs().Clear();
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        FieldDefs().Add(FColumns[i].name, FColumns[i].type, FColumns[i].size, false,
                        static_cast<int>(i) + 1);
}

void TTable::InternalClose() {
    // Fields are unbound before default ones are destroyed, and all row storage is dropped, so the
    // next Open reads the table afresh.
    BindFields(false);
    if (DefaultFields())
        DestroyFields();
    FOpen = false;
    FColumns.clear();
    FCells.clear();
    FRowCount = 0;
    FView.clear();
    FPositionOfRow.clear();
    FCursor = -1;
}

// --- The master/detail link ---

void TTable::ApplyMasterLink() {
    FView.clear();
    // The view is rebuilt from scratch: every row's position is reset to -1 (hidden) and set only
    // for rows that match.
    FPositionOfRow.assign(static_cast<std::size_t>(FRowCount), -1);
    struct Condition {
        int column;
        std::string text;
    };
    std::vector<Condition> conditions;
    bool matchesNone = false;
    // An inactive link counts as no master and leaves the conditions empty, which all_of treats as
    // true, so every row is shown.
    TDataSet* master = FMasterLink->Active() ? FMasterLink->DataSet() : nullptr;
    if (master != nullptr) {
        const QStringList masterFields = nameList(FMasterFields);
        const QStringList detailFields = nameList(FIndexFieldNames);
        for (qsizetype i = 0; i < masterFields.size(); ++i) {
            const TField* field = master->FindField(masterFields[i]);
            const int column = i < detailFields.size() ? ColumnIndex(detailFields[i]) : -1;
            // A master field that does not exist, or one without a detail field to pair with,
            // shows no rows rather than all of them.
            if (field == nullptr || column < 0) {
                matchesNone = true;
                break;
            }
            // The master value's text is converted to code page 1251 and compared byte for byte
            // with the stored cells, so the match is exact: "12" matches "12" but not "012".
            conditions.push_back({column, toBytes(field->AsString())});
        }
    }
    if (matchesNone)
        return;
    for (int row = 0; row < FRowCount; ++row) {
        const bool matches =
            std::all_of(conditions.begin(), conditions.end(), [&](const Condition& condition) {
                return Cell(row, condition.column) == condition.text;
            });
        if (matches) {
            // Positions are given in reading order, so FView stays ascending and FPositionOfRow is
            // its inverse.
            FPositionOfRow[static_cast<std::size_t>(row)] = static_cast<int>(FView.size());
            FView.push_back(row);
        }
    }
}

void TTable::MasterChanged() {
    // Ignored while closed and while a refresh is already running, so a chain of links that leads
    // back here stops instead of recursing.
    if (!Active() || !FOpen || FFollowingMaster)
        return;
    FFollowingMaster = true;
    // Clears the flag on every way out, including an exception thrown by CheckBrowseMode or First.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{FFollowingMaster};
    // One change told to this table's controls (and details) when it is done.
    TControlsDisabled controlsOff(*this);
    // The dataset state is checked while the old rows are still shown; once the view is rebuilt,
    // First puts the cursor on the first shown row.
    CheckBrowseMode();
    ApplyMasterLink();
    First();
    DataEvent(TDataEvent::deDataSetChange);
}

} // namespace db
