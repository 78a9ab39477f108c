// Finding the records of a goods database file from their length bytes.

#include "goods_database/goods_file_format.h"
#include "goods_database/record_walk.h"
#include "goods_database/sample_records.h"

#include <gtest/gtest.h>

namespace {

using namespace test_support;

struct Walk {
    goods::WalkResult result;
    std::vector<int> types;
};

Walk walk(const Bytes& records, const char* magic = "RX90BASE") {
    Bytes file(magic, magic + 8);
    file.insert(file.end(), records.begin(), records.end());
    Walk out{};
    out.result = goods::walkRecords(file, goods::kGoodsDatabaseMagic,
                                    [&](std::uint8_t type, std::span<const std::uint8_t> record) {
                                        out.types.push_back(type);
                                        return record.size() >= 2;
                                    });
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(RecordWalk, RecordsOfEveryTypeInFileOrder) {
    const Bytes unknown = {5, 7, 1, 2, 3};
    EXPECT_EQ(walk({}).types, std::vector<int>{});
    const Walk all = walk(join({kGoodsRecord, unknown, kGroupRecord, kDiscountRecord}));
    EXPECT_EQ(all.result, goods::WalkResult::Complete);
    EXPECT_EQ(all.types, (std::vector<int>{0, 7, 1, 2}));
    EXPECT_EQ(walk(kGoodsRecord, "RX90GDCR").result, goods::WalkResult::WrongMagic);
}

TEST(RecordWalk, ShortLastRecordsTrailingBytesAndDamage) {
    // A group record of 7 bytes at the end starts within the last 8 bytes: read, as it ends
    // exactly at the end of the file.
    const Bytes shortGroup = {7, 1, 0, 0, 'A', 'b', 0};
    EXPECT_EQ(walk(join({kGoodsRecord, shortGroup})).types, (std::vector<int>{0, 1}));
    // Bytes after the last record that make no whole record are ignored.
    EXPECT_EQ(walk(join({kGoodsRecord, Bytes{9, 9, 9}})).types, std::vector<int>{0});
    EXPECT_EQ(walk(join({kGoodsRecord, Bytes{9, 9, 9}})).result, goods::WalkResult::Complete);

    const Walk zero = walk(join({kGroupRecord, Bytes{0, 1}, kGroupRecord}));
    EXPECT_EQ(zero.result, goods::WalkResult::Damaged);
    EXPECT_EQ(zero.types, std::vector<int>{1});
    EXPECT_EQ(walk(Bytes{35}).result, goods::WalkResult::Truncated);
    const Bytes fileStart = {'R', 'X', '9'};
    EXPECT_EQ(goods::walkRecords(fileStart, goods::kGoodsDatabaseMagic,
                                 [](std::uint8_t, std::span<const std::uint8_t>) { return true; }),
              goods::WalkResult::Truncated);
    // A record whose fields need more bytes than it has ends the walk.
    const Walk shortRecord = walk(join({Bytes{1, 0}, kGroupRecord}));
    EXPECT_EQ(shortRecord.result, goods::WalkResult::Damaged);
}

} // namespace
