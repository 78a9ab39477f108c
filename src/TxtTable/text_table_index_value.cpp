// The position index as data: single entries, and the whole order as text to save and restore
// (IndexValue: the index field list, the sort field, then each position's grid row and key).

#include "TxtTable/cell_bytes.h"
#include "TxtTable/text_table.h"
#include "rtl/number_text.h"

#include <QStringList>
#include <algorithm>

namespace txt {

void TTextTable::SetDataIndex(int I, const TVar& value) {
    farr.at(static_cast<std::size_t>(I)) = value;
    InvalidateOrder();
}

// Builds the lines as follows: the index name, the sort field number, then, for each position up
// to the smaller of the record count and kIndexEntries, the grid row and then the key text. For
// example, with sort field 2 and two records: name, "2", row0, key0, row1, key1.
QString TTextTable::IndexValue() {
    QStringList lines{findexname, QString::number(FSortIndx)};
    // With no sort field (-1) or an out-of-range one, only the two header lines are written.
    if (FSortIndx >= 0 && FSortIndx < FFILDCOUNT) {
        const db::ValueKind kind =
            db::valueKindOf(FFILDS[static_cast<std::size_t>(FSortIndx)]->DataType());
        const int count = std::min(GetRecordCount(), kIndexEntries);
        for (int position = 0; position < count; ++position) {
            const TVar& entry = farr[static_cast<std::size_t>(position)];
            lines.append(QString::number(entry.Indx));
            switch (kind) {
            case db::ValueKind::Boolean:
                break;
            case db::ValueKind::Integer:
                lines.append(QString::number(entry.Value.AsInteger()));
                break;
            case db::ValueKind::Float:
            case db::ValueKind::Date:
                // Floats and dates share one general text form in the table's settings;
                // SetIndexValue parses it back with the same decimal separator.
                lines.append(rtl::floatToGeneralText(entry.Value.AsFloat(), FSettings));
                break;
            case db::ValueKind::Text:
                lines.append(cellText(entry.Value.Text()));
                break;
            }
        }
    }
    // The reader splits on LF and strips CR, so this CRLF text reads back.
    return lines.join(QStringLiteral("\r\n"));
}

void TTextTable::SetIndexValue(const QString& value) {
    PrepareReorder();
    QStringList lines = value.split(u'\n');
    for (QString& line : lines)
        line.remove(u'\r');
    // A line past the end reads as an empty string rather than indexing past the list.
    const auto line = [&](qsizetype index) {
        return index < lines.size() ? lines[index] : QString();
    };
    const QString indexName = line(0);
    // -1 is accepted and means no sort field; any other number outside the fields raises
    // DatabaseError before anything changes.
    const int sortField = rtl::textToInt32(line(1));
    if (sortField < -1 || sortField >= FFILDCOUNT)
        DatabaseError(
            QStringLiteral("У таблиці %1 немає поля номер %2").arg(Name()).arg(sortField));

    // Read whole before anything changes, so that a bad text leaves the order as it was.
    std::vector<TVar> entries;
    if (sortField >= 0) {
        const db::ValueKind kind =
            db::valueKindOf(FFILDS[static_cast<std::size_t>(sortField)]->DataType());
        // Each entry starts as a copy of the current one, so members other than Indx and Value
        // carry over.
        const int count = std::min(GetRecordCount(), kIndexEntries);
        for (int position = 0; position < count; ++position) {
            TVar entry = farr[static_cast<std::size_t>(position)];
            entry.Indx = rtl::textToInt32(line(2 + 2 * position));
            if (entry.Indx < 0 || entry.Indx >= FData.RowCount())
                DatabaseError(QStringLiteral("Порядок записів таблиці %1 називає рядок %2, якого в "
                                             "ній немає")
                                  .arg(Name())
                                  .arg(entry.Indx));
            const QString key = line(3 + 2 * position);
            switch (kind) {
            case db::ValueKind::Boolean:
                break;
            case db::ValueKind::Integer:
                entry.Value.SetAsInteger(rtl::textToInt64(key));
                break;
            case db::ValueKind::Float:
            case db::ValueKind::Date:
                // A key that does not parse becomes 0.0, and the value is stored narrowed to
                // float.
                entry.Value.SetAsFloat(static_cast<float>(
                    rtl::tryTextToFloat(key, FSettings.decimalSeparator).value_or(0.0)));
                break;
            case db::ValueKind::Text:
                entry.Value.SetText(cellBytes(key));
                break;
            }
            entries.push_back(std::move(entry));
        }
    }
    // Name, sort field and entries are committed together only after every entry was read; with
    // sort field -1 the vector is empty and farr is left as it was.
    findexname = indexName;
    FSortIndx = sortField;
    std::move(entries.begin(), entries.end(), farr.begin());
    // The restored keys have not been checked for order, so the cached-key state is dropped.
    InvalidateOrder();
    ShowReorderedRecords();
}

} // namespace txt
