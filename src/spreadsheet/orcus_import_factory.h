#pragma once

// Receives what liborcus's .xlsx importer reads and stores it straight into our workbook data:
// sheets, shared strings, number formats and the date system. The cells come from our own passes
// over the worksheets and .ods content (liborcus is given worksheet stubs), and would come from
// liborcus's own cell import the same way. Cells are appended as they come; finish() sorts them
// once at the end.

#include "spreadsheet/read_limits.h"
#include "spreadsheet/workbook_data.h"

#include <memory>
#include <optional>
#include <orcus/spreadsheet/import_interface.hpp>
#include <string>
#include <vector>

namespace spreadsheet {

class OrcusImportStyles;
class OrcusSheet;

class OrcusImportFactory final : public orcus::spreadsheet::iface::import_factory {
public:
    explicit OrcusImportFactory(WorkbookData& workbook);
    ~OrcusImportFactory() override;

    orcus::spreadsheet::iface::import_global_settings* get_global_settings() override;
    orcus::spreadsheet::iface::import_shared_strings* get_shared_strings() override;
    orcus::spreadsheet::iface::import_styles* get_styles() override;
    orcus::spreadsheet::iface::import_reference_resolver*
    get_reference_resolver(orcus::spreadsheet::formula_ref_context_t context) override;
    orcus::spreadsheet::iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index,
                                                          std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override;
    void finalize() override {}

    // .xlsx files may give the styles part after the worksheets, so a cell keeps the file's cell
    // format (xf) index, or one of the marks below, until finish() turns it into our style.
    static constexpr std::uint16_t kNoFormat = 0xFFFF;
    static constexpr std::uint16_t kDateFormat = 0xFFF0; // values whose kind the file tells
    static constexpr std::uint16_t kTimeFormat = 0xFFF1; // without a format of its own
    static constexpr std::uint16_t kDurationFormat = 0xFFF2;
    static constexpr std::uint16_t kPercentFormat = 0xFFF3;
    static std::uint16_t fileFormat(std::size_t xf) {
        return xf < kDateFormat ? static_cast<std::uint16_t>(xf) : kNoFormat;
    }

    // The serial day number of a date in the workbook's date system (a time of day adds to it).
    std::optional<double> dateSerial(int year, int month, int day) const;
    // Stores a cell read by our own pass over a part (values the importer passes over);
    // positions beyond the sheet are dropped as for any cell. Every cell counts against the
    // workbook's limits (read_limits.h), its text included, however many cells share it.
    void putCell(std::size_t sheet, int row, const Cell& cell);
    // The cell and copies of it in the count - 1 columns after it, one text for all; the whole
    // run is counted before any is stored.
    void putCells(std::size_t sheet, int row, const Cell& cell, int count);
    // Copies of the cells of the row, the sheet's last so far, into the copies rows after it,
    // counted before any is stored.
    void copyRow(std::size_t sheet, int row, int copies);
    // A text of a cell; throws rtl::Error for one longer than a cell may hold.
    StringPool::Id addText(std::string_view utf8);
    // The workbook's shared text of the file's index, once liborcus has read them.
    std::optional<StringPool::Id> sharedString(std::size_t index) const;
    // Sorts every sheet's cells; call after the import and any pass of our own.
    void finish();

private:
    class GlobalSettings;
    class SharedStrings;
    class A1Resolver;

    WorkbookData& workbook_;
    std::unique_ptr<GlobalSettings> settings_;
    std::unique_ptr<SharedStrings> strings_;
    std::unique_ptr<OrcusImportStyles> styles_;
    std::unique_ptr<A1Resolver> resolver_;
    std::vector<std::unique_ptr<OrcusSheet>> sheets_;
    std::u16string utf16_; // reused for every text
    ReadBudget budget_;

    std::size_t textLength(const Cell& cell) const;

    friend class OrcusSheet;
};

} // namespace spreadsheet
