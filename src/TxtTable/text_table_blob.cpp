// The table as one text, its blob: the header (with ReadFields), the sums and the cells. The
// readers check the whole blob before they change anything.

#include "TxtTable/blob_items.h"
#include "TxtTable/cell_bytes.h"
#include "TxtTable/grid_text.h"
#include "TxtTable/table_content.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <limits>

namespace txt {

namespace {

constexpr std::size_t kHeaderItems = 3;

[[noreturn]] void refuseBlob(const QString& tableName, const QString& problem) {
    throw rtl::DatabaseError(
        QStringLiteral("Блоб для таблиці %1 пошкоджено: %2").arg(tableName, problem));
}

// A blob taken apart; the cells' bytes are kept here for the views into them.
struct ReadBlob {
    std::vector<QStringView> items;
    std::vector<QStringView> sumItems;
    int headerFieldCount = 0;
    std::string cellText;
};

ReadBlob readBlob(QStringView blob, bool withHeader, const QString& tableName) {
    const std::optional<BlobParts> parts = splitBlob(blob);
    if (!parts)
        refuseBlob(tableName, QStringLiteral("у ньому немає знака «°», за яким ідуть клітинки"));
    ReadBlob result;
    result.items = splitBlobItems(parts->itemsPart).items;
    std::span<const QStringView> sums(result.items);
    if (withHeader) {
        if (result.items.size() < kHeaderItems)
            refuseBlob(tableName, QStringLiteral("заголовок має бути з трьох частин, кожна зі "
                                                 "знаком «·» у кінці"));
        const std::optional<int> count = rtl::tryTextToInt32(result.items[0]);
        if (!count)
            throw rtl::ConversionError(
                QStringLiteral("Блоб для таблиці %1: кількість полів «%2» не є цілим числом")
                    .arg(tableName, result.items[0]));
        result.headerFieldCount = *count;
        sums = sums.subspan(kHeaderItems);
    }
    result.sumItems.assign(sums.begin(), sums.end());
    const QByteArray cells = rtl::toCp1251(parts->cellsPart);
    result.cellText.assign(cells.constData(), static_cast<std::size_t>(cells.size()));
    return result;
}

bool fitsSum(rtl::Currency sum, rtl::Currency added) {
    constexpr rtl::Currency most = std::numeric_limits<rtl::Currency>::max();
    constexpr rtl::Currency least = std::numeric_limits<rtl::Currency>::min();
    return added >= 0 ? sum <= most - added : sum >= least - added;
}

// Item i of the sums part; a missing item reads as an empty one.
QStringView sumItem(const ReadBlob& blob, int i) {
    return static_cast<std::size_t>(i) < blob.sumItems.size()
               ? blob.sumItems[static_cast<std::size_t>(i)]
               : QStringView();
}

} // namespace

QString TTextTable::GetAsBlob() const {
    QString blob = headerAndSumsText(*this, FFILDCOUNT + 1);
    blob += QChar(kCellsMark);
    blob += cellText(gridTextToWrite(*this));
    return blob;
}

void TTextTable::SetAsBlob(const QString& s) {
    const ReadBlob blob = readBlob(s, FLFields, Name());
    TableContent content;
    if (FLFields) {
        content.hasHeader = true;
        content.fieldList = blob.items[1].toString();
        content.fieldTypes = blob.items[2].toString();
        content.columns = columnsWhenOpened(*this, content.fieldList, content.fieldTypes);
        if (blob.headerFieldCount != content.columns)
            refuseBlob(Name(), QStringLiteral("заголовок називає %1 полів, а його список полів "
                                              "дає %2")
                                   .arg(blob.headerFieldCount)
                                   .arg(content.columns));
    } else {
        content.columns = Active() ? FData.ColCount() : columnsWhenOpened(*this, FFILSS, FFldTypes);
    }
    // The writer's last sum (one more than the fields) is not read; other than numbers read as 0.
    for (int i = 0; i < content.columns; ++i) {
        const QStringView item = sumItem(blob, i);
        content.sums.push_back(item.isEmpty() ? 0 : sumOfItem(item, FSettings).value_or(0));
    }
    content.cellText = blob.cellText;
    content.cellCount = gridCellCount(content.cellText);
    if (const std::optional<QString> problem = cellsProblem(content.cellCount, content.columns, 0))
        refuseBlob(Name(), *problem);

    // The records are replaced: an edit in progress goes with them.
    if (Active())
        Cancel();
    db::TControlsDisabled controlsOff(*this);
    const QString queryDropped = TakeContent(content, false);
    First();
    DataEvent(db::TDataEvent::deDataSetChange);
    if (!queryDropped.isEmpty())
        DatabaseError(queryDropped);
}

void TTextTable::AddBlob(const QString& s) {
    if (!Active()) {
        SetAsBlob(s);
        return;
    }
    // A record being edited is kept: it is posted before anything else is looked at.
    CheckBrowseMode();
    const ReadBlob blob = readBlob(s, FLFields, Name());
    TableContent content;
    content.columns = FData.ColCount();
    if (FLFields && blob.headerFieldCount != content.columns)
        refuseBlob(Name(), QStringLiteral("його записи мають %1 полів, а таблиця — %2")
                               .arg(blob.headerFieldCount)
                               .arg(content.columns));
    // Sums that are not numbers leave the table's as they are; a total beyond the currency's
    // range is refused rather than wrapped.
    for (int i = 0; i < content.columns; ++i) {
        const rtl::Currency sum = SumArray(i);
        const QStringView item = sumItem(blob, i);
        const std::optional<rtl::Currency> added =
            item.isEmpty() ? std::optional<rtl::Currency>(0) : sumOfItem(item, FSettings);
        if (added && !fitsSum(sum, *added))
            refuseBlob(
                Name(),
                QStringLiteral("сума поля %1 вийшла б за межі чисел").arg(FFldNames.value(i)));
        content.sums.push_back(added ? sum + *added : sum);
    }
    content.cellText = blob.cellText;
    content.cellCount = gridCellCount(content.cellText);
    if (const std::optional<QString> problem =
            cellsProblem(content.cellCount, content.columns, FData.RowCount()))
        refuseBlob(Name(), *problem);

    db::TControlsDisabled controlsOff(*this);
    TakeContent(content, true);
    First();
    DataEvent(db::TDataEvent::deDataSetChange);
}

} // namespace txt
