#include "goods_database/goods_loader.h"

#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/record_file_load.h"
#include "goods_database/tables_to_workbook.h"

#include <array>

namespace goods {

namespace {

bool appendDecoded(RowAppender& table, const std::optional<QStringList>& texts) {
    if (!texts)
        return false;
    table.append(*texts);
    return true;
}

const QString kDamagedGoodsDatabase =
    QStringLiteral("файл бази товарів пошкоджено: довжина запису неправильна");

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
    constexpr std::array signatures{kGoodsDatabaseMagic};
    RecordFileLoad load(FileName, tables.inSheetOrder(), signatures);
    load.reserve(tables.TT, load.count(kGoodsRecord) + load.count(kGoodsRecordAlternative),
                 load.fileSize());
    RowAppender goodsRows(tables.TT, goodsTable().fieldList);
    RowAppender groupRows(tables.TTGroup, groupsTable().fieldList);
    RowAppender discountRows(tables.TTDisk, discountsTable().fieldList);
    const auto readRecord = [&](std::uint8_t type, RecordBytes record) {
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
    };
    if (!load.readRecords(user, kDamagedGoodsDatabase, readRecord))
        return false;
    if (EditModeOn)
        EditModeOn();
    if (workbook != nullptr)
        TablesToWorkbook(tables, *workbook, &user);
    return true;
}

} // namespace goods
