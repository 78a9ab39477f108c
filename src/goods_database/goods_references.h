#pragma once

// Goods name their group and their discount by number (GROUP, DISCOUNT). When the groups or the
// discounts are numbered anew, the goods follow their group or discount to its new number.

#include "TxtTable/text_table.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace goods {

// The same number for "5", " 5" and "05"; other texts as they stand, trimmed.
QString numberKey(const QString& text);

// How many goods (TT) hold one of the numbers in the field (GROUP or DISCOUNT): every record the
// table holds, those a filter hides too.
int countGoodsNaming(const txt::TTextTable& TT, int goodsField, const QStringList& numbers);

// The first field of every record of a groups or discounts table, in the order its cursor walks.
QStringList numbersInOrder(const txt::TTextTable& numbered);

// After the records at the positions deleted (from 0) of the numbers before were deleted and the
// rest were numbered 1, 2, 3 in the same order: every goods record whose field named an old number
// gets the new one, those of a deleted number an empty field; other goods keep theirs. A number
// held by two records stays with the first kept.
void followRenumbering(txt::TTextTable& TT, int goodsField, const QStringList& numbersBefore,
                       const QSet<int>& deleted);

} // namespace goods
