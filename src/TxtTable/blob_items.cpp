/*
 * Splits blob text into items, each ended by kItemEnd, and at the first kCellsMark, and converts
 * sums to and from item text. The results are views into the given text, so that text must outlive
 * them.
 */
#include "TxtTable/blob_items.h"

#include "rtl/number_text.h"

namespace txt {

BlobItems splitBlobItems(QStringView text) {
    BlobItems result;
    qsizetype at = 0;
    // For "a·b·c" the items are "a" and "b" and the rest is "c"; a text ending in "·" leaves an
    // empty rest.
    for (qsizetype end = text.indexOf(QChar(kItemEnd)); end >= 0;
         end = text.indexOf(QChar(kItemEnd), at)) {
        result.items.push_back(text.sliced(at, end - at));
        at = end + 1;
    }
    result.rest = text.sliced(at);
    return result;
}

std::optional<BlobParts> splitBlob(QStringView blob) {
    const qsizetype mark = blob.indexOf(QChar(kCellsMark));
    if (mark < 0)
        return std::nullopt;
    return BlobParts{blob.first(mark), blob.sliced(mark + 1)};
}

QString sumItemText(rtl::Currency sum, const rtl::FormatSettings& settings) {
    return rtl::floatToGeneralText(
        static_cast<double>(sum) / static_cast<double>(rtl::kCurrencyScale), settings);
}

std::optional<rtl::Currency> sumOfItem(QStringView item, const rtl::FormatSettings& settings) {
    return rtl::tryTextToCurrency(item, settings.decimalSeparator);
}

} // namespace txt
