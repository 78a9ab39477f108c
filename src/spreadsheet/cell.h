#pragma once

// One stored cell: a value (text, number, boolean or error) and the cell's style. Cells that hold
// only formatting are not stored.

#include "spreadsheet/string_pool.h"

#include <bit>
#include <cstdint>

namespace spreadsheet {

enum class CellKind : std::uint8_t { Text, Number, Boolean, Error };

// Error values as the file format codes them.
enum class CellError : std::uint8_t {
    Null = 0x00,
    DivisionByZero = 0x07,
    Value = 0x0F,
    Reference = 0x17,
    Name = 0x1D,
    Number = 0x24,
    NotAvailable = 0x2A,
    GettingData = 0x2B,
};

struct Cell {
    std::uint16_t column = 0;
    CellKind kind = CellKind::Text;
    std::uint16_t style = 0;
    std::uint64_t payload = 0;

    static Cell text(std::uint16_t column, std::uint16_t style, StringPool::Id id) {
        return {column, CellKind::Text, style, id};
    }
    static Cell number(std::uint16_t column, std::uint16_t style, double value) {
        return {column, CellKind::Number, style, std::bit_cast<std::uint64_t>(value)};
    }
    static Cell boolean(std::uint16_t column, std::uint16_t style, bool value) {
        return {column, CellKind::Boolean, style, value ? 1u : 0u};
    }
    static Cell error(std::uint16_t column, std::uint16_t style, std::uint8_t code) {
        return {column, CellKind::Error, style, code};
    }

    StringPool::Id textId() const { return static_cast<StringPool::Id>(payload); }
    double numberValue() const { return std::bit_cast<double>(payload); }
    bool booleanValue() const { return payload != 0; }
    std::uint8_t errorCode() const { return static_cast<std::uint8_t>(payload); }
};

static_assert(sizeof(Cell) == 16);

} // namespace spreadsheet
