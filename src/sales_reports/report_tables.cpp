#include "sales_reports/report_tables.h"

#include "goods_database/goods_tables.h"

namespace reports {

ReportTables::ReportTables(const rtl::FormatSettings& settings)
    : TTPeriod(QStringLiteral("TTPeriod"), settings)
    , TTSmen(QStringLiteral("TTSmen"), settings) {
    goods::openDeclaredTable(TTPeriod, kPeriodFields, "SSSSSSSSSSSSSSSSSSSS");
    goods::openDeclaredTable(TTSmen, kShiftFields, "SSSSSSSSSSSSSSSSSSSSSSSS");
}

} // namespace reports
