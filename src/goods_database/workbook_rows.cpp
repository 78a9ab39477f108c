#include "goods_database/workbook_rows.h"

#include "rtl/codepage1251.h"
#include "rtl/progress_steps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace goods {

namespace {

// The texts each column wrote last, one per hash slot of their bytes: a goods table repeats most
// of its cells (groups, units, flags, taxes, discounts), and a repeat then shares the text the
// workbook already holds instead of costing it a new one.
class RepeatedTexts {
public:
    struct Entry {
        std::string bytes;
        spreadsheet::StringPool::Id id = 0;
        bool used = false;
    };

    explicit RepeatedTexts(int columns)
        : entries_(static_cast<std::size_t>(columns) * kSlots) {}

    Entry& slot(int column, std::string_view bytes) {
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        return entries_[static_cast<std::size_t>(column) * kSlots + (hash & (kSlots - 1))];
    }

private:
    static constexpr std::size_t kSlots = 256;
    std::vector<Entry> entries_;
};

} // namespace

void RowsToWorkbook(std::span<ByteRowSource* const> sheets, spreadsheet::Workbook& workbook,
                    rtl::UserInteraction* user) {
    int rows = 0;
    for (const ByteRowSource* source : sheets)
        rows += source->count();
    rtl::ProgressSteps progress(user, rows);
    const auto update = spreadsheet::beginUpdate(workbook);
    int sheet = 0;
    for (ByteRowSource* source : sheets) {
        workbook.SetActiveSheetIndex(sheet++);
        spreadsheet::SheetTable cells = workbook.ActiveSheetAsTable();
        const int columns = source->columns();
        RepeatedTexts repeated(columns);
        while (source->next()) {
            const int row = source->row();
            for (int column = 0; column < columns; ++column) {
                // The code page bytes go straight into the workbook's text.
                const std::string_view bytes = source->bytes(column);
                RepeatedTexts::Entry& entry = repeated.slot(column, bytes);
                spreadsheet::CellRef cell = cells.CreateCell(row, column);
                if (entry.used && entry.bytes == bytes) {
                    cell.SetAsText(entry.id);
                    continue;
                }
                rtl::fromCp1251(std::span<const char>(bytes.data(), bytes.size()),
                                cell.SetAsStringOfLength(bytes.size(), entry.id));
                entry.bytes.assign(bytes);
                entry.used = true;
            }
            progress.step();
        }
    }
}

} // namespace goods
