// Finding the records of a goods database file from their length bytes.

#include "goods_database/goods_file_format.h"
#include "goods_database/record_walk.h"
#include "goods_database/sample_records.h"

#include <gtest/gtest.h>

namespace {

using namespace test_support;

// The walk's result, together with the types the callback saw, in the order it saw them.
struct Walk {
    goods::WalkResult result;
    std::vector<int> types;
};

// Puts magic in front of the records, while walkRecords always expects the database signature, so
// a different magic tests the wrong-signature case. The callback records each type and accepts a
// record only if it has at least 2 bytes. Returning false makes the walk report Damaged.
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
    // With no records, the callback is never called.
    EXPECT_EQ(walk({}).types, std::vector<int>{});
    const Walk all = walk(join({kGoodsRecord, unknown, kGroupRecord, kDiscountRecord}));
    EXPECT_EQ(all.result, goods::WalkResult::Complete);
    // The unknown type 7 is passed to the callback like the others, in file order.
    EXPECT_EQ(all.types, (std::vector<int>{0, 7, 1, 2}));
    EXPECT_EQ(walk(kGoodsRecord, "RX90GDCR").result, goods::WalkResult::WrongMagic);
}

// Each case is a goods record followed by a tail of at most 8 bytes. Every walk completes. The
// tail's record is counted only when it ends exactly at the file's end. Zeros and impossible
// lengths there are passed over silently.
TEST(RecordWalk, TheLastEightBytesHoldAWholeLastRecordOrNothing) {
    struct Case {
        const char* what;
        Bytes tail;
        std::vector<int> types;
    };
    const Case cases[] = {
        // A group record of 7 bytes ends the file: read, as it ends exactly at the end.
        {"a short last group record", {7, 1, 0, 0, 'A', 'b', 0}, {0, 1}},
        {"a zero byte", {0}, {0}},
        {"zero padding", Bytes(8, 0), {0}},
        {"a length byte of 1", {1, 0, 0}, {0}},
        {"a record longer than the rest", {9, 9, 9}, {0}},
        {"a record shorter than the rest", {2, 1, 0}, {0}},
    };
    for (const Case& c : cases) {
        Bytes records = kGoodsRecord;
        records.insert(records.end(), c.tail.begin(), c.tail.end());
        const Walk walked = walk(records);
        EXPECT_EQ(walked.result, goods::WalkResult::Complete) << c.what;
        EXPECT_EQ(walked.types, c.types) << c.what;
    }
}

TEST(RecordWalk, DamageAndTruncationBeforeTheLastEightBytes) {
    // A zero length byte before the last 8 bytes ends the walk as Damaged, after only the first
    // group.
    const Walk zero = walk(join({kGroupRecord, Bytes{0, 1}, kGroupRecord}));
    EXPECT_EQ(zero.result, goods::WalkResult::Damaged);
    EXPECT_EQ(zero.types, std::vector<int>{1});
    // A record whose fields need more bytes than it has ends the walk.
    const Walk shortRecord = walk(join({Bytes{1, 0}, kGroupRecord}));
    // The 2-byte record {1, 0} is refused by the callback, and the walk stops before the group
    // record.
    EXPECT_EQ(shortRecord.result, goods::WalkResult::Damaged);
    // The first record is read wherever it starts.
    EXPECT_EQ(walk(Bytes{35}).result, goods::WalkResult::Truncated);
    // Three bytes cannot hold the 8-byte signature, so the walk reports ShortFile.
    const Bytes fileStart = {'R', 'X', '9'};
    EXPECT_EQ(goods::walkRecords(fileStart, goods::kGoodsDatabaseMagic,
                                 [](std::uint8_t, std::span<const std::uint8_t>) { return true; }),
              goods::WalkResult::ShortFile);
}

} // namespace
