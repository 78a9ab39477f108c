#include "goods_database/data_row.h"

#include "goods_database/cell_tests.h"
#include "rtl/codepage1251.h"
#include "rtl/number_text.h"
#include "spreadsheet/column_name.h"

namespace goods {

CellRejected::CellRejected(int cellRow, int cellColumn)
    : rtl::Error(QStringLiteral("Комірка %1%2 не пройшла перевірку")
                     .arg(spreadsheet::columnName(cellColumn))
                     .arg(cellRow + 1))
    , row(cellRow)
    , column(cellColumn) {}

QByteArray DataRow::cp1251Text(int column) const {
    bool lost = false;
    QString buffer;
    QByteArray bytes = rtl::toCp1251(CellText(column, buffer), &lost);
    if (lost && lostColumns_ != nullptr)
        lostColumns_->push_back(column);
    return bytes;
}

QStringView DataRow::numericText(int column, QString& buffer) const {
    const QStringView text = CellText(column, buffer);
    if (!IsNumberText(text))
        reject(column);
    return text;
}

std::int32_t DataRow::wholeNumber(int column, std::int64_t min, std::int64_t max) const {
    QString buffer;
    const auto value = rtl::tryTextToInt32(numericText(column, buffer));
    if (!value || *value < min || *value > max)
        reject(column);
    return *value;
}

std::int64_t DataRow::wholeNumber64(int column, std::int64_t min, std::int64_t max) const {
    QString buffer;
    const auto value = rtl::tryTextToInt64(numericText(column, buffer));
    if (!value || *value < min || *value > max)
        reject(column);
    return *value;
}

rtl::Currency DataRow::fixedPoint(int column) const {
    QString buffer;
    const auto value =
        rtl::tryTextToCurrency(numericText(column, buffer), settings_.decimalSeparator);
    if (!value)
        reject(column);
    return *value;
}

bool DataRow::flag(int column) const {
    const rtl::Currency value = fixedPoint(column);
    const rtl::Currency whole = value / rtl::kCurrencyScale;
    if (whole != 0 && whole != 1)
        reject(column);
    return value == rtl::kCurrencyScale;
}

} // namespace goods
