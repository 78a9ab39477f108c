#include "goods_database/goods_file_format.h"
#include "goods_database/sheet_converters.h"

namespace goods {

void convertRow(SheetKind kind, const DataRow& row, bool shortGroups,
                std::vector<std::uint8_t>& record) {
    switch (kind) {
    case SheetKind::Goods:
        record.push_back(kGoodsRecord);
        convertGoodsRow(row, record);
        break;
    case SheetKind::Groups:
        record.push_back(kGroupRecord);
        convertGroupRow(row, shortGroups, record);
        break;
    case SheetKind::Discounts:
        record.push_back(kDiscountRecord);
        convertDiscountRow(row, record);
        break;
    }
}

std::optional<CellRefusal> tryConvertRow(SheetKind kind, const DataRow& row, bool shortGroups,
                                         std::vector<std::uint8_t>& record) {
    // The readers end a row at its first refused cell from however deep they are; the row's
    // conversion is as far as that reaches.
    try {
        convertRow(kind, row, shortGroups, record);
    } catch (const CellRejected& rejected) {
        return CellRefusal{rejected.row, rejected.column, rejected.reason};
    }
    return std::nullopt;
}

} // namespace goods
