#pragma once

// The report tables as the window owns them: TTPeriod ("За перiод") and TTSmen ("За зміну").

#include "TxtTable/text_table.h"
#include "rtl/format_settings.h"

#include <array>

namespace reports {

inline constexpr const char* kPeriodFields =
    "NPP;TAG;GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;DISCOUNT;"
    "UKTZED;NAME;KOLSALE;KOLRET;SUMSALE;SUMRET;";
inline constexpr const char* kShiftFields =
    "NPP;TAG;GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;DISCOUNT;"
    "UKTZED;NAME;KOLSALE;KOLRET;SUMSALE;SUMRET;SALEDISK;RETDISK;SALENAC;RETNAC;";

struct ReportTables {
    explicit ReportTables(const rtl::FormatSettings& settings);

    txt::TTextTable TTPeriod;
    txt::TTextTable TTSmen;

    std::array<txt::TTextTable*, 2> both() { return {&TTPeriod, &TTSmen}; }
};

} // namespace reports
