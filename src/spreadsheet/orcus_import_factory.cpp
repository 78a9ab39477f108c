/*
 * Receives liborcus's import calls and writes what they carry straight into WorkbookData. It also
 * gives our own passes the entry points putCell, putCells and copyRow. Every cell that is stored
 * is first counted against budget_, cells and text length alike. Every text goes through addText,
 * which checks its size and adds it to the workbook's string pool. A cell keeps a file format
 * index or a mark until finish() maps these to styles. The calls need this order: sheets are
 * appended before their cells, shared strings are read before cells refer to them, and finish
 * comes last.
 */
#include "spreadsheet/orcus_import_factory.h"

#include "rtl/errors.h"
#include "spreadsheet/orcus_import_styles.h"
#include "spreadsheet/utf8_decode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <orcus/exception.hpp>
#include <orcus/spreadsheet/import_interface_view.hpp>

namespace spreadsheet {

namespace ss = orcus::spreadsheet;

namespace {

constexpr std::uint16_t kNone = OrcusImportFactory::kNoFormat;

// Rows and columns are zero-based and must lie below the sheet's limits.
bool inSheet(ss::row_t row, ss::col_t column) {
    return row >= 0 && row < Sheet::kMaxRows && column >= 0 && column < Sheet::kMaxColumns;
}

} // namespace

class OrcusImportFactory::GlobalSettings final : public ss::iface::import_global_settings {
public:
    explicit GlobalSettings(WorkbookData& workbook)
        : workbook_(workbook) {}
    void set_origin_date(int year, int month, int day) override {
        // Only an origin of exactly 1904-01-01 selects the 1904 system; any other origin clears
        // it. dateSerial reads the flag when it is called, so it uses whatever system is set at
        // that moment.
        workbook_.dateSystem1904 = year == 1904 && month == 1 && day == 1;
    }
    // The grammar is only stored so that it can be handed back; formulas themselves are not kept.
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { grammar_ = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    // The character set is ignored: addText always decodes texts as UTF-8.
    void set_character_set(orcus::character_set_t) override {}

private:
    WorkbookData& workbook_;
    ss::formula_grammar_t grammar_ = ss::formula_grammar_t::unknown;
};

// Cell positions in A1 notation ("B12", "$B$12"), as .xlsx cells and ranges give them.
class OrcusImportFactory::A1Resolver final : public ss::iface::import_reference_resolver {
public:
    ss::src_address_t resolve_address(std::string_view text) override {
        const auto address = parse(text);
        if (!address)
            throw orcus::invalid_arg_error("bad cell address");
        return *address;
    }
    // Text without a colon is a one-cell range, so first and last are the same. "A1:" fails
    // because the part after the colon is empty.
    ss::src_range_t resolve_range(std::string_view text) override {
        const std::size_t colon = text.find(':');
        const auto first = parse(text.substr(0, colon));
        const auto last = colon == std::string_view::npos ? first : parse(text.substr(colon + 1));
        if (!first || !last)
            throw orcus::invalid_arg_error("bad cell range");
        return {*first, *last};
    }

private:
    // For example, "$B$12": the '$' is skipped, "B" gives column 2, the second '$' is skipped and
    // "12" gives row 12, so the result is row 11 and column 1. Only 1 to 3 uppercase letters (up
    // to "ZZZ") and up to 7 digits are read. The column is not checked against Sheet::kMaxColumns
    // here.
    static std::optional<ss::src_address_t> parse(std::string_view text) {
        std::size_t at = 0;
        if (at < text.size() && text[at] == '$')
            ++at;
        int column = 0;
        const std::size_t letters = at;
        for (; at < text.size() && at - letters < 3 && text[at] >= 'A' && text[at] <= 'Z'; ++at)
            column = column * 26 + (text[at] - 'A' + 1);
        if (at == letters)
            return std::nullopt;
        if (at < text.size() && text[at] == '$')
            ++at;
        int row = 0;
        const std::size_t digits = at;
        for (; at < text.size() && at - digits < 7 && text[at] >= '0' && text[at] <= '9'; ++at)
            row = row * 10 + (text[at] - '0');
        // Rejects trailing characters, a missing row, and row 0, because A1 rows start at 1.
        if (at != text.size() || at == digits || row == 0)
            return std::nullopt;
        // The sheet is always 0, and rows and columns become zero-based.
        return ss::src_address_t{0, row - 1, column - 1};
    }
};

// Texts go into our pool as they come; the file's index of a text is its place here.
class OrcusImportFactory::SharedStrings final : public ss::iface::import_shared_strings {
public:
    explicit SharedStrings(OrcusImportFactory& factory)
        : factory_(factory) {}
    // An index that has not been appended yet gives nullopt.
    std::optional<StringPool::Id> id(std::size_t index) const {
        return index < ids_.size() ? std::optional(ids_[index]) : std::nullopt;
    }
    // Each text's index is its position in ids_: for example, the third text appended gets index
    // 2. Its UTF-16 length, read back from the pool, is charged to the budget.
    std::size_t append(std::string_view text) override {
        const StringPool::Id id = factory_.addText(text);
        factory_.budget_.takeText(factory_.workbook_.strings.view(id).size());
        ids_.push_back(id);
        return ids_.size() - 1;
    }
    // Equal texts need not share an id: the pool holds them either way.
    std::size_t add(std::string_view text) override { return append(text); }
    // Run formatting is ignored, because only the plain text is kept.
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                ss::color_elem_t) override {}
    // Rich text reads as its plain text.
    void append_segment(std::string_view text) override { segments_ += text; }
    // The joined runs become one text, and the buffer is emptied for the next rich text.
    std::size_t commit_segments() override {
        const std::size_t index = append(segments_);
        segments_.clear();
        return index;
    }

private:
    OrcusImportFactory& factory_;
    std::vector<StringPool::Id> ids_;
    std::string segments_;
};

// One sheet's cells. Our own passes give each cell with its format; liborcus, which gets
// worksheet stubs, passes none, so the formats it could give apart from their cells are not
// kept.
class OrcusSheet final : public ss::iface::import_sheet {
public:
    // The formula and view receivers hold a reference back to this sheet or to the workbook, and
    // live as long as it does.
    OrcusSheet(OrcusImportFactory& factory, std::size_t index)
        : factory_(factory)
        , index_(index)
        , formula_(*this)
        , arrayFormula_(*this)
        , view_(factory.workbook_, index) {}

