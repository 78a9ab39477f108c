#include "sales_reports/report_decoding.h"

#include "sales_reports/report_format.h"

namespace reports {

QString counterText(std::uint64_t thousandths, const rtl::FormatSettings& settings) {
    QString text = QString::number(thousandths / 1000);
    const auto fraction = static_cast<unsigned>(thousandths % 1000);
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 3, 10, QChar(u'0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += settings.decimalSeparator + digits;
    }
    return text;
}

std::optional<QStringList> decodeReportRecord(goods::RecordBytes record, int counters,
                                              const rtl::FormatSettings& settings) {
    const std::size_t blockStart = 2 + static_cast<std::size_t>(counters) * kCounterBytes;
    if (record.size() < blockStart)
        return std::nullopt;
    std::optional<QStringList> texts =
        goods::decodeGoodsItemBlock(record.subspan(blockStart), settings);
    if (!texts)
        return std::nullopt;
    for (int counter = 0; counter < counters; ++counter) {
        std::uint64_t value = 0;
        const std::size_t offset = 2 + static_cast<std::size_t>(counter) * kCounterBytes;
        for (int byte = kCounterBytes - 1; byte >= 0; --byte)
            value = (value << 8) | record[offset + static_cast<std::size_t>(byte)];
        texts->append(counterText(value, settings));
    }
    return texts;
}

} // namespace reports
