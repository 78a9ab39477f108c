#pragma once

// The tagged values a key search takes: integer (of 32 or 64 bits: barcodes have 13 or 14
// digits), character, extended float, currency, text or variant.

#include "rtl/currency.h"

#include <QChar>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <variant>

namespace txt {

struct TCurrencyKey {
    rtl::Currency value = 0;
};

using TVarRec =
    std::variant<std::int32_t, std::int64_t, QChar, long double, TCurrencyKey, QString, QVariant>;

// The value of an integer alternative, widened; none for the other alternatives.
inline std::optional<std::int64_t> integerOf(const TVarRec& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return *integer;
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    return std::nullopt;
}

} // namespace txt
