#include "sales_reports/report_loader.h"

#include "goods_database/goods_loader.h"
#include "goods_database/goods_tables.h"
#include "goods_database/record_walk.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "rtl/progress_steps.h"
#include "sales_reports/report_decoding.h"
#include "sales_reports/report_format.h"

#include <algorithm>

namespace reports {

namespace {

bool appendReportRow(goods::RowAppender& table, goods::RecordBytes record, int counters,
                     int& reportCounter) {
    std::optional<QStringList> texts =
        decodeReportRecord(record, counters, table.table().formatSettings());
    if (!texts)
        return false;
    ++reportCounter;
    texts->prepend(QString::number(record[1]));
    texts->prepend(QString::number(reportCounter));
    table.append(*texts);
    return true;
}

// Empties both tables into storage order and keeps their grids still; at the end, on every path,
// both go to their first row and repaint.
class ReportLoad {
public:
    explicit ReportLoad(ReportTables& tables)
        : tables_(tables) {
        for (txt::TTextTable* table : tables_.both()) {
            table->Close();
            table->Open();
            table->SetIndexFieldNames(QString());
            table->DisableControls();
        }
    }
    ~ReportLoad() {
        for (txt::TTextTable* table : tables_.both()) {
            try {
                table->First();
            } catch (const rtl::Error&) {
                // Moving an open in-memory table does not fail; the controls come back anyway.
            }
            table->EnableControls();
        }
    }
    ReportLoad(const ReportLoad&) = delete;
    ReportLoad& operator=(const ReportLoad&) = delete;

private:
    ReportTables& tables_;
};

} // namespace

bool ReadPeriodRecord(goods::RowAppender& TTPeriod, goods::RecordBytes record, int& reportCounter) {
    return appendReportRow(TTPeriod, record, kPeriodCounters, reportCounter);
}

bool ReadShiftRecord(goods::RowAppender& TTSmen, goods::RecordBytes record, int& reportCounter) {
    return appendReportRow(TTSmen, record, kShiftCounters, reportCounter);
}

bool LoadSalesReport(const QString& fileName, ReportTables& tables, rtl::UserInteraction& user) {
    const QByteArray bytes = rtl::readWholeFile(fileName);
    const ReportLoad load(tables);
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::size_t>(bytes.size()));
    // Both signatures are read alike; the type byte alone decides the table.
    const std::string_view head(bytes.constData(),
                                std::min<std::size_t>(file.size(), kPeriodSignature.size()));
    const std::string_view signature =
        head == kPeriodSignature ? kPeriodSignature : kCurrentSignature;
    // Room for every record at once (see LoadBin).
    int periodRecords = 0;
    int shiftRecords = 0;
    int records = 0;
    goods::walkRecords(file, signature, [&](std::uint8_t type, goods::RecordBytes) {
        periodRecords += type == kPeriodRecord ? 1 : 0;
        shiftRecords += type == kShiftRecord ? 1 : 0;
        ++records;
        return true;
    });
    rtl::ProgressSteps progress(&user, records);
    const auto textBytes = static_cast<std::size_t>(bytes.size());
    tables.TTPeriod.ReserveRecords(std::min(periodRecords, txt::kMaxTableRecords), textBytes);
    tables.TTSmen.ReserveRecords(std::min(shiftRecords, txt::kMaxTableRecords), textBytes / 2);
    goods::RowAppender periodRows(tables.TTPeriod, kPeriodFields);
    goods::RowAppender shiftRows(tables.TTSmen, kShiftFields);
    int reportCounter = 0;
    const goods::WalkResult walked =
        goods::walkRecords(file, signature, [&](std::uint8_t type, goods::RecordBytes record) {
            progress.step();
            switch (type) {
            case kPeriodRecord:
                return ReadPeriodRecord(periodRows, record, reportCounter);
            case kShiftRecord:
                return ReadShiftRecord(shiftRows, record, reportCounter);
            default:
                return true;
            }
        });
    switch (walked) {
    case goods::WalkResult::WrongMagic:
        user.showMessage(goods::kWrongSignature);
        return false;
    case goods::WalkResult::ShortFile:
        throw rtl::IoError(fileName, goods::kShorterThanSignature);
    case goods::WalkResult::Truncated:
        throw rtl::IoError(fileName, goods::kEndsInsideRecord);
    case goods::WalkResult::Damaged:
        throw rtl::FileFormatError(
            fileName, QStringLiteral("файл звіту пошкоджено: довжина запису неправильна"));
    case goods::WalkResult::Complete:
        break;
    }
    return true;
}

bool OpenSalesReport(ReportTables& tables, rtl::UserInteraction& user, rtl::FileDialog& OBIN) {
    return OBIN.Execute(user) && LoadSalesReport(OBIN.FileName, tables, user);
}

} // namespace reports
