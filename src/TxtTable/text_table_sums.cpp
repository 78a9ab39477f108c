// A text table's totals: one per numeric (integer or float) field, in ten-thousandths, over the
// records the filter and the range let through. They are read straight from the stored cells of
// the visible positions, so totalling neither moves the cursor nor redraws anything.

#include "TxtTable/cell_conversion.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <cmath>
#include <limits>
#include <optional>

namespace txt {

namespace {

// A value to two decimals, halves to even as the binary value lies (1.005 is just below its
// half), in ten-thousandths; none when that leaves 64 bits. Worked out on the double's exact
// mantissa and exponent, so no intermediate rounding decides a half.
std::optional<rtl::Currency> hundredthsOf(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    int exponent = 0;
    // frexp splits the magnitude into a mantissa in [0.5, 1) and a power of two. A zero mantissa
    // means the value is 0.
    const double mantissa = std::frexp(std::fabs(value), &exponent);
    if (mantissa == 0)
        return rtl::Currency(0);
    // |value| = whole * 2^shift exactly, whole below 2^53; times 100 below 2^60.
    const auto whole = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int shift = exponent - 53;
    const std::uint64_t scaled = whole * 100;
    constexpr std::uint64_t kLimit =
        static_cast<std::uint64_t>(std::numeric_limits<rtl::Currency>::max()) / 100;
    std::uint64_t hundredths = 0;
    if (shift >= 0) {
        // Comparing against kLimit shifted right tests the left shift for overflow before it is
        // done.
        if (shift >= 64 || scaled > (kLimit >> shift))
            return std::nullopt;
        hundredths = scaled << shift;
    } else if (-shift < 64) {
        const int down = -shift;
        hundredths = scaled >> down;
        const std::uint64_t rest = scaled & ((std::uint64_t(1) << down) - 1);
        const std::uint64_t half = std::uint64_t(1) << (down - 1);
        // A remainder above half rounds up. Exactly half rounds up only from an odd result, which
        // is rounding halves to even.
        if (rest > half || (rest == half && (hundredths & 1) != 0))
            ++hundredths;
    }
    if (hundredths > kLimit)
        return std::nullopt;
    // Multiplying by 100 turns hundredths into ten-thousandths. Being bounded by kLimit, the
    // product cannot leave 64 bits.
    const auto units = static_cast<rtl::Currency>(hundredths * 100);
    return value < 0 ? -units : units;
}

// The bounds are tested before adding, so the signed sum never overflows, and a false result
// leaves the total unchanged.
bool addWithin(rtl::Currency& total, rtl::Currency value) {
    if ((value > 0 && total > std::numeric_limits<rtl::Currency>::max() - value) ||
        (value < 0 && total < std::numeric_limits<rtl::Currency>::min() - value))
        return false;
    total += value;
    return true;
}

// Only ASCII a to z are upper-cased; every other character, Cyrillic letters included, is left as
// it is.
QString upperLatin(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

} // namespace

// Out-of-range indexes and fields without a descriptor count as not numeric.
bool TTextTable::isNumericField(int field) const {
    if (field < 0 || field >= FFILDCOUNT || field >= static_cast<int>(FFILDS.size()))
        return false;
    const db::ValueKind kind = db::valueKindOf(FFILDS[static_cast<std::size_t>(field)]->DataType());
    return kind == db::ValueKind::Integer || kind == db::ValueKind::Float;
}

// Totals come back in the order of the fields passed in. Columns beyond the grid and empty cells
// add nothing. In two-decimal mode, any text that is not a number throws.
std::vector<rtl::Currency> TTextTable::sumFields(std::span<const int> fields,
                                                 SumRounding rounding) const {
    std::vector<rtl::Currency> totals(fields.size(), 0);
    const bool hiding = FFiltered || ranges;
    const auto [from, to] = hiding ? candidatePositions() : std::pair(0, FData.RowCount());
    const auto overflow = [&](int field) {
        return rtl::DatabaseError(QStringLiteral("Сума поля %1 таблиці %2 виходить за межі "
                                                 "64-бітового числа (±922337203685477,5807)")
                                      .arg(FFldNames.value(field), Name()));
    };
    for (int position = from; position < to; ++position) {
        if (hiding && !visibleAt(position))
            continue;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int field = fields[i];
            if (field >= FData.ColCount())
                continue;
            const std::string_view text = CellAt(field, position);
            if (text.empty())
                continue;
            rtl::Currency value = 0;
            if (rounding == SumRounding::FourDecimals) {
                // Exactly as written, to four decimals; a text that is no number is passed over.
                const auto exact = cellCurrency(text, FSettings.decimalSeparator);
                if (!exact) {
                    const auto number = convertCell(text, [&](QStringView view) {
                        return rtl::tryTextToFloat(view, FSettings.decimalSeparator);
                    });
                    // A text that has no exact four-decimal value but still reads as a float is
                    // taken to be too large, and is reported as an overflow.
                    if (number)
                        throw overflow(field);
                    continue;
                }
                value = *exact;
            } else {
                const auto number = cellNumber(text, FSettings.decimalSeparator);
                if (!number)
                    throw rtl::ConversionError(
                        QStringLiteral("Поле %1 таблиці %2: \"%3\" не є правильним числом")
                            .arg(FFldNames.value(field), Name(), cellText(text)));
                const auto rounded = hundredthsOf(*number);
                if (!rounded)
                    throw overflow(field);
                value = *rounded;
            }
            if (!addWithin(totals[i], value))
                throw overflow(field);
        }
    }
    return totals;
}

void TTextTable::recalculate(SumRounding rounding) {
    if (Active())
        CheckBrowseMode();
    std::vector<int> fields;
    for (int field = 0; field < FFILDCOUNT; ++field)
        if (isNumericField(field))
            fields.push_back(field);
    // Worked out whole before any total changes: an error leaves them as they were.
    const std::vector<rtl::Currency> totals = sumFields(fields, rounding);
    // Every field's total is zeroed first, so fields that are no longer numeric do not keep old
    // sums.
    for (int field = 0; field < FFILDCOUNT && field < kMaxFields; ++field)
        fsumarr[static_cast<std::size_t>(field)] = 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
        fsumarr[static_cast<std::size_t>(fields[i])] = totals[i];
}

void TTextTable::Recalcall() {
    recalculate(SumRounding::FourDecimals);
}

void TTextTable::RecalcR2() {
    recalculate(SumRounding::TwoDecimals);
}

// The name is matched case-insensitively. An unknown or non-numeric name returns 0 before the
// browse check. The sum is always four-decimal, and it is returned without being stored in
// fsumarr.
rtl::Currency TTextTable::Recalcfield(const QString& fieldname) {
    int field = -1;
    for (int i = 0; i < FFldNames.size(); ++i) {
        if (FFldNames[i].compare(fieldname, Qt::CaseInsensitive) == 0) {
            field = i;
            break;
        }
    }
    if (!isNumericField(field))
        return 0;
    if (Active())
        CheckBrowseMode();
    const int fields[] = {field};
    return sumFields(fields, SumRounding::FourDecimals).front();
}

// This returns the total kept by the last Recalcall or RecalcR2 and works nothing out.
rtl::Currency TTextTable::SumField(int index) const {
    return isNumericField(index) ? fsumarr[static_cast<std::size_t>(index)] : 0;
}

// Names are compared after ASCII-only upper-casing, and a name that matches no field throws.
rtl::Currency TTextTable::SumFieldByName(const QString& name) const {
    const QString upper = upperLatin(name);
    for (int field = 0; field < FFILDCOUNT && field < static_cast<int>(FFILDS.size()); ++field)
        if (upperLatin(FFILDS[static_cast<std::size_t>(field)]->FieldName()) == upper)
            return SumField(field);
    throw rtl::DatabaseError(QStringLiteral(" Не верное имя поля \"") + upper +
                             QStringLiteral("\" в компоненте ") + Name());
}

} // namespace txt
