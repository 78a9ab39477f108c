#pragma once

// What tells one goods from another for the register: its code, its party number and its
// barcode, read as whole numbers ("007" is 7). Two rows alike in all three are the same goods
// twice; the conversion takes them, and the checks warn about the repeat.

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace goods {

struct GoodsIdentity {
    std::int64_t code = 0;
    std::int64_t party = 0;
    std::int64_t barcode = 0;

    friend bool operator==(const GoodsIdentity&, const GoodsIdentity&) = default;
};

struct GoodsIdentityHash {
    std::size_t operator()(const GoodsIdentity& identity) const;
};

// None when one of the three is not a whole number (the conversion refuses that row anyway).
std::optional<GoodsIdentity> goodsIdentity(QStringView code, QStringView party,
                                           QStringView barcode);

// The warning at the code of a goods that repeats the one of an earlier row (numbered from 1).
QString repeatedGoodsReason(int firstRow);

} // namespace goods
