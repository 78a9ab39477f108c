#include "goods_database/goods_loader.h"

#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/record_walk.h"
#include "goods_database/tables_to_workbook.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "rtl/progress_steps.h"

namespace goods {

namespace {

bool appendDecoded(RowAppender& table, const std::optional<QStringList>& texts) {
    if (!texts)
        return false;
    table.append(*texts);
    return true;
}

std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace

bool ReadGoodsRecord(RowAppender& TT, RecordBytes record) {
    return appendDecoded(TT, decodeGoodsRecord(record, TT.table().formatSettings()));
}

bool ReadGroupRecord(RowAppender& TTGroup, RecordBytes record) {
    return appendDecoded(TTGroup, decodeGroupRecord(record));
}

bool ReadDiscountRecord(RowAppender& TTDisk, RecordBytes record) {
    return appendDecoded(TTDisk, decodeDiscountRecord(record, TTDisk.table().formatSettings()));
}

bool LoadBin(const QString& FileName, GoodsTables& tables, rtl::UserInteraction& user,
             const std::function<void()>& EditModeOn, spreadsheet::Workbook* workbook) {
    const QByteArray bytes = rtl::readWholeFile(FileName);
    for (txt::TTextTable* table : tables.inSheetOrder()) {
        table->Close();
        table->Open();
        table->SetIndexFieldNames(QString());
    }
    const GoodsControlsOff controlsOff(tables);
    const std::span<const std::uint8_t> file = bytesOf(bytes);
    // Room for every record at once: a large file is then one allocation per table, not a
    // series of ever larger copies.
    int goodsRecords = 0;
    int records = 0;
    walkRecords(file, kGoodsDatabaseMagic, [&](std::uint8_t type, RecordBytes) {
        goodsRecords += type == kGoodsRecord || type == kGoodsRecordAlternative ? 1 : 0;
        ++records;
        return true;
    });
    rtl::ProgressSteps progress(&user, records);
    tables.TT.ReserveRecords(std::min(goodsRecords, txt::kMaxTableRecords),
                             static_cast<std::size_t>(bytes.size()));
    RowAppender goodsRows(tables.TT, goodsTable().fieldList);
    RowAppender groupRows(tables.TTGroup, groupsTable().fieldList);
    RowAppender discountRows(tables.TTDisk, discountsTable().fieldList);
    const WalkResult walked =
        walkRecords(file, kGoodsDatabaseMagic, [&](std::uint8_t type, RecordBytes record) {
            progress.step();
            switch (type) {
            case kGoodsRecord:
            case kGoodsRecordAlternative:
                return ReadGoodsRecord(goodsRows, record);
            case kGroupRecord:
                return ReadGroupRecord(groupRows, record);
            case kDiscountRecord:
                return ReadDiscountRecord(discountRows, record);
            default:
                return true;
            }
        });
    switch (walked) {
    case WalkResult::WrongMagic:
        user.showMessage(kWrongSignature);
        return false;
    case WalkResult::ShortFile:
        throw rtl::IoError(FileName, kShorterThanSignature);
    case WalkResult::Truncated:
        throw rtl::IoError(FileName, kEndsInsideRecord);
    case WalkResult::Damaged:
        throw rtl::FileFormatError(
            FileName, QStringLiteral("файл бази товарів пошкоджено: довжина запису неправильна"));
    case WalkResult::Complete:
        break;
    }
    if (EditModeOn)
        EditModeOn();
    if (workbook != nullptr)
        TablesToWorkbook(tables, *workbook, &user);
    return true;
}

} // namespace goods
