// The records of a goods database file: every record of the input decoded by its type, each
// reading only its own bytes.

#include "goods_database/record_decoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const rtl::FormatSettings settings =
        rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    const goods::RecordBytes input(data, size);
    goods::decodeGoodsItemBlock(input, settings);
    for (std::size_t position = 0; position + 2 <= size;) {
        const std::size_t length = data[position];
        if (length == 0)
            break;
        const goods::RecordBytes record =
            input.subspan(position, std::min(length, size - position));
        switch (data[position + 1]) {
        case 0:
        case 4:
            goods::decodeGoodsRecord(record, settings);
            break;
        case 1:
            goods::decodeGroupRecord(record);
            break;
        case 2:
            goods::decodeDiscountRecord(record, settings);
            break;
        default:
            break;
        }
        position += length;
    }
    return 0;
}
