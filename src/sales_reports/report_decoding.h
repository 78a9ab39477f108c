#pragma once

// Sales report records into the texts of the report tables.

#include "goods_database/record_decoding.h"
#include "rtl/format_settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace reports {

// Thousandths in plain decimal notation: "1", "1,5", "0,001"; no grouping, no exponent.
QString counterText(std::uint64_t thousandths, const rtl::FormatSettings& settings);

// A whole record (from its length byte) with the given number of counters: the goods item
// block's fourteen texts (GROUP ... NAME, CONTR "0"), then the counters in file order, as the
// report tables list their fields after NPP and TAG. Nothing when the record is too short.
std::optional<QStringList> decodeReportRecord(goods::RecordBytes record, int counters,
                                              const rtl::FormatSettings& settings);

} // namespace reports
