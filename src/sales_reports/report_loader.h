#pragma once

// Loading a sales report file into the report tables (the "BIN" button of "Протоколи").

#include "goods_database/goods_tables.h"
#include "goods_database/record_decoding.h"
#include "goods_database/record_file_load.h"
#include "rtl/user_interaction.h"
#include "sales_reports/report_tables.h"

#include <QString>

namespace reports {

// Both tables are emptied and put in storage order; period records become TTPeriod rows and shift
// records TTSmen rows, in file order, numbered together from 1 (NPP). A wrong signature is shown
// to the user and gives false. The file is read only. A file that cannot be read or ends inside a
// record raises rtl::IoError, a damaged one rtl::FileFormatError; rows read before stay. Both
// tables end on their first row with their controls enabled, on every path.
// Bytes in the last 8 of the file are ignored, even when they would make a whole record.
bool LoadSalesReport(const QString& fileName, ReportTables& tables, rtl::UserInteraction& user);
// The same for a file already read (readRegisterFile, or standard input).
bool LoadSalesReport(const goods::RegisterFile& file, ReportTables& tables,
                     rtl::UserInteraction& user);

// The button's whole work: the user picks the file in the dialog; false when the user cancelled
// (nothing changes) or the signature was wrong.
bool OpenSalesReport(ReportTables& tables, rtl::UserInteraction& user, rtl::FileDialog& OBIN);

// One posted row from a whole record, numbered with the next report number; false (nothing
// added) when the record is too short.
bool ReadPeriodRecord(goods::RowAppender& TTPeriod, goods::RecordBytes record, int& reportCounter);
bool ReadShiftRecord(goods::RowAppender& TTSmen, goods::RecordBytes record, int& reportCounter);

} // namespace reports
