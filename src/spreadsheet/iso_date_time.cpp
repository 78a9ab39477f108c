/*
 * Parses an ISO 8601 date with an optional time of day into an IsoDateTime, moving one cursor
 * through the text with readDigits and expect and giving nothing at the first mismatch.
 */
#include "spreadsheet/iso_date_time.h"

#include <charconv>

namespace spreadsheet {
namespace {

// Exactly digits digits at text[at...].
bool readDigits(std::string_view text, std::size_t& at, std::size_t digits, int& value) {
    // The cursor never passes the end here, so the subtraction cannot wrap; if too few characters
    // are left, this fails at once.
    if (text.size() - at < digits)
        return false;
    value = 0;
    for (std::size_t end = at + digits; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

std::optional<IsoDateTime> parseIsoDateTime(std::string_view text) {
    IsoDateTime result;
    std::size_t at = 0;
    if (!readDigits(text, at, 4, result.year) || !expect(text, at, '-') ||
        !readDigits(text, at, 2, result.month) || !expect(text, at, '-') ||
        !readDigits(text, at, 2, result.day))
        return std::nullopt;
    // A bare date ends here, with dayFraction 0.
    if (at == text.size())
        return result;
    int hour = 0;
    int minute = 0;
    double second = 0;
    if (!expect(text, at, 'T') || !readDigits(text, at, 2, hour) || !expect(text, at, ':') ||
        !readDigits(text, at, 2, minute))
        return std::nullopt;
    if (expect(text, at, ':')) {
        std::string_view rest = text.substr(at);
        // The Z is cut off so that from_chars sees only the number; at then stops on the Z, which
        // the next expect takes.
        if (rest.ends_with('Z'))
            rest.remove_suffix(1);
        const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), second);
        if (error != std::errc() || next != rest.data() + rest.size())
            return std::nullopt;
        at += rest.size();
    }
    expect(text, at, 'Z');
    if (at != text.size() || hour > 24 || minute > 59 || second < 0 || second >= 61)
        return std::nullopt;
    // "2021-03-15T08:30:00.5" gives (8*3600 + 30*60 + 0.5) / 86400 = 30600.5 / 86400, about
    // 0.35417.
    result.dayFraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return result;
}

} // namespace spreadsheet
