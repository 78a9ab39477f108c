/*
 * Reads a register sales report file into the period and shift tables. A goods::RecordFileLoad
 * checks the signature and sizes both tables from the count of each record type. It then hands
 * every record with its type byte to a callback that decodes it into a row of the matching table.
 * One reportCounter shared by both record kinds numbers the rows in file order. Records of any
 * other type are passed over.
 */
#include "sales_reports/report_loader.h"

#include "goods_database/goods_tables.h"
#include "goods_database/record_file_load.h"
#include "sales_reports/report_decoding.h"
#include "sales_reports/report_format.h"

#include <array>

namespace reports {

namespace {

bool appendReportRow(goods::RowAppender& table, goods::RecordBytes record, int counters,
                     int& reportCounter) {
    std::optional<QStringList> texts =
        decodeReportRecord(record, counters, table.table().formatSettings());
    if (!texts)
        return false;
    // Incremented only after a successful decode, so a too-short record uses up no number.
    ++reportCounter;
    // TAG is the record's byte at index 1. It is prepended before the number so that the number
    // ends up first, in the NPP;TAG order of the field lists.
    texts->prepend(QString::number(record[1]));
    texts->prepend(QString::number(reportCounter));
    table.append(*texts);
    return true;
}

const QString kDamagedReport = QStringLiteral("файл звіту пошкоджено: довжина запису неправильна");

} // namespace

bool ReadPeriodRecord(goods::RowAppender& TTPeriod, goods::RecordBytes record, int& reportCounter) {
    return appendReportRow(TTPeriod, record, kPeriodCounters, reportCounter);
}

bool ReadShiftRecord(goods::RowAppender& TTSmen, goods::RecordBytes record, int& reportCounter) {
    return appendReportRow(TTSmen, record, kShiftCounters, reportCounter);
}

bool LoadSalesReport(const QString& fileName, ReportTables& tables, rtl::UserInteraction& user) {
    return LoadSalesReport(goods::readRegisterFile(fileName), tables, user);
}

bool LoadSalesReport(const goods::RegisterFile& file, ReportTables& tables,
                     rtl::UserInteraction& user) {
    // Both signatures are read alike; the type byte alone decides the table.
    constexpr std::array signatures{kCurrentSignature, kPeriodSignature};
    goods::RecordFileLoad load(file, tables.both(), signatures, goods::LastBytes::Ignored,
                               goods::RecordFileLoad::End::OnFirstRows);
    // Both tables are sized before any row is appended, from how many records of each type the
    // file holds.
    load.reserve(tables.TTPeriod, load.count(kPeriodRecord), load.fileSize());
    load.reserve(tables.TTSmen, load.count(kShiftRecord), load.fileSize() / 2);
    goods::RowAppender periodRows(tables.TTPeriod, periodFields());
    goods::RowAppender shiftRows(tables.TTSmen, shiftFields());
    int reportCounter = 0;
    // True for unknown types lets the load go on past them. False from a row reader reaches
    // readRecords for a record too short to decode.
    const auto readRecord = [&](std::uint8_t type, goods::RecordBytes record) {
        switch (type) {
        case kPeriodRecord:
            return ReadPeriodRecord(periodRows, record, reportCounter);
        case kShiftRecord:
            return ReadShiftRecord(shiftRows, record, reportCounter);
        default:
            return true;
        }
    };
    return goods::readOrToldWrongSignature(load.readRecords(user, kDamagedReport, readRecord),
                                           user);
}

bool OpenSalesReport(ReportTables& tables, rtl::UserInteraction& user, rtl::FileDialog& OBIN) {
    // Short-circuits: when the dialog is cancelled, no load is attempted and the tables are
    // untouched.
    return OBIN.Execute(user) && LoadSalesReport(OBIN.FileName, tables, user);
}

} // namespace reports