    void set_auto(ss::row_t row, ss::col_t column, std::string_view text) override {
        // The text is stored as text and is not parsed as a number.
        putText(row, column, text);
    }
    void set_string(ss::row_t row, ss::col_t column, ss::string_id_t index) override {
        // An index without a shared string leaves no cell and takes nothing from the budget.
        if (const auto id = factory_.strings_->id(index))
            put(row, column, Cell::text(0, kNone, *id));
    }
    void set_value(ss::row_t row, ss::col_t column, double value) override {
        put(row, column, Cell::number(0, kNone, value));
    }
    void set_bool(ss::row_t row, ss::col_t column, bool value) override {
        put(row, column, Cell::boolean(0, kNone, value));
    }
    void set_date_time(ss::row_t row, ss::col_t column, int year, int month, int day, int hour,
                       int minute, double second) override {
        // A date that dateSerial rejects leaves no cell. The time adds a fraction of a day: for
        // example, 2024-03-15 08:30:00 in the 1900 system gives 45366 + 30600 / 86400 ≈ 45366.354.
        if (const auto serial = factory_.dateSerial(year, month, day)) {
            const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
            put(row, column, Cell::number(0, OrcusImportFactory::kDateFormat, *serial + time));
        }
    }
    // Formats and fill-downs from liborcus are ignored, because cells carry their formats from our
    // own passes.
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    // The size reported to liborcus is the sheet's limits.
    ss::range_size_t get_sheet_size() const override {
        return {Sheet::kMaxRows, Sheet::kMaxColumns};
    }
    ss::iface::import_formula* get_formula() override { return &formula_; }
    ss::iface::import_sheet_view* get_sheet_view() override { return &view_; }
    ss::iface::import_array_formula* get_array_formula() override { return &arrayFormula_; }

