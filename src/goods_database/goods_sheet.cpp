/*
 * Converts one goods-sheet row into a goods database record, checking each cell against the file
 * format's limits and appending little-endian bytes. convertGoodsRow writes the fields in file
 * order: reserved byte, group, a code-and-party word, barcode, a flags byte packing tax, unit,
 * no-payouts and kind, balance, price, discount, UKTZED and a zero-terminated cp1251 name.
 * Problems are reported through row.reject or row.note. taxIndex and scaledToInt32 handle the two
 * cells that need more than a plain range check.
 */
#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/sheet_converters.h"
#include "rtl/codepage1251.h"

#include <algorithm>
#include <limits>

namespace goods {
namespace {

using namespace goods_column;

constexpr std::int64_t kMaxGoodsCode = 9'999'999'999'999;
// All ones in kPartyBits bits, so a party never spills into the code bits it is added beneath.
constexpr std::int64_t kMaxParty = (std::int64_t(1) << kPartyBits) - 1;
// Below 2^48, so every accepted barcode fits the 6 bytes written for it.
constexpr std::int64_t kMaxBarcode = 99'999'999'999'999;
// The largest value the 5 bytes written for UKTZED can hold.
constexpr std::int64_t kMaxUktzed = (std::int64_t(1) << 40) - 1;

std::uint8_t taxIndex(const DataRow& row) {
    QString buffer;
    // The cell is compared in the form it takes after a cp1251 round trip, that is, as it will be
    // stored.
    QString tax = rtl::fromCp1251(rtl::toCp1251(row.CellText(Tax, buffer)));
    if (tax == u"A") // the Latin letter for the Cyrillic one
        tax = kTaxLetters.left(1);
    // The emptiness check comes first, because tax[0] is read right after.
    if (tax.trimmed().isEmpty() || !kTaxLetters.contains(tax[0]))
        row.reject(
            Tax,
            QStringLiteral("невідома податкова група (має бути %1)")
                .arg(kTaxLetters.split(QString(), Qt::SkipEmptyParts).join(QStringLiteral(", "))));
    // The index goes into the low bits of the flags byte; decoding reads it back from the low
    // three bits.
    return static_cast<std::uint8_t>(kTaxLetters.indexOf(tax[0]));
}

// A fixed-point value scaled and cut toward zero, within a signed 32-bit field of the given
// decimals (thousandths: 3).
std::int32_t scaledToInt32(const DataRow& row, int column, int decimals) {
    // For example, "12.345" with 2 decimals gives 1234.
    const std::int64_t scaled = row.scaledFixedPoint(column, decimals);
    constexpr std::int64_t min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    if (scaled < min || scaled > max) {
        // The bounds are shown in the user's decimals: with 3 decimals the maximum 2147483647
        // reads as 2147483.647.
        const QChar separator = row.settings().decimalSeparator;
        row.reject(column,
                   rejection::outsideRange(rejection::scaledNumber(min, decimals, separator),
                                           rejection::scaledNumber(max, decimals, separator)));
    }
    return static_cast<std::int32_t>(scaled);
}

} // namespace

void convertGoodsRow(const DataRow& row, std::vector<std::uint8_t>& record) {
    // This is the reserved byte that decodeGoodsRecord skips after the length and type bytes.
    record.push_back(0); // reserved
    // Zero is only noted, not rejected; the stored byte is the group minus one, so group 1 is byte
    // 0, and decoding adds one back.
    const std::int32_t group = row.wholeNumber(Group, 0, kMaxGoodsGroupNumber);
    if (group == 0)
        row.note(Group, rejection::kNumberZero);
    LowBytes(record, group - 1, 1);
    const std::int64_t code = row.wholeNumber64(Code, 1, kMaxGoodsCode);
    const std::int64_t party = row.wholeNumber64(Party, 0, kMaxParty);
    // The code fills the high bits and the party the low kPartyBits bits of one 8-byte word;
    // decoding splits them the same way.
    LowBytes(record, (code << kPartyBits) + party, 8);
    LowBytes(record, row.wholeNumber64(Barcode, 0, kMaxBarcode), 6);

    std::uint8_t flags = taxIndex(row);
    QString buffer;
    const QStringView unit = row.CellText(Unit, buffer);
    if (unit != kPieceUnit && unit != kWeightUnit)
        row.reject(Unit, QStringLiteral("невідома одиниця: ") +
                             rejection::notOneOf({kPieceUnit, kWeightUnit}));
    // Only the weight unit sets a bit; pieces leave it clear.
    if (unit == kWeightUnit)
        flags += kWeightUnitFlag;
    QString noPayoutsBuffer;
    const QStringView noPayouts = row.CellText(NoPayouts, noPayoutsBuffer);
    if (noPayouts != u"0" && noPayouts != u"1")
        row.reject(NoPayouts, rejection::kNotZeroOrOne);
    if (noPayouts == u"1")
        flags |= kNoPayoutsFlag;
    QString kindBuffer;
    QStringView kind = row.CellText(Kind, kindBuffer);
    // The excise variant is stored as kItemKinds[3], so decoding gives back that entry's text, not
    // the variant's.
    if (kind == kExciseGoodsVariant)
        kind = kItemKinds[3];
    const auto found = std::find(kItemKinds.begin(), kItemKinds.end(), kind);
    if (found == kItemKinds.end())
        row.reject(Kind,
                   QStringLiteral("невідомий вид: ") +
                       rejection::notOneOf(QStringList(kItemKinds.begin(), kItemKinds.end())));
    // The kind's position in kItemKinds is shifted above the tax and unit bits.
    flags += static_cast<std::uint8_t>((found - kItemKinds.begin()) << kItemKindShift);
    record.push_back(flags);

    // Balance is stored in thousandths and price in hundredths, as the decoder reads them back.
    LowBytes(record, scaledToInt32(row, Balance, 3), 4);
    LowBytes(record, scaledToInt32(row, Price, 2), 4);
    LowBytes(record, row.wholeNumber(Discount, 0, kMaxDiscounts), 1);
    LowBytes(record, row.wholeNumber64(Uktzed, 0, kMaxUktzed), 5);

    // The length the file holds: letters typed with combining marks count once.
    const QByteArray bytes = row.cp1251Text(Name);
    QString nameBuffer;
    // A blank name is refused even when its bytes fit.
    if (row.CellText(Name, nameBuffer).trimmed().isEmpty())
        row.reject(Name, QStringLiteral("порожня назва"));
    if (bytes.size() > kMaxGoodsNameLength)
        row.reject(Name, QStringLiteral("назва ") + rejection::longerThan(kMaxGoodsNameLength));
    record.insert(record.end(), bytes.begin(), bytes.end());
    // The zero byte ends a name shorter than the maximum; the decoder stops there.
    record.push_back(0);
}

} // namespace goods
