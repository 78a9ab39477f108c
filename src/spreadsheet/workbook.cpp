/*
 * Implements the workbook facade: the file kind a name is saved as, cell writes through CellRef,
 * read access through SheetTable, and loading, saving and sheet selection on Workbook. Every
 * mutation ends in changed(), which calls the listener at once. Between BeginUpdate and EndUpdate
 * it only marks the change, so the outermost EndUpdate calls the listener once. CellRef and
 * SheetTable hold a reference to the workbook and reach data_ as friends, always through whichever
 * sheet is active at the time of the call.
 */
#include "spreadsheet/workbook.h"

#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "spreadsheet/cell_display_text.h"
#include "spreadsheet/workbook_reader.h"
#include "spreadsheet/xls_file.h"
#include "spreadsheet/xlsx_save.h"

#include <QFileInfo>

namespace spreadsheet {

// Traces: "Book.XLSX" gives Xlsx, and "out" and "a.xls" give Xls. A regular "a.csv" or a missing
// "x.ods" gives nothing, while a FIFO named "feed.csv" gives Xls, since the status check comes
// after both suffix checks fail.
std::optional<WorkbookFileKind> kindToSaveAs(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return WorkbookFileKind::Xlsx;
    if (suffix.isEmpty() || suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return WorkbookFileKind::Xls;
    // A device or pipe has no kind of its own: /dev/stdout, or a FIFO a script named as it liked.
    const rtl::FileStatus status = rtl::fileStatus(path);
    if (status.exists && !status.isRegular && !status.isDir)
        return WorkbookFileKind::Xls;
    return std::nullopt;
}

WorkbookFileKind requireKindToSaveAs(const QString& path) {
    if (const std::optional<WorkbookFileKind> kind = kindToSaveAs(path))
        return *kind;
    throw rtl::IoError(path, QStringLiteral("книгу можна зберегти лише як .xls (Excel 97-2003) "
                                            "або .xlsx (Excel 2007+), а розширення .%1 означає "
                                            "інший формат; змініть розширення в назві файлу")
                                 .arg(QFileInfo(path).suffix()));
}

QString CellRef::AsString() const {
    return workbook_.cellDisplayText(workbook_.ActiveSheetIndex(), row_, column_);
}

void CellRef::SetAsString(const QString& text) {
    // Checked before the text enters the pool, so a refused position adds no unreferenced text;
    // SetAsText checks again.
    workbook_.ActiveSheet().checkPosition(row_, column_);
    SetAsText(workbook_.data_.strings.add(text));
}

char16_t* CellRef::SetAsStringOfLength(std::size_t length, StringPool::Id& id) {
    workbook_.ActiveSheet().checkPosition(row_, column_);
    char16_t* text = workbook_.data_.strings.append(length, id);
    SetAsText(id);
    return text;
}

void CellRef::SetAsText(StringPool::Id id) {
    Sheet& sheet = workbook_.ActiveSheet();
    sheet.checkPosition(row_, column_);
    const Cell* existing = sheet.findCell(row_, column_);
    // An overwritten cell keeps its style; a new one takes its column's style.
    const std::uint16_t style = existing ? existing->style : sheet.column(column_).style;
    sheet.setCell(row_, Cell::text(static_cast<std::uint16_t>(column_), style, id));
    workbook_.changed();
}

std::optional<QStringView> SheetTable::TextView(int row, int column) const {
    const WorkbookData& data = workbook_.data_;
    // An out-of-range active index reads as an empty cell instead of throwing, unlike ActiveSheet.
    if (data.activeSheet < 0 || data.activeSheet >= workbook_.SheetCount())
        return QStringView();
    const Cell* cell =
        data.sheets[static_cast<std::size_t>(data.activeSheet)].findCell(row, column);
    if (cell == nullptr)
        return QStringView();
    if (cell->kind != CellKind::Text)
        return std::nullopt;
    const std::u16string_view text = data.strings.view(cell->textId());
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// An empty workbook, as ClearAll leaves it, has no active sheet to ask, so it counts as zero rows.
int SheetTable::Rows() const {
    return workbook_.SheetCount() == 0 ? 0 : workbook_.ActiveSheet().rowCount();
}

int SheetTable::Columns() const {
    return workbook_.SheetCount() == 0 ? 0 : workbook_.ActiveSheet().columnCount();
}

// Throws rtl::Error through ActiveSheet when the workbook has no sheet.
int SheetTable::FocusedRow() const {
    return workbook_.ActiveSheet().focusedRow();
}

int SheetTable::FocusedColumn() const {
    return workbook_.ActiveSheet().focusedColumn();
}

void SheetTable::SetFocusedRow(int row) {
    workbook_.ActiveSheet().setFocusedRow(row);
    workbook_.changed();
}

void SheetTable::SetFocusedColumn(int column) {
    workbook_.ActiveSheet().setFocusedColumn(column);
    workbook_.changed();
}

Workbook::Workbook(const rtl::FormatSettings& settings)
    : settings_(settings) {
    // Like a spreadsheet control, a new workbook shows one empty sheet.
    data_.sheets.emplace_back(QStringLiteral("Sheet1"));
}

// Leaves no sheet at all, unlike the constructor, so ActiveSheet throws until a load adds sheets.
void Workbook::ClearAll() {
    data_ = WorkbookData{};
    changed();
}

void Workbook::LoadFromStream(std::span<const std::uint8_t> bytes, const QString& name) {
    // Reading finishes before data_ is assigned; that order is what keeps the old workbook when it
    // throws.
    WorkbookData loaded = readWorkbook(bytes, name);
    data_ = std::move(loaded);
    changed();
}

void Workbook::LoadFromFile(const QString& path) {
    WorkbookData loaded = loadWorkbook(path);
    data_ = std::move(loaded);
    changed();
}

// requireKindToSaveAs throws before either writer runs, so a refused name writes nothing.
void Workbook::SaveToFile(const QString& path) const {
    if (requireKindToSaveAs(path) == WorkbookFileKind::Xlsx)
        saveXlsxFile(data_, path);
    else
        saveXlsFile(data_, path);
}

void Workbook::SetActiveSheetIndex(int index) {
    if (index < 0 || index >= SheetCount())
        throw rtl::Error(QStringLiteral("У книзі немає аркуша з номером %1").arg(index + 1));
    data_.activeSheet = index;
    changed();
}

Sheet& Workbook::ActiveSheet() {
    if (data_.sheets.empty())
        throw rtl::Error(QStringLiteral("Книга не містить жодного аркуша"));
    return data_.sheets[static_cast<std::size_t>(data_.activeSheet)];
}

const Sheet& Workbook::ActiveSheet() const {
    if (data_.sheets.empty())
        throw rtl::Error(QStringLiteral("Книга не містить жодного аркуша"));
    return data_.sheets[static_cast<std::size_t>(data_.activeSheet)];
}

void Workbook::EndUpdate() {
    // A call at level 0 does nothing. Only the outermost call notifies, only after a change, and
    // it clears the flag before calling the listener.
    if (updateLevel_ > 0 && --updateLevel_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        if (listener_)
            listener_();
    }
}

// The sheet index is checked here; row and column are left to findCell, and a missing cell reads
// as empty text.
QString Workbook::cellDisplayText(int sheet, int row, int column) const {
    if (sheet < 0 || sheet >= SheetCount())
        return {};
    const Cell* cell = data_.sheets[static_cast<std::size_t>(sheet)].findCell(row, column);
    return cell ? spreadsheet::cellDisplayText(data_, *cell, settings_) : QString();
}

void Workbook::changed() {
    if (updateLevel_ > 0)
        changedWhileUpdating_ = true;
    else if (listener_)
        listener_();
}

} // namespace spreadsheet
