#pragma once

// Dates as .ods values and .xlsx date cells write them (ISO 8601).

#include <optional>
#include <string_view>

namespace spreadsheet {

struct IsoDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    double dayFraction = 0; // the time of day, in days
};

// "2021-03-15", optionally followed by "T08:30", "T08:30:00" or "T08:30:00.5", and "Z".
std::optional<IsoDateTime> parseIsoDateTime(std::string_view text);

} // namespace spreadsheet
