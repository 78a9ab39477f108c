/*
 * Maps the group or discount numbers that goods hold onto the numbers those groups or discounts
 * get after some are deleted and the rest renumbered. numberKey makes texts compare as numbers, so
 * "05" and "5" match. numbersInOrder captures a numbering table's first field in cursor order
 * before the change. followRenumbering turns that list and the deleted positions into an
 * old-to-new map and rewrites the goods field in one walk over the goods table. countGoodsNaming
 * counts goods matching a set of numbers.
 */
#include "goods_database/goods_references.h"

#include "db/dataset.h"

#include <QHash>
#include <algorithm>

namespace goods {

// toLongLong fails on non-numeric text, which is then returned trimmed: " 05" gives "5", while
// "A1" stays "A1".
QString numberKey(const QString& text) {
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    const qlonglong number = trimmed.toLongLong(&isNumber);
    return isNumber ? QString::number(number) : trimmed;
}

// Walks the grid by raw row rather than through the cursor, so filtered-out rows count too;
// duplicate numbers in the list collapse in the set.
int countGoodsNaming(const txt::TTextTable& TT, int goodsField, const QStringList& numbers) {
    QSet<QString> keys;
    for (const QString& number : numbers)
        keys.insert(numberKey(number));
    const txt::TStrGrid& grid = TT.Data();
    int count = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
        if (keys.contains(numberKey(grid.Cells(goodsField, row))))
            ++count;
    return count;
}

// DataIndex maps each cursor position to its grid row, so the list follows view order, not storage
// order.
QStringList numbersInOrder(const txt::TTextTable& numbered) {
    const txt::TStrGrid& grid = numbered.Data();
    QStringList numbers;
    for (int position = 0; position < numbered.RecordCount(); ++position)
        numbers.append(grid.Cells(0, numbered.DataIndex(position).Indx));
    return numbers;
}

void followRenumbering(txt::TTextTable& TT, int goodsField, const QStringList& numbersBefore,
                       const QSet<int>& deleted) {
    QHash<QString, QString> renumbered;
    // next is the new number of each kept record: with numbersBefore ["3","5","7"] and deleted
    // {1}, "3" becomes "1" and "7" becomes "2".
    int next = 1;
    for (qsizetype i = 0; i < numbersBefore.size(); ++i) {
        if (deleted.contains(static_cast<int>(i)))
            continue;
        const QString key = numberKey(numbersBefore[i]);
        // A repeated old number keeps its first new number, but next still advances for the
        // repeat.
        if (!renumbered.contains(key))
            renumbered.insert(key, QString::number(next));
        ++next;
    }
    // A deleted number goes from its goods, unless another record still holds it.
    for (const int gone : deleted)
        if (gone >= 0 && gone < numbersBefore.size() &&
            !renumbered.contains(numberKey(numbersBefore[gone])))
            renumbered.insert(numberKey(numbersBefore[gone]), QString());
    // Identity pairs such as "1" to "1" are dropped, so goods that need no change are not edited;
    // an all-identity map returns just below.
    for (auto it = renumbered.begin(); it != renumbered.end();)
        it = it.key() == it.value() ? renumbered.erase(it) : std::next(it);
    if (renumbered.isEmpty() || TT.RecordCount() == 0)
        return;

    // The controls stay off until this guard leaves scope at the end of the function.
    const db::TControlsDisabled controlsOff(TT);
    // The active record is remembered by id, because the row it sits on changes once the table is
    // sorted again.
    const db::TRecordId current = TT.ViewRecordId(TT.ActiveRow());
    // Records kept in order would move while the walk goes over them: the order waits until
    // every record has its number, and is made once then.
    const int sortIndex = TT.SortIndex();
    if (sortIndex >= 0)
        TT.SetIndexValue(TT.IndexFieldNames() + QStringLiteral("\r\n-1"));
    db::TField& field = TT.Fields()[goodsField];
    for (TT.First(); !TT.Eof(); TT.Next()) {
        // Goods are looked up by normalized key, so a goods field "05" follows the number "5".
        const auto found = renumbered.constFind(numberKey(field.AsString()));
        if (found == renumbered.constEnd())
            continue;
        TT.Edit();
        field.SetAsString(*found);
        TT.Post();
    }
    if (sortIndex >= 0)
        TT.sort(sortIndex);
    // SetRecNo counts from 1; a negative view row for the remembered record is clamped to 0,
    // landing on record 1.
    TT.SetRecNo(std::max(TT.ViewRowOfRecordId(current), 0) + 1);
}

} // namespace goods
