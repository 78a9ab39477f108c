#include "spreadsheet/cell_display_text.h"

#include "rtl/date_time.h"
#include "rtl/number_text.h"

#include <cmath>

namespace spreadsheet {
namespace {

QString dateText(double serial, bool system1904, const rtl::FormatSettings& settings) {
    const auto date =
        rtl::spreadsheetSerialToDate(static_cast<std::int64_t>(std::floor(serial)), system1904);
    return date ? rtl::dateToText(*date, settings) : QString();
}

QString numberText(const WorkbookData& workbook, const Cell& cell,
                   const rtl::FormatSettings& settings) {
    const double value = cell.numberValue();
    const NumberKind kind = workbook.styles.numberKind(cell.style);
    // Values that are no date or time (negative, beyond 9999) show as plain numbers.
    if (kind == NumberKind::General || !std::isfinite(value) || value < 0 || value >= 2958466)
        return rtl::floatToGeneralText(value, settings);
    // Stored times often fall a hair below the whole second: round before splitting.
    const auto totalSeconds = static_cast<std::int64_t>(std::llround(value * 86400));
    switch (kind) {
    case NumberKind::Date: {
        const QString date = dateText(value, workbook.dateSystem1904, settings);
        return date.isEmpty() ? rtl::floatToGeneralText(value, settings) : date;
    }
    case NumberKind::Time:
        return rtl::secondsToTimeText(totalSeconds % 86400);
    case NumberKind::Duration:
        return rtl::secondsToTimeText(totalSeconds);
    case NumberKind::General:
        break;
    }
    return rtl::floatToGeneralText(value, settings);
}

} // namespace

QString errorText(std::uint8_t code) {
    switch (static_cast<CellError>(code)) {
    case CellError::Null:
        return QStringLiteral("#NULL!");
    case CellError::DivisionByZero:
        return QStringLiteral("#DIV/0!");
    case CellError::Value:
        return QStringLiteral("#VALUE!");
    case CellError::Reference:
        return QStringLiteral("#REF!");
    case CellError::Name:
        return QStringLiteral("#NAME?");
    case CellError::Number:
        return QStringLiteral("#NUM!");
    case CellError::NotAvailable:
        return QStringLiteral("#N/A");
    case CellError::GettingData:
        return QStringLiteral("#GETTING_DATA");
    }
    return QStringLiteral("#N/A");
}

QString cellDisplayText(const WorkbookData& workbook, const Cell& cell,
                        const rtl::FormatSettings& settings) {
    switch (cell.kind) {
    case CellKind::Text: {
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
