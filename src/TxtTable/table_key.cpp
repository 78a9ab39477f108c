// Converting cells, search values and range bounds to keys. Search values and range bounds keep
// their own rules where they differ: FindKey finds no whole key for a fraction and takes only
// the kinds of value its index field's type lists, while a range narrows to the whole keys
// within a fractional bound and reads a bound of any kind it can.

#include "TxtTable/table_key.h"

#include "TxtTable/cell_bytes.h"
#include "rtl/date_time.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <limits>

namespace txt {

namespace {

// Bool is not listed here; rangeKey turns it into 1 or 0 separately.
bool isIntegerType(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int type) {
    return type == QMetaType::Double || type == QMetaType::Float;
}

QString notAnInteger(const QString& text) {
    return QStringLiteral("\"%1\" не є правильним цілим числом").arg(text);
}

} // namespace

void convertCellKey(TVariant& key, KeyKind kind, std::string_view cell, EmptyNumber empty,
                    const rtl::FormatSettings& settings) {
    // Only an empty cell under EmptyNumber::Zero becomes 0, and only for integer and float keys.
    // An empty date cell still goes through textToDate.
    const bool zero = cell.empty() && empty == EmptyNumber::Zero;
    switch (kind) {
    case KeyKind::Integer:
        // The text is converted before SetAsInteger is reached, so a conversion error leaves the
        // key unchanged.
        key.SetAsInteger(zero ? 0 : rtl::textToInt64(cellText(cell)));
        key.TType = TVarType::tINTEGER;
        break;
    case KeyKind::Float:
        // The value is narrowed to single precision, the cached form that compareKeys widens
        // again, so a cell of 1,1 caches 1.1f.
        key.SetAsFloat(zero ? 0.0f
                            : static_cast<float>(rtl::textToFloat(cellText(cell), settings)));
        key.ReleaseText();
        key.TType = TVarType::tDOUBLE;
        break;
    case KeyKind::Date:
        key.SetAsDate(static_cast<float>(rtl::textToDate(cellText(cell), settings)));
        key.ReleaseText();
        key.TType = TVarType::tDATETIMER;
        break;
    case KeyKind::Text:
        key.SetText(cell);
        key.TType = TVarType::tSTRING;
        break;
    }
}

std::string textKey(const QString& text) {
    std::string bytes = cellBytes(text);
    // The cut counts code page 1251 bytes, not characters.
    bytes.resize(std::min(bytes.size(), TShortString::kMaxLength));
    return bytes;
}

std::optional<TableKey> searchKey(const TVarRec& value, KeyKind kind,
                                  const rtl::FormatSettings& settings) {
    TableKey key;
    switch (kind) {
    case KeyKind::Integer:
        // Integer values are tried first, then text, which may raise the conversion error, then
        // variants.
        if (const auto integer = integerOf(value)) {
            key.integer = *integer;
        } else if (const auto* text = std::get_if<QString>(&value)) {
            key.integer = rtl::textToInt64(*text);
        } else if (const auto* variant = std::get_if<QVariant>(&value)) {
            // A fraction equals no whole key: it is not rounded to one.
            if (isFloatType(variant->typeId())) {
                const double number = variant->toDouble();
                // A value of 2.5 or NaN gives no key, and so does 1e19, which is past the 64-bit
                // range; 3.0 falls through to toLongLong.
                if (number != std::trunc(number) || !(std::abs(number) < 9.2e18))
                    return std::nullopt;
            }
            bool ok = false;
            key.integer = variant->toLongLong(&ok);
            // A variant that is neither an integer nor a whole float, such as the text abc,
            // reports failure here and raises the conversion error.
            if (!ok)
                throw rtl::ConversionError(
                    QStringLiteral("Значення «%1» не є цілим числом").arg(variant->toString()));
        } else {
            // Any other kind of value gives no key, so FindKey finds nothing.
            return std::nullopt;
        }
        break;
    case KeyKind::Float:
    case KeyKind::Date:
        if (const auto integer = integerOf(value)) {
            key.number = static_cast<long double>(*integer);
        } else if (const auto* number = std::get_if<long double>(&value)) {
            key.number = *number;
        } else if (const auto* currency = std::get_if<TCurrencyKey>(&value)) {
            // The currency's scaled integer divided by kCurrencyScale gives its value as a number.
            key.number = static_cast<long double>(currency->value) / rtl::kCurrencyScale;
        } else if (const auto* text = std::get_if<QString>(&value)) {
            // Text is read as a number or as a date by the key's kind, under the table's format
            // settings.
            key.number = kind == KeyKind::Float ? rtl::textToFloat(*text, settings)
                                                : rtl::textToDate(*text, settings);
        } else if (const auto* variant = std::get_if<QVariant>(&value)) {
            bool ok = false;
            key.number = variant->toDouble(&ok);
            if (!ok)
                throw rtl::ConversionError(
                    QStringLiteral("Значення «%1» не є числом").arg(variant->toString()));
        } else {
            return std::nullopt;
        }
        break;
    case KeyKind::Text:
        if (const auto* character = std::get_if<QChar>(&value))
            key.text = textKey(QString(*character));
        else if (const auto* text = std::get_if<QString>(&value))
            key.text = textKey(*text);
        else if (const auto* variant = std::get_if<QVariant>(&value))
            key.text = textKey(variant->toString());
        else if (const auto integer = integerOf(value))
            key.text = std::to_string(*integer);
        else if (const auto* number = std::get_if<long double>(&value))
            key.text = textKey(rtl::floatToGeneralText(static_cast<double>(*number), settings));
        else if (const auto* currency = std::get_if<TCurrencyKey>(&value))
            key.text = textKey(rtl::currencyToText(currency->value, settings));
        break;
    }
    return key;
}

TableKey rangeKey(const QVariant& value, KeyKind kind, RangeSide side,
                  const rtl::FormatSettings& settings) {
    const auto wholeBound = [&](double number) {
        // A start rounds up and an end rounds down, so only whole keys inside the bound remain. A
        // start of -1.5 begins at -1, and an end of 2.5 stops at 2.
        const double whole = side == RangeSide::Start ? std::ceil(number) : std::floor(number);
        // 2^63 is the first double past the keys' range.
        if (!std::isfinite(whole) || whole < -9223372036854775808.0 ||
            whole >= 9223372036854775808.0)
            throw rtl::ConversionError(notAnInteger(rtl::floatToGeneralText(number, settings)));
        return static_cast<std::int64_t>(whole);
    };
    TableKey key;
    const int type = value.typeId();
    // A missing or null bound is refused whatever the key kind.
    if (!value.isValid() || value.isNull())
        throw rtl::ConversionError(QStringLiteral("межу не задано"));
    switch (kind) {
    case KeyKind::Integer:
        if (isIntegerType(type)) {
            bool ok = false;
            key.integer = value.toLongLong(&ok);
            // An unsigned 64-bit value above the signed maximum is refused even when the
            // conversion reports success.
            if (!ok || (type == QMetaType::ULongLong &&
                        value.toULongLong() > std::uint64_t(std::numeric_limits<qint64>::max())))
                throw rtl::ConversionError(notAnInteger(value.toString()));
        } else if (isFloatType(type)) {
            key.integer = wholeBound(value.toDouble());
        } else if (type == QMetaType::Bool) {
            key.integer = value.toBool() ? 1 : 0;
        } else {
            // The text is tried as a whole number first and then as a fraction using the settings'
            // decimal separator, so an end of " 2,5 " gives 2. When neither parses, textToInt64
            // runs again only to raise its error.
            const QString text = value.toString().trimmed();
            if (const auto whole = rtl::tryTextToInt64(text))
                key.integer = *whole;
            else if (const auto number = rtl::tryTextToFloat(text, settings.decimalSeparator))
                key.integer = wholeBound(*number);
            else
                key.integer = rtl::textToInt64(text); // raises the conversion error
        }
        break;
    case KeyKind::Float:
    case KeyKind::Date:
        // Float text is trimmed before parsing but date text is passed as it stands.
        if (isIntegerType(type) || isFloatType(type))
            key.number = value.toDouble();
        else if (type == QMetaType::Bool)
            key.number = value.toBool() ? 1 : 0;
        else if (kind == KeyKind::Float)
            key.number = rtl::textToFloat(value.toString().trimmed(), settings);
        else
            key.number = rtl::textToDate(value.toString(), settings);
        break;
    case KeyKind::Text:
        // A float bound becomes text through floatToGeneralText under the table's settings, not
        // through QVariant's own toString.
        key.text = textKey(isFloatType(type) ? rtl::floatToGeneralText(value.toDouble(), settings)
                                             : value.toString());
        break;
    }
    return key;
}

std::int64_t floatSortValue(float key) {
    // The value is scaled to four decimals and rounded to a whole number: 1.23456f gives 12346.
    // Results beyond ±9.2e18 saturate at the 64-bit limits instead of overflowing the cast.
    const double scaled = std::nearbyint(static_cast<double>(key) * 10000.0);
    if (scaled >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(scaled);
}

} // namespace txt
