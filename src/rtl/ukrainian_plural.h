#pragma once

// Counts in Ukrainian messages: "1 товар", "3 товари", "12 товарів".

#include <QString>

namespace rtl {

// The count and the noun in the form the count takes: one (1, 21, 101), few (2-4, 22-24) or many
// (0, 5-20, 25-30, 111-114).
QString counted(long long count, const QString& one, const QString& few, const QString& many);

} // namespace rtl
