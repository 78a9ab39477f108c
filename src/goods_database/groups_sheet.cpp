/*
 * Converts one groups-sheet row into a group record: the group number minus one, a flags byte and
 * a zero-terminated cp1251 name. In the short layout the print flags are not read, the flags byte
 * is 0 and the name comes from column 1.
 */
#include "goods_database/goods_file_format.h"
#include "goods_database/goods_records.h"
#include "goods_database/sheet_converters.h"

namespace goods {

void convertGroupRow(const DataRow& row, bool shortLayout, std::vector<std::uint8_t>& record) {
    using namespace group_column;
    const std::int32_t group = row.wholeNumber(Group, 0, kMaxGroups);
    if (group == 0)
        row.note(Group, rejection::kNumberZero);
    // Group 1 is stored as byte 0; decodeGroupRecord adds the one back.
    LowBytes(record, group - 1, 1);
    std::uint8_t flags = 0;
    if (!shortLayout) {
        if (row.wholeNumber(PrintUktzed, 0, 1) == 1)
            flags |= kPrintUktzedFlag;
        if (row.wholeNumber(PrintBarcode, 0, 1) == 1)
            flags |= kPrintBarcodeFlag;
    }
    record.push_back(flags);
    const int nameColumn = shortLayout ? 1 : Name;
    const QByteArray bytes = row.cp1251Text(nameColumn);
    // The limit is checked on the cp1251 bytes, the length the file holds.
    if (bytes.size() > kMaxGroupNameLength)
        row.reject(nameColumn,
                   QStringLiteral("назва ") + rejection::longerThan(kMaxGroupNameLength));
    record.insert(record.end(), bytes.begin(), bytes.end());
    record.push_back(0);
}

} // namespace goods
