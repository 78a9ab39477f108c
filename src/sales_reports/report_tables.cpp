#include "sales_reports/report_tables.h"

#include "goods_database/goods_tables.h"

namespace reports {

ReportTables::ReportTables(const rtl::FormatSettings& settings)
    : TTPeriod(QStringLiteral("TTPeriod"), settings)
    , TTSmen(QStringLiteral("TTSmen"), settings) {
    goods::OpenDeclaredTable(TTPeriod, kPeriodFields, "SSSSSSSSSSSSSSSSSSSS");
    goods::OpenDeclaredTable(TTSmen, kShiftFields, "SSSSSSSSSSSSSSSSSSSSSSSS");
}

} // namespace reports
