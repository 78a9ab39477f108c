/*
 * Picks the noun by the count's last two digits, with 11 to 14 always taking many: 112 gives many,
 * 122 few and 21 one; the count itself keeps its sign in the text.
 */
#include "rtl/ukrainian_plural.h"

namespace rtl {

QString counted(long long count, const QString& one, const QString& few, const QString& many) {
    const long long magnitude = count < 0 ? -count : count;
    const long long lastTwo = magnitude % 100;
    const long long last = magnitude % 10;
    const QString& noun = lastTwo >= 11 && lastTwo <= 14 ? many
                          : last == 1                    ? one
                          : last >= 2 && last <= 4       ? few
                                                         : many;
    return QString::number(count) + u' ' + noun;
}

} // namespace rtl
