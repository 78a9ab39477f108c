/*
 * Reads one workbook row's cells as the values the register's file needs: code page 1251 text,
 * whole numbers, fixed-point numbers and 0/1 flags. A cell that fails goes to reject with its
 * column and a reason built by the rejection helpers; CellRejected carries the row and column and
 * names the cell in spreadsheet form. A value that is kept but altered is reported through note.
 * When lostColumns_ is set, each column whose text lost characters in code page 1251 is added to
 * it.
 */
#include "goods_database/data_row.h"

#include "goods_database/cell_text_rules.h"
#include "rtl/codepage1251.h"
#include "rtl/number_text.h"
#include "spreadsheet/column_name.h"

#include <algorithm>

namespace goods {
namespace {

bool isSignedDigits(QStringView text) {
    // One leading sign is allowed; "-" or "+" alone does not count as digits.
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.mid(1);
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

CellRejected::CellRejected(int cellRow, int cellColumn, QString why)
    : rtl::Error(QStringLiteral("Комірка %1%2 не пройшла перевірку")
                     .arg(spreadsheet::columnName(cellColumn))
                     .arg(cellRow + 1))
    , row(cellRow)
    , column(cellColumn)
    , reason(std::move(why)) {}

namespace rejection {

QString outsideRange(const QString& min, const QString& max) {
    return QStringLiteral("поза межами %1..%2").arg(min, max);
}

QString outsideRange(std::int64_t min, std::int64_t max) {
    return outsideRange(QString::number(min), QString::number(max));
}

QString scaledNumber(std::int64_t value, int decimals, QChar separator) {
    // scale is 10 to the power decimals. With decimals 2, -5 gives whole "0" and fraction "05";
    // because -5 / 100 is 0, the sign is added by hand, giving "-0,05" with a comma separator.
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const QString whole = QString::number(value / scale);
    const QString fraction = QString::number(value < 0 ? -(value % scale) : value % scale)
                                 .rightJustified(decimals, u'0');
    return (value < 0 && value / scale == 0 ? QStringLiteral("-") : QString()) + whole + separator +
           fraction;
}

QString notOneOf(const QStringList& allowed) {
    QStringList quoted;
    for (const QString& text : allowed)
        quoted << u'"' + text + u'"';
    // With three allowed texts a, b and c the reason reads: має бути "a", "b" або "c".
    const QString last = quoted.takeLast();
    return QStringLiteral("має бути ") +
           (quoted.isEmpty() ? last
                             : quoted.join(QStringLiteral(", ")) + QStringLiteral(" або ") + last);
}

QString longerThan(int characters) {
    return QStringLiteral("довша за %1 знаків").arg(characters);
}

} // namespace rejection

QByteArray DataRow::cp1251Text(int column) const {
    bool lost = false;
    QString buffer;
    const QStringView text = CellText(column, buffer);
    // The register ends a name at its first zero byte: what follows would be lost unseen.
    if (text.contains(QChar(u'\0')))
        reject(column, QStringLiteral("текст містить знак з кодом 0, на якому каса обірве назву"));
    // Characters that code page 1251 lacks set lost; the column is then recorded and noted.
    QByteArray bytes = rtl::toCp1251(text, &lost);
    if (lost && lostColumns_ != nullptr)
        lostColumns_->push_back(column);
    if (lost)
        note(column, QStringLiteral("знаки, яких немає в кодуванні Windows-1251, буде записано як "
                                    "\"?\""));
    return bytes;
}

QStringView DataRow::numericText(int column, QString& buffer) const {
    const QStringView text = CellText(column, buffer);
    // A blank or space-only cell gets the empty reason; any other text that is not a number gets
    // "не число".
    if (!IsNumberText(text))
        reject(column, text.trimmed().isEmpty() ? rejection::kEmpty : QStringLiteral("не число"));
    return text;
}

void DataRow::rejectRange(int column, std::int64_t min, std::int64_t max) const {
    reject(column, rejection::outsideRange(min, max));
}

std::int32_t DataRow::wholeNumber(int column, std::int64_t min, std::int64_t max) const {
    QString buffer;
    const QStringView text = numericText(column, buffer);
    const auto value = rtl::tryTextToInt32(text);
    // Tells apart why parsing failed: "1,5" is not whole digits and is rejected as not a whole
    // number, while "99999999999" is digits too large for 32 bits and falls through to the range
    // message.
    if (!value && !isSignedDigits(text))
        reject(column, QStringLiteral("не ціле число"));
    if (!value || *value < min || *value > max)
        rejectRange(column, min, max);
    return *value;
}

std::int64_t DataRow::wholeNumber64(int column, std::int64_t min, std::int64_t max) const {
    QString buffer;
    const QStringView text = numericText(column, buffer);
    const auto value = rtl::tryTextToInt64(text);
    if (!value && !isSignedDigits(text))
        reject(column, QStringLiteral("не ціле число"));
    if (!value || *value < min || *value > max)
        rejectRange(column, min, max);
    return *value;
}

rtl::Currency DataRow::fixedPoint(int column) const {
    QString buffer;
    const QStringView text = numericText(column, buffer);
    // Parsed only with the user's separator, though IsNumberText accepted either one; when the
    // other separator appears, the message names the expected one, otherwise the number is taken
    // as too large.
    const auto value = rtl::tryTextToCurrency(text, settings_.decimalSeparator);
    if (!value) {
        const QChar other = settings_.decimalSeparator == u',' ? u'.' : u',';
        reject(column, text.contains(other)
                           ? QStringLiteral("дробову частину відокремлено не знаком \"%1\"")
                                 .arg(settings_.decimalSeparator)
                           : QStringLiteral("завелике число"));
    }
    return *value;
}

bool DataRow::flag(int column) const {
    const rtl::Currency value = fixedPoint(column);
    // whole is the integer part of the scaled value, so 1.5 passes the 0-or-1 check, is noted, and
    // is stored as unset, since only exactly 1 returns true.
    const rtl::Currency whole = value / rtl::kCurrencyScale;
    if (whole != 0 && whole != 1)
        reject(column, rejection::kNotZeroOrOne);
    if (value != 0 && value != rtl::kCurrencyScale)
        note(column, QStringLiteral("буде записано як 0 (не встановлено): має бути рівно 0 або 1"));
    return value == rtl::kCurrencyScale;
}

std::int64_t DataRow::scaledFixedPoint(int column, int decimals) const {
    // divisor is kCurrencyScale over 10 to the power decimals, and the division drops any further
    // digits: with decimals 0, 7.5 gives 7 and a note.
    std::int64_t divisor = rtl::kCurrencyScale;
    for (int i = 0; i < decimals; ++i)
        divisor /= 10;
    const rtl::Currency value = fixedPoint(column);
    const std::int64_t scaled = value / divisor;
    if (value % divisor != 0)
        note(column, QStringLiteral("буде записано як %1: файл каси тримає %2 знаки після коми")
                         .arg(rejection::scaledNumber(scaled, decimals, settings_.decimalSeparator))
                         .arg(decimals));
    return scaled;
}

} // namespace goods
