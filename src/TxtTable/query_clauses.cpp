#include "TxtTable/query_clauses.h"

#include "TxtTable/name_lists.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"

#include <algorithm>

namespace txt {

namespace {

constexpr QStringView kFrom = u"FROM";
constexpr QStringView kRelation = u"RELATION";

[[noreturn]] void refuse(const QString& ownerName, const QString& problem) {
    throw rtl::DatabaseError(QStringLiteral("Запит таблиці %1: %2").arg(ownerName, problem));
}

QString upperLatin(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

// The next item of a clause: the text up to the next ",", or to the next ";" when no ","
// remains, or the rest; it is removed with its separator.
QStringView takeItem(QStringView& rest) {
    qsizetype end = rest.indexOf(u',');
    if (end < 0)
        end = rest.indexOf(u';');
    if (end < 0)
        end = rest.size();
    const QStringView item = rest.first(end);
    rest = end < rest.size() ? rest.sliced(end + 1) : QStringView();
    return item;
}

// The clause beginning with the keyword, through the first ";" after it, taken out of the text;
// an empty text when the keyword does not occur.
QString takeClause(QString& text, QStringView keyword, const QString& ownerName) {
    const qsizetype start = text.indexOf(keyword);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(u';', start + keyword.size());
    if (end < 0)
        refuse(ownerName, QStringLiteral("речення %1 не закінчується знаком «;»").arg(keyword));
    QString clause = text.sliced(start, end - start + 1);
    text.remove(start, end - start + 1);
    return clause;
}

QueryTable readTable(const QString& item, const QString& ownerName) {
    const qsizetype space = item.indexOf(u' ');
    if (space < 0)
        refuse(ownerName,
               QStringLiteral("таблиця «%1» у реченні FROM не має псевдоніма").arg(item));
    // The alias keeps the space; at most kAliasLength characters of code page 1251.
    const QByteArray alias = rtl::toCp1251(QStringView(item).sliced(space)).left(kAliasLength);
    return {item.first(space), rtl::fromCp1251(std::span<const char>(alias))};
}

// "M.F" as its two parts, trimmed; none when there is no "." or a part is empty.
bool splitField(QStringView side, QString& alias, QString& field) {
    const qsizetype dot = side.indexOf(u'.');
    if (dot < 0)
        return false;
    alias = side.first(dot).trimmed().toString();
    field = side.sliced(dot + 1).trimmed().toString();
    return !alias.isEmpty() && !field.isEmpty();
}

QueryRelation readRelation(const QString& item, const QString& ownerName) {
    QueryRelation relation;
    const qsizetype equals = item.indexOf(u'=');
    if (equals < 0 ||
        !splitField(QStringView(item).first(equals), relation.MasterAlias, relation.MasterField) ||
        !splitField(QStringView(item).sliced(equals + 1), relation.DetailAlias,
                    relation.DetailField))
        refuse(ownerName, QStringLiteral("зв'язок «%1» у реченні RELATION має бути у вигляді "
                                         "ПСЕВДОНІМ.ПОЛЕ=ПСЕВДОНІМ.ПОЛЕ")
                              .arg(item));
    return relation;
}

} // namespace

QueryClauses readQueryClauses(const QStringList& lines, const QString& ownerName) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    text = upperLatin(std::move(text));

    QueryClauses clauses;
    const QString from = takeClause(text, kFrom, ownerName);
    if (from.isEmpty())
        return clauses;
    clauses.HasFrom = true;
    for (QStringView rest = QStringView(from).sliced(kFrom.size()); !rest.isEmpty();) {
        const QString item = trimControls(takeItem(rest).toString());
        if (item.isEmpty())
            continue;
        if (clauses.Tables.size() == kQueryTables)
            refuse(ownerName,
                   QStringLiteral("речення FROM називає більше ніж %1 таблиць").arg(kQueryTables));
        clauses.Tables.push_back(readTable(item, ownerName));
    }

    const QString relation = takeClause(text, kRelation, ownerName);
    for (QStringView rest =
             QStringView(relation).sliced(std::min(kRelation.size(), relation.size()));
         !rest.isEmpty();) {
        const QString item = trimControls(takeItem(rest).toString());
        if (!item.isEmpty())
            clauses.Relations.push_back(readRelation(item, ownerName));
    }
    return clauses;
}

} // namespace txt
