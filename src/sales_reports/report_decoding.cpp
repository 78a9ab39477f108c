/*
 * Turns one sales report record into the texts of a report table row. The goods item block after
 * the counters is decoded first. Each counter, a little-endian count of thousandths, is then
 * appended as decimal text using the settings' decimal separator. decodeReportRecord calls
 * counterText once per counter, and counterText writes digits from the right end of a fixed
 * buffer.
 */
#include "sales_reports/report_decoding.h"

#include "sales_reports/report_format.h"

#include <array>

namespace reports {

QString counterText(std::uint64_t thousandths, const rtl::FormatSettings& settings) {
    // Built backwards in a small buffer: a report has a few hundred thousand of these.
    std::array<char16_t, 32> digits{};
    std::size_t start = digits.size();
    std::uint64_t fraction = thousandths % 1000;
    // Trailing zeros of the fraction are dropped. For 1500: fraction 500 becomes 5 with one place,
    // giving "1,5"; for 1: fraction 1 keeps three places, giving "0,001".
    if (fraction != 0) {
        int places = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (; places > 0; --places, fraction /= 10)
            digits[--start] = static_cast<char16_t>(u'0' + fraction % 10);
        digits[--start] = settings.decimalSeparator.unicode();
    }
    std::uint64_t whole = thousandths / 1000;
    // A do-while so that a zero whole part still writes "0".
    do {
        digits[--start] = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    return QString(reinterpret_cast<const QChar*>(digits.data() + start),
                   static_cast<qsizetype>(digits.size() - start));
}

std::optional<QStringList> decodeReportRecord(goods::RecordBytes record, int counters,
                                              const rtl::FormatSettings& settings) {
    // The counters start after the record's first two bytes, and the goods block follows the last
    // one: 2 + 4 × 6 = 26 for a period record.
    const std::size_t blockStart = 2 + static_cast<std::size_t>(counters) * kCounterBytes;
    // Only the counters' room is checked here; a short goods block is caught by
    // decodeGoodsItemBlock returning nothing.
    if (record.size() < blockStart)
        return std::nullopt;
    std::optional<QStringList> texts =
        goods::decodeGoodsItemBlock(record.subspan(blockStart), settings);
    if (!texts)
        return std::nullopt;
    for (int counter = 0; counter < counters; ++counter) {
        std::uint64_t value = 0;
        const std::size_t offset = 2 + static_cast<std::size_t>(counter) * kCounterBytes;
        // Bytes are taken from the highest offset down, so the first byte ends up least
        // significant.
        for (int byte = kCounterBytes - 1; byte >= 0; --byte)
            value = (value << 8) | record[offset + static_cast<std::size_t>(byte)];
        texts->append(counterText(value, settings));
    }
    return texts;
}

} // namespace reports
