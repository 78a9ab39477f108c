/*
 * Reads a goods database into three byte row sources, one per sheet, with no tables involved. read
 * runs the same record reader as the loader, and its sink appends each record's texts to the Rows
 * of that record's kind. Each Rows packs every field's code page 1251 bytes into one string and
 * keeps where each field ends. bytes then slices a field of the current row, which next must have
 * advanced to first.
 */
#include "goods_database/decoded_goods.h"

#include "goods_database/goods_file_format.h"
#include "goods_database/goods_loader.h"
#include "goods_database/goods_records.h"
#include "goods_database/goods_tables.h"
#include "rtl/codepage1251.h"

#include <algorithm>

namespace goods {

// A sheet's column count is the number of fields in its table, so each appended record adds
// exactly that many end offsets.
DecodedGoods::DecodedGoods()
    : sheets_{Rows(static_cast<int>(fieldNames(goodsTable().fieldList).size())),
              Rows(static_cast<int>(fieldNames(groupsTable().fieldList).size())),
              Rows(static_cast<int>(fieldNames(discountsTable().fieldList).size()))} {}

std::optional<DecodedGoods> DecodedGoods::read(const RegisterFile& file,
                                               const rtl::FormatSettings& settings,
                                               rtl::UserInteraction& user) {
    DecodedGoods decoded;
    constexpr std::array signatures{kGoodsDatabaseMagic};
    RecordFileLoad load(file, {}, signatures, LastBytes::WholeRecordKept);
    const RecordsRead read = ReadGoodsDatabaseRecords(
        load, file.name, settings, user, [&](SheetKind kind, const QStringList& texts) {
            decoded.sheets_[static_cast<std::size_t>(kind)].append(texts);
        });
    if (!readOrToldWrongSignature(read, user))
        return std::nullopt;
    return decoded;
}

void DecodedGoods::Rows::append(const QStringList& texts) {
    // Texts past columns_ are ignored. A missing or empty text still records an end, so every
    // record adds columns_ entries and an empty field has start equal to end.
    for (int column = 0; column < columns_; ++column) {
        // As a field stores a text: in code page 1251, up to its first zero byte; the decoded
        // texts are far shorter than a field holds.
        if (column < texts.size() && !texts[column].isEmpty()) {
            rtl::toCp1251(texts[column], buffer_);
            const auto end = std::find(buffer_.begin(), buffer_.end(), '\0');
            text_.append(buffer_.begin(), end);
        }
        ends_.push_back(text_.size());
    }
}

std::string_view DecodedGoods::Rows::bytes(int column) const {
    const std::size_t index =
        static_cast<std::size_t>(row_ - 1) * static_cast<std::size_t>(columns_) +
        static_cast<std::size_t>(column);
    // ends_ holds running ends, so field k spans ends_[k-1] to ends_[k]. row_ is 1 for the first
    // row after next, hence row_ - 1: with 4 columns, row 2 column 1 is index 5.
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(start, ends_[index] - start);
}

} // namespace goods
