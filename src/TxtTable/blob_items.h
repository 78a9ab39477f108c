#pragma once

// The items of a blob's header and sums, and of a table file's section 2: texts each ended by a
// middle dot "·" (U+00B7). A blob's cells follow the first degree sign "°" (U+00B0).

#include "rtl/currency.h"
#include "rtl/format_settings.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace txt {

inline constexpr char16_t kItemEnd = u'\u00B7';
inline constexpr char16_t kCellsMark = u'\u00B0';

// The items of a text and what follows the last "·".
struct BlobItems {
    std::vector<QStringView> items;
    QStringView rest;
};
BlobItems splitBlobItems(QStringView text);

// A blob: the text before its first "°" (header and sums) and the text after it (the cells).
struct BlobParts {
    QStringView itemsPart;
    QStringView cellsPart;
};
// None when the blob has no "°".
std::optional<BlobParts> splitBlob(QStringView blob);

// A sum as an item: the amount in the general number format (at most 15 significant digits)
// with the user's decimal separator.
QString sumItemText(rtl::Currency sum, const rtl::FormatSettings& settings);
// An item as a sum rounded to four decimals; none when it is not a number.
std::optional<rtl::Currency> sumOfItem(QStringView item, const rtl::FormatSettings& settings);

} // namespace txt
