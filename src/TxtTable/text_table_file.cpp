// The table file: the caller's free text, the header and sums, and the cells, each a section of
// its own. Loading reads and checks the whole file before it changes the table.

#include "TxtTable/blob_items.h"
#include "TxtTable/cell_bytes.h"
#include "TxtTable/grid_text.h"
#include "TxtTable/table_content.h"
#include "TxtTable/table_file_format.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "rtl/number_text.h"

#include <exception>

namespace txt {

namespace {

// Without ReadFields a table file carries SumArray[0] .. SumArray[50].
constexpr int kSumsWithoutFields = 51;
constexpr std::size_t kHeaderItems = 3;

[[noreturn]] void refuseFile(const QString& fileName, const QString& problem) {
    throw rtl::FileFormatError(fileName, problem + QStringLiteral(" (пошкоджений або не файл "
                                                                  "таблиці)"));
}

} // namespace

void TTextTable::SaveToFile(const QString& S, const QString& Z) const {
    const std::string freeText = cellBytes(Z);
    const std::string headerAndSums =
        cellBytes(headerAndSumsText(*this, FLFields ? FFILDCOUNT + 1 : kSumsWithoutFields));
    const std::string cells = gridTextToWrite(*this);
    const std::string bytes = tableFileBytes({freeText, headerAndSums, cells}, S);
    rtl::writeFileAtomically(
        S, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size()));
}

QString TTextTable::LoadFromFile(const QString& S) {
    const QByteArray bytes = rtl::readWholeFile(S);
    const TableFileSections sections = splitTableFile(std::span<const char>(bytes), S);

    // Section 2: every item ended by "·", the header's three (with ReadFields) and then exactly
    // as many sums as the writer writes; each sum a number.
    const QString headerAndSums = cellText(sections.headerAndSums);
    const BlobItems items = splitBlobItems(headerAndSums);
    if (!items.rest.isEmpty())
        refuseFile(S, QStringLiteral("розділ 2 має закінчуватися знаком «·»"));
    // The sign that begins a blob's cells is never written into section 2.
    if (headerAndSums.contains(QChar(kCellsMark)))
        refuseFile(S, QStringLiteral("у розділі 2 є знак «°»"));
    TableContent content;
    std::span<const QStringView> sums(items.items);
    int sumCount = kSumsWithoutFields;
    if (FLFields) {
        if (items.items.size() < kHeaderItems)
            refuseFile(S, QStringLiteral("у розділі 2 немає заголовка з кількістю полів, полями "
                                         "й типами"));
        const std::optional<int> count = rtl::tryTextToInt32(items.items[0]);
        if (!count)
            refuseFile(
                S, QStringLiteral("кількість полів «%1» не є цілим числом").arg(items.items[0]));
        content.hasHeader = true;
        content.fieldList = items.items[1].toString();
        content.fieldTypes = items.items[2].toString();
        try {
            content.columns = columnsWhenOpened(*this, content.fieldList, content.fieldTypes);
        } catch (const rtl::DatabaseError& error) {
            refuseFile(S, QStringLiteral("з полями «%1» таблиця не відкривається: %2")
                              .arg(content.fieldList, error.message()));
        }
        if (*count != content.columns)
            refuseFile(S, QStringLiteral("заголовок називає %1 полів, а його список полів дає %2")
                              .arg(*count)
                              .arg(content.columns));
        sums = sums.subspan(kHeaderItems);
        sumCount = *count + 1;
    } else {
        content.columns = Active() ? FData.ColCount() : columnsWhenOpened(*this, FFILSS, FFldTypes);
    }
    if (sums.size() != static_cast<std::size_t>(sumCount))
        refuseFile(
            S,
            QStringLiteral("у розділі 2 має бути %1 сум, а їх %2").arg(sumCount).arg(sums.size()));
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::optional<rtl::Currency> sum = sumOfItem(sums[i], FSettings);
        if (!sum)
            refuseFile(S, QStringLiteral("сума %1 «%2» не є числом").arg(i).arg(sums[i]));
        content.sums.push_back(*sum);
    }
    content.cellText = sections.cells;
    content.cellCount = gridCellCount(content.cellText);
    if (const std::optional<QString> problem = cellsProblem(content.cellCount, content.columns, 0))
        refuseFile(S, QStringLiteral("розділ 3: ") + *problem);
    const QString freeText = cellText(sections.freeText);

    // An edit in progress goes with the records it would have changed.
    if (Active())
        Cancel();
    const QString indexFieldNames = findexname;
    SetIndexFieldNames(QString());
    db::TControlsDisabled controlsOff(*this);
    QString queryDropped = TakeContent(content, false);
    // The records are in even when they cannot be put in the order (a cell that does not
    // convert to its key): they stay in storage order and the caller sees the order's error.
    std::exception_ptr orderError;
    try {
        SetIndexFieldNames(indexFieldNames);
    } catch (const rtl::Error&) {
        orderError = std::current_exception();
    }
    if (ranges && FSortIndx < 0) {
        // The order names no field of the new list: a range over it has nothing to compare.
        CancelRange();
        const QString rangeDropped =
            QStringLiteral("діапазон знято: порядку «%1» немає серед нових полів")
                .arg(indexFieldNames);
        queryDropped =
            queryDropped.isEmpty()
                ? QStringLiteral("Записи таблиці %1 завантажено, але %2").arg(Name(), rangeDropped)
                : queryDropped + QStringLiteral("; ") + rangeDropped;
    }
    First();
    DataEvent(db::TDataEvent::deDataSetChange);
    if (!queryDropped.isEmpty())
        DatabaseError(queryDropped);
    if (orderError)
        std::rethrow_exception(orderError);
    return freeText;
}

} // namespace txt