    // Positions beyond the sheet are dropped.
    void put(ss::row_t row, ss::col_t column, Cell cell) {
        // This check comes before the budget, so a dropped cell costs nothing.
        if (!inSheet(row, column))
            return;
        // The cell and its text length are counted before the cell is stored.
        factory_.budget_.takeCells(1, factory_.textLength(cell));
        store(row, column, cell);
    }
    // A cell already counted.
    void store(ss::row_t row, ss::col_t column, Cell cell) {
        // Callers have already bounded the column by Sheet::kMaxColumns before it is narrowed.
        cell.column = static_cast<std::uint16_t>(column);
        // Cells are appended in arrival order; finish() has the sheets finish reading.
        factory_.workbook_.sheets[index_].appendCell(row, cell);
    }
    void putText(ss::row_t row, ss::col_t column, std::string_view text) {
        // addText checks the text and pools it before put checks the position.
        put(row, column, Cell::text(0, kNone, factory_.addText(text)));
    }

private:
    // A formula gives its cached result; the formula itself is not kept.
    class Formula final : public ss::iface::import_formula {
    public:
        explicit Formula(OrcusSheet& sheet)
            : sheet_(sheet) {}
        // A new position discards any result left by a formula that was never committed.
        void set_position(ss::row_t row, ss::col_t column) override {
            row_ = row;
            column_ = column;
            result_.reset();
            text_.reset();
        }
        // The formula text and the shared formula index are ignored.
        void set_formula(ss::formula_grammar_t, std::string_view) override {}
        void set_shared_formula_index(std::size_t) override {}
        void set_result_string(std::string_view value) override { text_ = std::string(value); }
        void set_result_value(double value) override { result_ = Cell::number(0, kNone, value); }
        void set_result_bool(bool value) override { result_ = Cell::boolean(0, kNone, value); }
        // An empty result leaves no cell.
        void set_result_empty() override {}
        void commit() override {
            // A text result takes precedence over a number or a Boolean; with neither, nothing is
            // stored.
            if (text_)
                sheet_.putText(row_, column_, *text_);
            else if (result_)
                sheet_.put(row_, column_, *result_);
            result_.reset();
            text_.reset();
        }

    private:
        OrcusSheet& sheet_;
        ss::row_t row_ = 0;
        ss::col_t column_ = 0;
        std::optional<Cell> result_;
        std::optional<std::string> text_;
    };

    // Each result cell is stored as it arrives, so commit has nothing left to do, and the range
    // and formula are ignored.
    class ArrayFormula final : public ss::iface::import_array_formula {
    public:
        explicit ArrayFormula(OrcusSheet& sheet)
            : sheet_(sheet) {}
        void set_range(const ss::range_t&) override {}
        void set_formula(ss::formula_grammar_t, std::string_view) override {}
        void set_result_string(ss::row_t row, ss::col_t column, std::string_view value) override {
            sheet_.putText(row, column, value);
        }
        void set_result_value(ss::row_t row, ss::col_t column, double value) override {
            sheet_.put(row, column, Cell::number(0, kNone, value));
        }
        void set_result_bool(ss::row_t row, ss::col_t column, bool value) override {
            sheet_.put(row, column, Cell::boolean(0, kNone, value));
        }
        // Empty cells in the result are skipped.
        void set_result_empty(ss::row_t, ss::col_t) override {}
        void commit() override {}

    private:
        OrcusSheet& sheet_;
    };

    // Only which sheet is active: panes and selections are the window's own business.
    class View final : public ss::iface::import_sheet_view {
    public:
        View(WorkbookData& workbook, std::size_t index)
            : workbook_(workbook)
            , index_(index) {}
        // If more than one sheet is marked active, the last call wins. index_ is the sheet's
        // position in both sheets_ and workbook_.sheets.
        void set_sheet_active() override { workbook_.activeSheet = static_cast<int>(index_); }
        void set_split_pane(double, double, const ss::address_t&, ss::sheet_pane_t) override {}
        void set_frozen_pane(ss::col_t, ss::row_t, const ss::address_t&,
                             ss::sheet_pane_t) override {}
        void set_selected_range(ss::sheet_pane_t, ss::range_t) override {}

