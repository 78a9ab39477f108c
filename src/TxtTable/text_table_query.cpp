// Queries: the tables the FROM clause names are opened and closed once in the SQLite database
// DatabaseName names, the RELATION clause links them as master and detail, and then they are
// released. Each run has a connection of its own, removed when it ends.

#include "TxtTable/query_clauses.h"
#include "TxtTable/text_table.h"
#include "db/sql_connection.h"
#include "rtl/errors.h"

namespace txt {

namespace {

// The first slot whose alias, trimmed, is that one; none when no slot has it.
TQueryTableSlot* slotOfAlias(std::array<TQueryTableSlot, kQueryTables>& querySlots,
                             const QString& alias) {
    for (TQueryTableSlot& slot : querySlots)
        if (slot.Alias.trimmed() == alias)
            return &slot;
    return nullptr;
}

} // namespace

void TTextTable::runquery() {
    const QueryClauses clauses = readQueryClauses(fSQL, Name());
    // Every run ends with no table objects, however it ends.
    struct ReleaseTables {
        std::array<TQueryTableSlot, kQueryTables>& querySlots;
        ~ReleaseTables() {
            for (TQueryTableSlot& slot : querySlots)
                slot.Table.reset();
        }
    } releaseTables{FQueryTables};
    if (!clauses.HasFrom)
        return;
    if (FDatabaseName.isEmpty())
        DatabaseError(QStringLiteral("Запит таблиці %1 називає таблиці, але базу даних "
                                     "(DatabaseName) не задано")
                          .arg(Name()));
    const db::TSqlConnection connection(FDatabaseName);

    for (std::size_t k = 0; k < clauses.Tables.size(); ++k) {
        TQueryTableSlot& slot = FQueryTables[k];
        slot.Alias = clauses.Tables[k].Alias;
        slot.Table = std::make_unique<db::TTable>(clauses.Tables[k].TableName, FSettings);
        slot.Table->SetConnectionName(connection.Name());
        slot.Table->SetTableName(clauses.Tables[k].TableName);
        slot.Table->Open();
        slot.Table->Close();
    }

    // A relation whose alias names no table of this run is passed over.
    for (const QueryRelation& relation : clauses.Relations) {
        TQueryTableSlot* master = slotOfAlias(FQueryTables, relation.MasterAlias);
        TQueryTableSlot* detail = slotOfAlias(FQueryTables, relation.DetailAlias);
        if (master == nullptr || detail == nullptr || !master->Table || !detail->Table)
            continue;
        if (!master->DataSource)
            master->DataSource = std::make_unique<db::TDataSource>();
        master->DataSource->SetDataSet(master->Table.get());
        detail->Table->SetIndexFieldNames(relation.DetailField);
        detail->Table->SetMasterSource(master->DataSource.get());
        detail->Table->SetMasterFields(relation.MasterField);
    }
}

} // namespace txt
