/*
 * Reads goods database records through RecordFileLoad. ReadGoodsDatabaseRecords picks a decoder by
 * each record's type byte and hands the texts to a sink. LoadBin's sink appends rows to the three
 * tables, and afterwards LoadBin turns on edit mode and fills the workbook. DecodedGoods uses the
 * same reader with a sink of its own.
 */
#include "goods_database/goods_loader.h"

#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/record_file_load.h"
#include "goods_database/tables_to_workbook.h"
#include "rtl/errors.h"

#include <array>

namespace goods {

namespace {

const QString kDamagedGoodsDatabase =
    QStringLiteral("файл бази товарів пошкоджено: довжина запису неправильна");

} // namespace

bool LoadBin(const QString& FileName, GoodsTables& tables, rtl::UserInteraction& user,
             const std::function<void()>& EditModeOn, spreadsheet::Workbook* workbook) {
    return LoadBin(readRegisterFile(FileName), tables, user, EditModeOn, workbook);
}

RecordsRead ReadGoodsDatabaseRecords(RecordFileLoad& load, const QString& fileName,
                                     const rtl::FormatSettings& settings,
                                     rtl::UserInteraction& user, const DecodedRecordSink& take) {
    // Both goods record types count toward the limit. The error comes at goods record 75,001,
    // after the earlier ones have reached take.
    int goodsRecords = 0;
    const auto readRecord = [&](std::uint8_t type, RecordBytes record) {
        std::optional<QStringList> texts;
        SheetKind kind = SheetKind::Goods;
        switch (type) {
        case kGoodsRecord:
        case kGoodsRecordAlternative:
            // Said of the file, not of the table it would overfill.
            if (++goodsRecords > txt::kMaxTableRecords)
                throw rtl::FileFormatError(
                    fileName,
                    QStringLiteral("у файлі більше %1 товарів").arg(txt::kMaxTableRecords));
            texts = decodeGoodsRecord(record, settings);
            break;
        case kGroupRecord:
            kind = SheetKind::Groups;
            texts = decodeGroupRecord(record);
            break;
        case kDiscountRecord:
            kind = SheetKind::Discounts;
            texts = decodeDiscountRecord(record, settings);
            break;
        // Records of any other type are skipped and reading continues.
        default:
            return true;
        }
        // A record whose decoder gives no texts returns false to readRecords and never reaches
        // take.
        if (!texts)
            return false;
        take(kind, *texts);
        return true;
    };
    return load.readRecords(user, kDamagedGoodsDatabase, readRecord);
}

bool LoadBin(const RegisterFile& file, GoodsTables& tables, rtl::UserInteraction& user,
             const std::function<void()>& EditModeOn, spreadsheet::Workbook* workbook) {
    constexpr std::array signatures{kGoodsDatabaseMagic};
    // The goods table is reserved for the count of both goods record types before any row is
    // appended.
    RecordFileLoad load(file, tables.inSheetOrder(), signatures, LastBytes::WholeRecordKept);
    load.reserve(tables.TT, load.count(kGoodsRecord) + load.count(kGoodsRecordAlternative),
                 load.fileSize());
    // The array is in SheetKind order, because the sink indexes it by kind.
    std::array rows{RowAppender(tables.TT, goodsTable().fieldList),
                    RowAppender(tables.TTGroup, groupsTable().fieldList),
                    RowAppender(tables.TTDisk, discountsTable().fieldList)};
    // The three tables were made with the same settings.
    const RecordsRead read =
        ReadGoodsDatabaseRecords(load, file.name, tables.TT.formatSettings(), user,
                                 [&](SheetKind kind, const QStringList& texts) {
                                     rows[static_cast<std::size_t>(kind)].append(texts);
                                 });
    // A wrong signature returns here, before edit mode or the workbook.
    if (!readOrToldWrongSignature(read, user))
        return false;
    if (EditModeOn)
        EditModeOn();
    // The workbook is written only once every record is in the tables.
    if (workbook != nullptr)
        TablesToWorkbook(tables, *workbook, &user);
    return true;
}

} // namespace goods
