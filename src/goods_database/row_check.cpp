#include "goods_database/row_check.h"

#include "goods_database/goods_records.h"
#include "rtl/date_time.h"

namespace goods {

std::vector<QString> acceptedTexts(SheetKind kind, const rtl::FormatSettings& settings) {
    const QString zero = QStringLiteral("0");
    switch (kind) {
    case SheetKind::Goods:
        return {QStringLiteral("1"),
                QStringLiteral("1"),
                zero,
                zero,
                kTaxLetters.left(1),
                kPieceUnit,
                zero,
                zero,
                kItemKinds[0],
                zero,
                zero,
                zero,
                zero,
                QStringLiteral("-")};
    case SheetKind::Groups:
        // In the short layout column B is the name, which "0" also passes as.
        return {QStringLiteral("1"), zero, zero, QStringLiteral("-")};
    case SheetKind::Discounts: {
        const QString firstDay = rtl::dateToText(*rtl::encodeDate(2001, 1, 1), settings);
        std::vector<QString> texts{QStringLiteral("1"),
                                   zero,
                                   zero,
                                   zero,
                                   zero,
                                   zero,
                                   zero,
                                   firstDay,
                                   firstDay,
                                   QStringLiteral("00:00"),
                                   QStringLiteral("00:00")};
        texts.resize(texts.size() + 7, zero);
        return texts;
    }
    }
    return {};
}

std::vector<CellProblem> checkRow(SheetKind kind, bool shortGroups,
                                  std::span<const QString> substitutes,
                                  const std::function<DataRow()>& makeRow) {
    std::vector<CellProblem> problems;
    std::vector<std::uint8_t> record;
    std::vector<CellNote> notes;
    // Each rejected cell is replaced by an accepted text and the row converted again, so a row
    // without faults is converted once, as the conversion would.
    std::uint64_t replaced = 0;
    for (;;) {
        DataRow row = makeRow();
        row.substitute(substitutes, replaced);
        notes.clear();
        row.setNotes(&notes);
        record.clear();
        if (const std::optional<CellRefusal> cell = tryConvertRow(kind, row, shortGroups, record)) {
            problems.push_back({cell->column, cell->reason, false});
            const std::uint64_t bit = cell->column < 64 ? std::uint64_t(1) << cell->column : 0;
            // A column beyond the stand-ins, or one whose stand-in failed, ends the row.
            if (bit == 0 || (replaced & bit) != 0 ||
                static_cast<std::size_t>(cell->column) >= substitutes.size())
                break;
            replaced |= bit;
            continue;
        }
        for (const CellNote& note : notes)
            problems.push_back({note.column, note.reason, true});
        break;
    }
    return problems;
}

std::vector<CellProblem> checkRecordTexts(SheetKind kind, std::span<const QString> texts,
                                          const rtl::FormatSettings& settings) {
    const std::vector<QString> substitutes = acceptedTexts(kind, settings);
    // The tables have every column of their sheets: never the short groups layout.
    return checkRow(kind, false, substitutes, [&] { return DataRow(texts, settings); });
}

} // namespace goods
