#pragma once

// The in-memory workbook behind the window's spreadsheet page, with the operations the program
// uses on it: load workbooks (.xls, .xlsx, .ods), save Excel 97-2003 or Excel 2007+ files,
// choose the active sheet, read and write cell texts, and point the user to a cell.

#include "rtl/format_settings.h"
#include "spreadsheet/workbook_data.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace spreadsheet {

class Workbook;

enum class WorkbookFileKind { Xls, Xlsx };
// The kind a workbook is saved in under that name, as its extension says in any letter case:
// ".xlsx" Excel 2007+; ".xls", no extension, or a target that is a device or pipe (/dev/stdout)
// Excel 97-2003. Nothing for a name of any other kind (.ods, .csv, .xlsm): bytes of ours under
// it would belie the name.
std::optional<WorkbookFileKind> kindToSaveAs(const QString& path);
// The same, raising rtl::IoError naming the file for a name of another kind.
WorkbookFileKind requireKindToSaveAs(const QString& path);

// A cell position of the active sheet; it stores nothing until text is written to it.
class CellRef {
public:
    CellRef(Workbook& workbook, int row, int column)
        : workbook_(workbook)
        , row_(row)
        , column_(column) {}
    // The cell's value as text; a cell that does not exist reads as empty text.
    QString AsString() const;
    // Stores the text as a text cell, never parsed as a number or date.
    void SetAsString(const QString& text);
    // Stores a text cell of length characters that the caller writes at the returned place
    // (nothing to write for an empty text), and gives the text's id in id; SetAsText(id) stores
    // the same text in another cell without a copy.
    char16_t* SetAsStringOfLength(std::size_t length, StringPool::Id& id);
    void SetAsText(StringPool::Id id);

private:
    Workbook& workbook_;
    int row_;
    int column_;
};

// The active sheet seen as a table of cells.
class SheetTable {
public:
    explicit SheetTable(Workbook& workbook)
        : workbook_(workbook) {}
    int Rows() const;
    int Columns() const;
    CellRef CreateCell(int row, int column) { return CellRef(workbook_, row, column); }
    // The text of a text cell where the workbook keeps it (valid until the workbook changes),
    // empty for a cell that does not exist, nothing for a cell of another kind: a reader of a
    // million cells needs no copy of each.
    std::optional<QStringView> TextView(int row, int column) const;
    int FocusedRow() const;
    int FocusedColumn() const;
    void SetFocusedRow(int row);
    void SetFocusedColumn(int column);

private:
    Workbook& workbook_;
};

class Workbook {
public:
    // Starts with one empty sheet.
    explicit Workbook(const rtl::FormatSettings& settings);

    // Removes every sheet and cell.
    void ClearAll();
    // Replace the workbook by the one in the bytes or file: .xls, .xlsx or .ods, told by the
    // content whatever the name. On failure the workbook loaded before stays as it was. The name
    // appears in error messages.
    void LoadFromStream(std::span<const std::uint8_t> bytes,
                        const QString& name = QStringLiteral("потік"));
    void LoadFromFile(const QString& path);
    // Writes the workbook in the kind its name says (kindToSaveAs), atomically; an existing file
    // survives a failure, and a name of another kind is refused before anything is written.
    void SaveToFile(const QString& path) const;

    int SheetCount() const { return static_cast<int>(data_.sheets.size()); }
    int ActiveSheetIndex() const { return data_.activeSheet; }
    void SetActiveSheetIndex(int index);
    Sheet& ActiveSheet();
    const Sheet& ActiveSheet() const;
    SheetTable ActiveSheetAsTable() { return SheetTable(*this); }

    // The described control's hint, which the program uses to hold the current workbook name:
    // the name a save proposes and Ctrl+S may write to.
    QString Hint;

    // A run of cell writes between these notifies the listener once, at the end (beginUpdate
    // below pairs them on every path).
    void BeginUpdate() { ++updateLevel_; }
    void EndUpdate();
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

    const WorkbookData& data() const { return data_; }
    WorkbookData& data() { return data_; }
    const rtl::FormatSettings& formatSettings() const { return settings_; }
    QString cellDisplayText(int sheet, int row, int column) const;

private:
    friend class CellRef;
    friend class SheetTable;
    void changed();

    rtl::FormatSettings settings_;
    WorkbookData data_;
    int updateLevel_ = 0;
    bool changedWhileUpdating_ = false;
    std::function<void()> listener_;
};

struct EndUpdateOf {
    void operator()(Workbook* workbook) const { workbook->EndUpdate(); }
};
using WorkbookUpdate = std::unique_ptr<Workbook, EndUpdateOf>;

// BeginUpdate now, EndUpdate when the result goes, however the writes end.
[[nodiscard]] inline WorkbookUpdate beginUpdate(Workbook& workbook) {
    workbook.BeginUpdate();
    return WorkbookUpdate(&workbook);
}

} // namespace spreadsheet
