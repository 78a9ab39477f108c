#pragma once

// The report tables as the window owns them: TTPeriod ("За перiод") and TTSmen ("За зміну").

#include "TxtTable/text_table.h"
#include "goods_database/goods_records.h"
#include "rtl/format_settings.h"

#include <array>

namespace reports {

// A report row is the record's number and tag, the goods fields, then the counters of the period
// or of the shift.
const char* periodFields();
const char* shiftFields();

// Whether a field of the goods tables or of the reports holds a whole number, an amount or text.
goods::FieldValue fieldValueOf(QStringView fieldName);

struct ReportTables {
    explicit ReportTables(const rtl::FormatSettings& settings);

    txt::TTextTable TTPeriod;
    txt::TTextTable TTSmen;

    std::array<txt::TTextTable*, 2> both() { return {&TTPeriod, &TTSmen}; }
};

} // namespace reports
