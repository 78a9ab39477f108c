#include "goods_database/goods_loader.h"

#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/record_walk.h"
#include "goods_database/tables_to_workbook.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"

namespace goods {

namespace {

bool appendDecoded(txt::TTextTable& table, const QStringList& fieldNames,
                   const std::optional<QStringList>& texts) {
    if (!texts)
        return false;
    AppendPostedRow(table, fieldNames, *texts);
    return true;
}

} // namespace

bool ReadGoodsRecord(txt::TTextTable& TT, RecordBytes record) {
    static const QStringList names = FieldNames(goodsTable().fieldList);
    return appendDecoded(TT, names, decodeGoodsRecord(record, TT.formatSettings()));
}

bool ReadGroupRecord(txt::TTextTable& TTGroup, RecordBytes record) {
    static const QStringList names = FieldNames(groupsTable().fieldList);
    return appendDecoded(TTGroup, names, decodeGroupRecord(record));
}

bool ReadDiscountRecord(txt::TTextTable& TTDisk, RecordBytes record) {
    static const QStringList names = FieldNames(discountsTable().fieldList);
    return appendDecoded(TTDisk, names, decodeDiscountRecord(record, TTDisk.formatSettings()));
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
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::size_t>(bytes.size()));
    const WalkResult walked =
        walkRecords(file, kGoodsDatabaseMagic, [&](std::uint8_t type, RecordBytes record) {
            switch (type) {
            case kGoodsRecord:
            case kGoodsRecordAlternative:
                return ReadGoodsRecord(tables.TT, record);
            case kGroupRecord:
                return ReadGroupRecord(tables.TTGroup, record);
            case kDiscountRecord:
                return ReadDiscountRecord(tables.TTDisk, record);
            default:
                return true;
            }
        });
    switch (walked) {
    case WalkResult::WrongMagic:
        user.showMessage(kWrongSignature);
        return false;
    case WalkResult::Truncated:
        throw rtl::IoError(FileName, QStringLiteral("файл обривається посеред запису"));
    case WalkResult::Damaged:
        throw rtl::FileFormatError(
            FileName, QStringLiteral("файл бази товарів пошкоджено: довжина запису неправильна"));
    case WalkResult::Complete:
        break;
    }
    if (EditModeOn)
        EditModeOn();
    if (workbook != nullptr)
        TablesToWorkbook(tables, *workbook);
    return true;
}

} // namespace goods
