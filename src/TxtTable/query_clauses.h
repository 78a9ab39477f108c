#pragma once

// Reading a query text: its FROM clause names tables of the desktop database engine, each with
// an alias, and its RELATION clause links pairs of them as master and detail by field. The text
// is upper-cased (Latin letters) first; a clause runs from the first occurrence of its keyword
// through the first ";" after it.

#include <QString>
#include <QStringList>
#include <vector>

namespace txt {

inline constexpr int kQueryTables = 10;
// An alias keeps at most this many code page 1251 characters, the space before it included.
inline constexpr int kAliasLength = 10;

struct QueryTable {
    QString TableName;
    // Begins with the space that separated it from the table name.
    QString Alias;
};

// MasterAlias.MasterField=DetailAlias.DetailField, each part trimmed.
struct QueryRelation {
    QString MasterAlias;
    QString MasterField;
    QString DetailAlias;
    QString DetailField;
};

struct QueryClauses {
    bool HasFrom = false;
    std::vector<QueryTable> Tables;
    // Read only after a FROM clause.
    std::vector<QueryRelation> Relations;
};

// The clauses of the query lines. Empty items are passed over. A clause without its closing
// ";", a table without an alias, more than kQueryTables tables, and a relation that is not
// M.F1=D.F2 are database errors naming the text table (ownerName) and the clause.
QueryClauses readQueryClauses(const QStringList& lines, const QString& ownerName);

} // namespace txt
