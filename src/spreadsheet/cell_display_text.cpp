/*
 * Turns a stored cell into the text the program reads from it. Texts are copied out of the
 * workbook's string pool. Numbers go through numberText, which picks date, time, duration, percent
 * or general text by the number kind of the cell's style. Error codes map to their texts through
 * kTexts, the same table errorCodeOfText reads backwards.
 */
#include "spreadsheet/cell_display_text.h"

#include "rtl/date_time.h"
#include "rtl/number_text.h"

#include <cmath>
#include <utility>

namespace spreadsheet {
namespace {

// floor drops the fraction of the serial, so a date with a time of day gives only its date; when
// the serial has no date, the empty result tells numberText to show the plain number.
QString dateText(double serial, bool system1904, const rtl::FormatSettings& settings) {
    const auto date =
        rtl::spreadsheetSerialToDate(static_cast<std::int64_t>(std::floor(serial)), system1904);
    return date ? rtl::dateToText(*date, settings) : QString();
}

QString numberText(const WorkbookData& workbook, const Cell& cell,
                   const rtl::FormatSettings& settings) {
    const double value = cell.numberValue();
    const NumberKind kind = workbook.styles.numberKind(cell.style);
    // What the user sees without the sign: a discount typed as 5,5 % is 5,5.
    if (kind == NumberKind::Percent)
        return rtl::floatToGeneralText(value * 100, settings);
    // Values that are no date or time (negative, beyond 9999) show as plain numbers.
    if (kind == NumberKind::General || !std::isfinite(value) || value < 0 || value >= 2958466)
        return rtl::floatToGeneralText(value, settings);
    // Stored times often fall a hair below the whole second: round before splitting.
    const auto totalSeconds = static_cast<std::int64_t>(std::llround(value * 86400));
    // Time wraps into one day and Duration does not: for 1.5 days totalSeconds is 129600, so a
    // Time shows 129600 % 86400 = 43200 seconds and a Duration all 129600.
    switch (kind) {
    case NumberKind::Date: {
        const QString date = dateText(value, workbook.dateSystem1904, settings);
        return date.isEmpty() ? rtl::floatToGeneralText(value, settings) : date;
    }
    case NumberKind::Time:
        return rtl::secondsToTimeText(totalSeconds % 86400);
    case NumberKind::Duration:
        return rtl::secondsToTimeText(totalSeconds);
    // General and Percent have already returned above; they are listed so that the switch names
    // every kind.
    case NumberKind::General:
    case NumberKind::Percent:
        break;
    }
    return rtl::floatToGeneralText(value, settings);
}

// One table serves both lookups, so a known code and its text convert into each other.
constexpr std::pair<CellError, const char*> kTexts[] = {
    {CellError::Null, "#NULL!"},       {CellError::DivisionByZero, "#DIV/0!"},
    {CellError::Value, "#VALUE!"},     {CellError::Reference, "#REF!"},
    {CellError::Name, "#NAME?"},       {CellError::Number, "#NUM!"},
    {CellError::NotAvailable, "#N/A"}, {CellError::GettingData, "#GETTING_DATA"},
};

} // namespace

QString errorText(std::uint8_t code) {
    for (const auto& [error, text] : kTexts)
        if (static_cast<std::uint8_t>(error) == code)
            return QString::fromLatin1(text);
    return QStringLiteral("#N/A"); // a code no writer uses
}

std::uint8_t errorCodeOfText(std::string_view text) {
    for (const auto& [error, known] : kTexts)
        if (text == known)
            return static_cast<std::uint8_t>(error);
    return static_cast<std::uint8_t>(CellError::Value);
}

QString cellDisplayText(const WorkbookData& workbook, const Cell& cell,
                        const rtl::FormatSettings& settings) {
    switch (cell.kind) {
    case CellKind::Text: {
        // The UTF-16 units of the pooled text are copied into the QString as they stand.
        const std::u16string_view text = workbook.strings.view(cell.textId());
        return QString(reinterpret_cast<const QChar*>(text.data()),
                       static_cast<qsizetype>(text.size()));
    }
    case CellKind::Number:
        return numberText(workbook, cell, settings);
    case CellKind::Boolean:
        return cell.booleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Error:
        return errorText(cell.errorCode());
    }
    return {};
}

} // namespace spreadsheet
