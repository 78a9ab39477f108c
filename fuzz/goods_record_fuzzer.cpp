// The records of a goods database file: the input after the magic, walked from its length bytes,
// every record decoded by its type from its own bytes only.

#include "goods_database/goods_file_format.h"
#include "goods_database/record_decoding.h"
#include "goods_database/record_walk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once, on the first run, and shared by every later run and by the callback below, which
    // captures nothing and reaches it as a static.
    static const rtl::FormatSettings settings =
        rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    const goods::RecordBytes input(data, size);
    // The bare input, without the magic, also goes to the item-block decoder; its result is not
    // used.
    goods::decodeGoodsItemBlock(input, settings);
    // With the magic put in front, the walk sees the whole input as the records that follow it.
    std::vector<std::uint8_t> file(goods::kGoodsDatabaseMagic.begin(),
                                   goods::kGoodsDatabaseMagic.end());
    file.insert(file.end(), data, data + size);
    goods::walkRecords(file, goods::kGoodsDatabaseMagic,
                       [](std::uint8_t type, goods::RecordBytes record) {
                           // Types 0 and 4 both decode as goods; a type with no decoder here gives
                           // true.
                           switch (type) {
                           case 0:
                           case 4:
                               return goods::decodeGoodsRecord(record, settings).has_value();
                           case 1:
                               return goods::decodeGroupRecord(record).has_value();
                           case 2:
                               return goods::decodeDiscountRecord(record, settings).has_value();
                           default:
                               return true;
                           }
                       });
    return 0;
}
