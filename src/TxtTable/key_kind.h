#pragma once

// The kinds of key a text table orders by. A Boolean field orders by its text.

#include "db/db_types.h"

namespace txt {

enum class KeyKind { Integer, Float, Date, Text };

constexpr KeyKind keyKindOf(db::TFieldType type) {
    switch (db::valueKindOf(type)) {
    case db::ValueKind::Integer:
        return KeyKind::Integer;
    case db::ValueKind::Float:
        return KeyKind::Float;
    case db::ValueKind::Date:
        return KeyKind::Date;
    case db::ValueKind::Boolean:
    case db::ValueKind::Text:
        break;
    }
    return KeyKind::Text;
}

} // namespace txt
