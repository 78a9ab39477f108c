#pragma once

// The records of one data row of each sheet: the cells tested and converted in the order the
// register's file needs them, appended to record (which starts with the type byte).

#include "goods_database/data_row.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace goods {

// The three sheets a goods workbook converts, by position.
enum class SheetKind { Goods, Groups, Discounts };
inline constexpr std::array kSheetKinds{SheetKind::Goods, SheetKind::Groups, SheetKind::Discounts};

// A data row's record of the sheet's kind: its type byte, then its fields.
void convertRow(SheetKind kind, const DataRow& row, bool shortGroups,
                std::vector<std::uint8_t>& record);
// The same, with the row's first refused cell given back instead (record then holds part of a
// record, which the caller drops).
std::optional<CellRefusal> tryConvertRow(SheetKind kind, const DataRow& row, bool shortGroups,
                                         std::vector<std::uint8_t>& record);

void convertGoodsRow(const DataRow& row, std::vector<std::uint8_t>& record);
// shortLayout: the sheet has group number and name only (fewer than three columns).
void convertGroupRow(const DataRow& row, bool shortLayout, std::vector<std::uint8_t>& record);
void convertDiscountRow(const DataRow& row, std::vector<std::uint8_t>& record);

} // namespace goods
