#pragma once

// The tagged values a key search takes: integer, character, extended float, currency, text or
// variant.

#include "rtl/currency.h"

#include <QChar>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>

namespace txt {

struct TCurrencyKey {
    rtl::Currency value = 0;
};

using TVarRec = std::variant<std::int32_t, QChar, long double, TCurrencyKey, QString, QVariant>;

} // namespace txt
