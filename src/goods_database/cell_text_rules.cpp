#include "goods_database/cell_text_rules.h"

#include "rtl/date_time.h"
#include "rtl/decimal_text.h"
#include "rtl/number_text.h"

namespace goods {

bool IsNumberText(QStringView text) {
    if (text.isEmpty())
        return false;
    // Reading the first "," as "." leaves any "." or later "," a second separator either way, so
    // the text is read as it stands, with "," as its separator when it has one: no copy.
    return rtl::parseDecimalText(text, text.contains(u',') ? u',' : u'.').has_value();
}

bool IsDateText(QStringView text, const rtl::FormatSettings& settings) {
    return !text.isEmpty() && rtl::tryTextToDate(text, settings).has_value();
}

bool IsTimeText(QStringView text, const rtl::FormatSettings& settings) {
    return !text.isEmpty() && rtl::tryTextToTime(text, settings).has_value();
}

QString SplitAt(QString& text, QChar separator) {
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        QString head = text;
        text.clear();
        return head;
    }
    QString head = text.left(at);
    text.remove(0, at + 1);
    return head;
}

std::optional<std::uint16_t> TimeTextToMinutes(QString text) {
    const auto hours = rtl::tryTextToInt32(SplitAt(text, u':'));
    const auto minutes = rtl::tryTextToInt32(SplitAt(text, u':'));
    if (!hours || !minutes)
        return std::nullopt;
    return static_cast<std::uint16_t>(*hours * 60 + *minutes);
}

} // namespace goods
