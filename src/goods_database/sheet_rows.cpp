#include "goods_database/sheet_rows.h"

#include "goods_database/cell_tests.h"
#include "rtl/number_text.h"

namespace goods {

QString SheetRow::numericText(int column) const {
    QString text = CellText(column);
    if (!IsNumberText(text))
        reject(column);
    return text;
}

std::int32_t SheetRow::wholeNumber(int column, std::int64_t min, std::int64_t max) const {
    const auto value = rtl::tryTextToInt32(numericText(column));
    if (!value || *value < min || *value > max)
        reject(column);
    return *value;
}

std::int64_t SheetRow::wholeNumber64(int column, std::int64_t min, std::int64_t max) const {
    const auto value = rtl::tryTextToInt64(numericText(column));
    if (!value || *value < min || *value > max)
        reject(column);
    return *value;
}

rtl::Currency SheetRow::fixedPoint(int column) const {
    const auto value = rtl::tryTextToCurrency(numericText(column), settings_.decimalSeparator);
    if (!value)
        reject(column);
    return *value;
}

bool SheetRow::flag(int column) const {
    const rtl::Currency value = fixedPoint(column);
    const rtl::Currency whole = value / rtl::kCurrencyScale;
    if (whole != 0 && whole != 1)
        reject(column);
    return value == rtl::kCurrencyScale;
}

} // namespace goods
