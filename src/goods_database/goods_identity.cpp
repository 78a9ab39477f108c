/*
 * Builds and hashes the code, party and barcode triple used to find repeated goods rows, and words
 * the warning for a repeat.
 */
#include "goods_database/goods_identity.h"

#include "rtl/number_text.h"

#include <functional>

namespace goods {

std::size_t GoodsIdentityHash::operator()(const GoodsIdentity& identity) const {
    const std::hash<std::int64_t> hash;
    // The party and barcode hashes are scaled differently before the XOR, so equal code and party
    // values do not cancel to zero.
    return hash(identity.code) ^ (hash(identity.party) * 31) ^ (hash(identity.barcode) * 1009);
}

std::optional<GoodsIdentity> goodsIdentity(QStringView code, QStringView party,
                                           QStringView barcode) {
    // Each text is trimmed before parsing, so " 7" reads like 7.
    const auto code64 = rtl::tryTextToInt64(code.trimmed());
    const auto party64 = rtl::tryTextToInt64(party.trimmed());
    const auto barcode64 = rtl::tryTextToInt64(barcode.trimmed());
    if (!code64 || !party64 || !barcode64)
        return std::nullopt;
    return GoodsIdentity{*code64, *party64, *barcode64};
}

QString repeatedGoodsReason(int firstRow) {
    return QStringLiteral("повторює товар рядка %1: той самий код, номер партії і штрих-код")
        .arg(firstRow);
}

} // namespace goods
