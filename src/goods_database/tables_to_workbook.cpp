#include "goods_database/tables_to_workbook.h"

#include "rtl/codepage1251.h"
#include "rtl/progress_steps.h"

#include <string>
#include <string_view>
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

void WriteCell(spreadsheet::Workbook& workbook, int column, int row, const QString& text) {
    workbook.ActiveSheetAsTable().CreateCell(row, column).SetAsString(text);
}

void TablesToWorkbook(GoodsTables& tables, spreadsheet::Workbook& workbook,
                      rtl::UserInteraction* user) {
    const ControlsOff controlsOff(tables.inSheetOrder());
    int records = 0;
    for (txt::TTextTable* table : tables.inSheetOrder())
        records += table->RecordCount();
    rtl::ProgressSteps progress(user, records);
    for (txt::TTextTable* table : tables.inSheetOrder())
        table->First();
    const auto update = spreadsheet::beginUpdate(workbook);
    int sheet = 0;
    for (txt::TTextTable* table : tables.inSheetOrder()) {
        workbook.SetActiveSheetIndex(sheet++);
        spreadsheet::SheetTable cells = workbook.ActiveSheetAsTable();
        const int fieldCount = table->Fields().Count();
        RepeatedTexts repeated(fieldCount);
        while (!table->Eof()) {
            const int row = table->RecNo();
            for (int column = 0; column < fieldCount; ++column) {
                // The field's code page bytes go straight into the workbook's text.
                const std::string_view bytes = table->Fields()[column].AsBytes();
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
            table->Next();
            progress.step();
        }
    }
}

} // namespace goods
