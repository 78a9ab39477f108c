/*
 * Decodes goods, group and discount records of the database file back into their tables' field
 * texts. FieldReader walks one record's bytes little-endian and sets a short flag instead of
 * reading past the end. Each decoder reads all its fields first and then returns nullopt if any
 * read was short, so a partial list never comes back. decodeGoodsRecord skips the record's three
 * header bytes and hands the rest to decodeGoodsItemBlock, which can also report how many bytes
 * the block took.
 */
#include "goods_database/record_decoding.h"

#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/text_forms.h"
#include "rtl/codepage1251.h"

namespace goods {
namespace {

// Little-endian fields within one record; reading past its end marks the record as short.
class FieldReader {
public:
    explicit FieldReader(RecordBytes bytes, std::size_t position = 0)
        : bytes_(bytes)
        , position_(position) {}

    // A short read returns 0 and leaves the position where it was; later reads may still fit, but
    // the flag stays set.
    std::uint64_t unsignedField(int size) {
        if (position_ + static_cast<std::size_t>(size) > bytes_.size()) {
            short_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        // The last byte is shifted in first, so bytes 0x34 0x12 give 0x1234.
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | bytes_[position_ + static_cast<std::size_t>(i)];
        position_ += static_cast<std::size_t>(size);
        return value;
    }
    // The low 32 bits are taken as signed: 0xFFFFFFFF gives -1.
    std::int32_t s32() { return static_cast<std::int32_t>(unsignedField(4)); }
    std::int64_t s64() { return static_cast<std::int64_t>(unsignedField(8)); }

    // Bytes up to the first 0 byte or the most a name holds; a name the record cuts off before
    // either is short.
    QString name(int maxLength) {
        std::size_t length = 0;
        while (length < static_cast<std::size_t>(maxLength)) {
            if (position_ + length >= bytes_.size()) {
                short_ = true;
                return {};
            }
            if (bytes_[position_ + length] == 0)
                break;
            ++length;
        }
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + position_);
        // The terminator is consumed only for names shorter than the maximum: with a maximum of 4,
        // "ABCD" advances 4 bytes and "AB\0" advances 3.
        position_ += length + (length < static_cast<std::size_t>(maxLength) ? 1 : 0);
        return rtl::fromCp1251(std::span(start, length));
    }

    bool isShort() const { return short_; }
    std::size_t position() const { return position_; }

private:
    RecordBytes bytes_;
    std::size_t position_;
    bool short_ = false;
};

// Unsigned fields of at most 48 bits: within the integer text's range.
QString number(std::uint64_t value) {
    return integerText(static_cast<std::int64_t>(value));
}

QString groupText(std::uint64_t byte) {
    // Stored bytes count groups from 0, so byte 0 reads as group "1".
    return integerText(static_cast<std::int64_t>(byte) + 1);
}

} // namespace

std::optional<QStringList>
decodeGoodsItemBlock(RecordBytes block, const rtl::FormatSettings& settings, std::size_t* used) {
    FieldReader fields(block);
    QStringList texts;
    texts.reserve(14); // one per field: the list is never regrown
    texts << groupText(fields.unsignedField(1));
    const std::uint64_t word = fields.unsignedField(8);
    // The high bits are the code and the low kPartyBits bits the party, the split the goods sheet
    // packs.
    texts << number(word >> kPartyBits) << number(word & ((1u << kPartyBits) - 1));
    texts << number(fields.unsignedField(6));
    const auto flags = static_cast<std::uint8_t>(fields.unsignedField(1));
    // The tax index is in the low three bits; an index past the known letters gives an empty text.
    const int tax = flags & 0x07;
    texts << (tax < kTaxLetters.size() ? kTaxLetters.mid(tax, 1) : QString());
    texts << ((flags & kWeightUnitFlag) ? kWeightUnit : kPieceUnit);
    texts << flagText(false); // CONTR has no place in the file
    texts << flagText(flags & kNoPayoutsFlag);
    texts << kItemKinds[static_cast<std::size_t>(flags >> kItemKindShift)];
    // Balance is in thousandths and price in hundredths, matching the encoding.
    texts << quantityText(fields.s32(), settings);
    texts << moneyText(fields.s32(), settings);
    texts << number(fields.unsignedField(1));
    texts << number(fields.unsignedField(5));
    // The name is read last, so the single isShort check below covers every field.
    texts << fields.name(kMaxGoodsNameLength);
    if (fields.isShort())
        return std::nullopt;
    if (used)
        *used = fields.position();
    return texts;
}

std::optional<QStringList> decodeGoodsRecord(RecordBytes record,
                                             const rtl::FormatSettings& settings) {
    // Length byte, type byte and the reserved byte before the block.
    if (record.size() < 3)
        return std::nullopt;
    // The block starts after the length, type and reserved bytes.
    return decodeGoodsItemBlock(record.subspan(3), settings);
}

std::optional<QStringList> decodeGroupRecord(RecordBytes record) {
    // Group records are read from byte 2: after the length and type bytes, with no reserved byte.
    FieldReader fields(record, 2);
    QStringList texts;
    texts.reserve(4);
    texts << groupText(fields.unsignedField(1));
    const auto flags = fields.unsignedField(1);
    texts << flagText(flags & kPrintUktzedFlag) << flagText(flags & kPrintBarcodeFlag);
    texts << fields.name(kMaxGroupNameLength);
    if (fields.isShort())
        return std::nullopt;
    return texts;
}

std::optional<QStringList> decodeDiscountRecord(RecordBytes record,
                                                const rtl::FormatSettings& settings) {
    FieldReader fields(record, 2);
    QStringList texts;
    texts.reserve(18);
    texts << groupText(fields.unsignedField(1));
    // The percent is a 2-byte unsigned value, formatted by percentText.
    texts << percentText(static_cast<std::int64_t>(fields.unsignedField(2)), settings);
    texts << integerText(fields.s64()) << integerText(fields.s64());
    const auto conditions = fields.unsignedField(1);
    texts << flagText(conditions & kByDateFlag) << flagText(conditions & kByTimeFlag)
          << flagText(conditions & kByDayFlag);
    // The start and end dates are 4-byte second counts, and the times after them are 2-byte minute
    // counts.
    texts << dateTextFromSeconds(static_cast<std::uint32_t>(fields.unsignedField(4)), settings);
    texts << dateTextFromSeconds(static_cast<std::uint32_t>(fields.unsignedField(4)), settings);
    texts << MinutesToTimeText(static_cast<std::uint16_t>(fields.unsignedField(2)));
    texts << MinutesToTimeText(static_cast<std::uint16_t>(fields.unsignedField(2)));
    const auto days = fields.unsignedField(1);
    // Bit 0 gives the first day flag, bit 6 the seventh.
    for (int day = 0; day < 7; ++day)
        texts << flagText(days & (1u << day));
    if (fields.isShort())
        return std::nullopt;
    return texts;
}

} // namespace goods