    private:
        WorkbookData& workbook_;
        std::size_t index_;
    };

    OrcusImportFactory& factory_;
    std::size_t index_;
    Formula formula_;
    ArrayFormula arrayFormula_;
    View view_;
};

// strings_ keeps a reference back to this factory, and styles_ writes into the workbook's style
// table.
OrcusImportFactory::OrcusImportFactory(WorkbookData& workbook)
    : workbook_(workbook)
    , settings_(std::make_unique<GlobalSettings>(workbook))
    , strings_(std::make_unique<SharedStrings>(*this))
    , styles_(std::make_unique<OrcusImportStyles>(workbook.styles))
    , resolver_(std::make_unique<A1Resolver>()) {}

// Defined here so that the unique_ptr members are destroyed where their classes are complete.
OrcusImportFactory::~OrcusImportFactory() = default;

ss::iface::import_global_settings* OrcusImportFactory::get_global_settings() {
    return settings_.get();
}

ss::iface::import_shared_strings* OrcusImportFactory::get_shared_strings() {
    return strings_.get();
}

ss::iface::import_styles* OrcusImportFactory::get_styles() {
    return styles_.get();
}

ss::iface::import_reference_resolver*
OrcusImportFactory::get_reference_resolver(ss::formula_ref_context_t context) {
    // Named expressions are not kept, and their bases may be in another notation.
    return context == ss::formula_ref_context_t::global ? resolver_.get() : nullptr;
}

// liborcus's index argument is ignored: each sheet's position is the order of the calls.
// workbook_.sheets and sheets_ grow together, so index i refers to the same sheet in both.
ss::iface::import_sheet* OrcusImportFactory::append_sheet(ss::sheet_t, std::string_view name) {
    // More sheets than any spreadsheet allows can only be damage.
    if (sheets_.size() >= 32'768)
        throw rtl::Error(QStringLiteral("книга містить надто багато аркушів"));
    workbook_.sheets.emplace_back(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    sheets_.push_back(std::make_unique<OrcusSheet>(*this, sheets_.size()));
    return sheets_.back().get();
}

ss::iface::import_sheet* OrcusImportFactory::get_sheet(std::string_view name) {
    // The search is linear, the first exact caption match wins, and a name that matches nothing
    // gives nullptr.
    const QString caption = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (workbook_.sheets[i].Caption() == caption)
            return sheets_[i].get();
    return nullptr;
}

ss::iface::import_sheet* OrcusImportFactory::get_sheet(ss::sheet_t index) {
    // A negative or too large index gives nullptr.
    return index >= 0 && static_cast<std::size_t>(index) < sheets_.size()
               ? sheets_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

std::optional<double> OrcusImportFactory::dateSerial(int year, int month, int day) const {
    using namespace std::chrono;
    // Years outside 1800 to 9999 are rejected, and date.ok() then rejects days that do not exist,
    // such as 31 April.
    if (year < 1800 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const year_month_day date{std::chrono::year(year),
                              std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok())
        return std::nullopt;
    const bool system1904 = workbook_.dateSystem1904;
    // The 1900 system counts a 29.02.1900 that never was: days before March 1900 are one
    // less than the plain count from 30.12.1899.
    const year_month_day origin = system1904 ? 1904y / January / 1 : 1899y / December / 30;
    // In the 1900 system, 1900-03-01 is 61 days after the origin and stays 61. 1900-02-28 gives 60
    // - 1 = 59 and 1900-01-01 gives 2 - 1 = 1. In the 1904 system, 1904-01-01 gives 0 and earlier
    // dates give negative serials.
    auto serial = static_cast<double>((sys_days(date) - sys_days(origin)).count());
    if (!system1904 && sys_days(date) < sys_days(1900y / March / 1))
        serial -= 1;
    return serial;
}

void OrcusImportFactory::putCell(std::size_t sheet, int row, const Cell& cell) {
    // An unknown sheet is ignored. The column comes from cell.column, and put does the bounds and
    // budget checks.
    if (sheet < sheets_.size())
        sheets_[sheet]->put(row, cell.column, cell);
}

std::size_t OrcusImportFactory::textLength(const Cell& cell) const {
    // The length is counted in UTF-16 units read from the pool; any cell that is not text counts
    // 0.
    return cell.kind == CellKind::Text ? workbook_.strings.view(cell.textId()).size() : 0;
}

void OrcusImportFactory::putCells(std::size_t sheet, int row, const Cell& cell, int count) {
    if (sheet >= sheets_.size() || row < 0 || row >= Sheet::kMaxRows || count < 1)
        return;
    // The run is cut at the sheet's edge. For example, with cell.column at Sheet::kMaxColumns - 2
    // and count 5, only 2 cells are stored.
    const int columns = std::min(count, Sheet::kMaxColumns - cell.column);
    if (columns < 1)
        return;
    const auto cells = static_cast<std::size_t>(columns);
    // Every copy is charged the full text length, although they all share one pooled text.
    budget_.takeCells(cells, cells * textLength(cell));
    for (int i = 0; i < columns; ++i)
        sheets_[sheet]->store(row, cell.column + i, cell);
}

void OrcusImportFactory::copyRow(std::size_t sheet, int row, int copies) {
    if (sheet >= sheets_.size() || row < 0 || copies < 1)
        return;
    const std::vector<SheetRow>& rows = workbook_.sheets[sheet].rows();
    // Only the sheet's last row can be copied; any other row number does nothing.
    if (rows.empty() || rows.back().index != row)
        return;
    // For example, row Sheet::kMaxRows - 3 with 10 copies keeps 2, the last two rows. For the
    // sheet's last row the count drops to 0 or below.
    copies = std::min(copies, Sheet::kMaxRows - 1 - row);
    // A copy: appending rows moves the row's own cells.
    const std::vector<Cell> cells = rows.back().cells;
    std::size_t characters = 0;
    for (const Cell& cell : cells)
        characters += textLength(cell);
    // A count that the clamp made negative is charged as 0, and the loop below does not run.
    const auto times = static_cast<std::size_t>(std::max(copies, 0));
    budget_.takeCells(cells.size() * times, characters * times);
    for (int copy = 1; copy <= copies; ++copy)
        for (const Cell& cell : cells)
            sheets_[sheet]->store(row + copy, cell.column, cell);
}

std::optional<StringPool::Id> OrcusImportFactory::sharedString(std::size_t index) const {
    return strings_->id(index);
}

StringPool::Id OrcusImportFactory::addText(std::string_view utf8) {
    // The byte size is checked before decoding, then the UTF-16 length after; utf16_ is reused for
    // every text.
    requireCellTextBytes(utf8.size());
    decodeUtf8(utf8, utf16_);
    requireCellTextLength(utf16_.size());
    return workbook_.strings.add(std::u16string_view(utf16_));
}

void OrcusImportFactory::finish() {
    // The table is indexed by file format index or mark. The mark slots that are not set below,
    // 0xFFF4 to 0xFFFE, stay 0.
    std::vector<std::uint16_t> styles(std::size_t(kNoFormat) + 1);
    // Every possible file format index below kDateFormat is mapped, however many the file defines.
    for (std::size_t xf = 0; xf < kDateFormat; ++xf)
        styles[xf] = styles_->styleOf(xf);
    StyleTable& table = workbook_.styles;
    // Each mark gets its own style, added to the workbook's table.
    styles[kDateFormat] = table.addStyle({0, 14});
    styles[kTimeFormat] = table.addStyle({0, 21});
    styles[kDurationFormat] = table.addStyle({0, 46});
    styles[kPercentFormat] = table.addStyle({0, 10});
    styles[kNoFormat] = 0;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        // Each sheet finishes reading before its cells' format indexes are turned into styles.
        workbook_.sheets[i].finishReading();
        workbook_.sheets[i].mapStyles(styles);
    }
}

} // namespace spreadsheet
