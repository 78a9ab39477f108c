#pragma once

// Records of the goods database file back into the text forms of the tables' fields, in the
// tables' field order. Each reads only the bytes of its own record: a record too short for its
// fields gives nothing, never bytes of the record after it.

#include "goods_database/record_walk.h"
#include "rtl/format_settings.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>

namespace goods {

// The goods item block (also the tail of the sales report records): GROUP ... NAME, 14 texts
// with CONTR "0". used, when given, receives the block's length.
std::optional<QStringList> decodeGoodsItemBlock(RecordBytes block,
                                                const rtl::FormatSettings& settings,
                                                std::size_t* used = nullptr);
// Whole records, from the length byte on.
std::optional<QStringList> decodeGoodsRecord(RecordBytes record,
                                             const rtl::FormatSettings& settings);
std::optional<QStringList> decodeGroupRecord(RecordBytes record);
std::optional<QStringList> decodeDiscountRecord(RecordBytes record,
                                                const rtl::FormatSettings& settings);

} // namespace goods
