#pragma once

// TStrGrid: a rectangular grid of text cells kept as one flat list, row after row, with an object
// on the first cell of each row (the row's object) and on the cells of row 0 (the columns'
// objects). It reads and writes a delimited text file and fills itself from a dataset.
//
// Cells hold 8-bit code page 1251 text, the form every text table value takes in its record
// buffers and files; the text accessors convert.

#include <QChar>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace txt {

class TTextTable;

// An object kept with a list item: the text table keeps its row ids (32-bit, like its bookmarks)
// in them. 0 is no object.
using TObject = std::int32_t;

// The longest line the text file reader keeps; the rest of a longer line is skipped.
inline constexpr int kGridLineLength = 4096;
// A grid filled from a dataset keeps at most its last this many records.
inline constexpr int kMaxTableRecords = 75000;

class TStrGrid {
public:
    TStrGrid() = default;
    virtual ~TStrGrid() = default;

    int RowCount() const { return FRow; }
    int ColCount() const { return FCol; }
    QChar DivChar() const { return FDChar; }
    void SetDivChar(QChar value) { FDChar = value; }

    // Indexes outside the list raise the list's index error.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& value);
    // The scratch list, refilled by each read of rows or Cols.
    const QStringList& rows(int row);
    void SetRows(int row, const QStringList& value);
    const QStringList& Cols(int col);
    void SetCols(int col, const QStringList& value);
    TObject RowObjects(int row) const { return objectAt(itemIndex(0, row)); }
    void SetRowObjects(int row, TObject object) { setObjectAt(itemIndex(0, row), object); }
    TObject ColObjects(int col) const { return objectAt(col); }
    void SetColObjects(int col, TObject object) { setObjectAt(col, object); }

    // FCol items before row index's first item: the first holds text with object, the rest empty.
    void InsertRow(int index, const QString& text, TObject object);
    // Nothing when the grid has no columns.
    void DeleteRow(int index);
    // The row of the first item carrying the object; -1 when none does.
    int IndexOfObject(TObject object) const;

    // The delimited text file: one line per row, cells separated by DivChar, code page 1251,
    // CR LF. Loading needs ColCount set; it stops at the first empty line.
    virtual void LoadFromFile(const QString& fileName);
    virtual void SaveToFile(const QString& fileName) const;
    // A header row of the fields' names and, with autoOpen, the last kMaxTableRecords records of
    // the table. Names the table lacks give empty cells.
    virtual void LoadFromTable(db::TDataSet* table, std::span<db::TField* const> fields,
                               int fieldCount, bool autoOpen);

    // Room for that many rows (of ColCount cells) and that much text.
    void Reserve(int rows, std::size_t textBytes);

    // The list beneath: items and their count.
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear();
    // A cell's bytes, valid until the grid next changes.
    std::string_view CellBytes(int col, int row) const { return itemAt(itemIndex(col, row)); }
    void SetCellBytes(int col, int row, std::string_view bytes) {
        setItemText(checked(itemIndex(col, row)), bytes);
    }
    // Every cell's bytes, row by row and in each row column by column.
    template <class Visit>
    void ForEachCell(Visit visit) const {
        const std::size_t cells = std::min(FItems.size(), itemIndex(0, FRow));
        for (std::size_t i = 0; i < cells; ++i)
            visit(std::string_view(FText.data() + FItems[i].offset, FItems[i].length));
    }

private:
    friend class TTextTable;

    // Each item's text lies in one block of text shared by all items; a changed text that does
    // not fit its old place goes to the end, and the block is compacted when half of it is
    // left over. So a table of 75,000 rows is a few large blocks, not a million small ones.
    struct Item {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        TObject object = 0;
    };

    std::size_t itemIndex(int col, int row) const {
        return static_cast<std::size_t>(static_cast<std::int64_t>(row) * FCol + col);
    }
    std::size_t checked(std::size_t index) const;
    std::size_t checked(int index) const;
    std::string_view itemAt(std::size_t index) const {
        const Item& item = FItems[checked(index)];
        return {FText.data() + item.offset, item.length};
    }
    TObject objectAt(std::size_t index) const { return FItems[checked(index)].object; }
    TObject objectAt(int index) const { return FItems[checked(index)].object; }
    void setObjectAt(std::size_t index, TObject object);
    void setObjectAt(int index, TObject object) { setObjectAt(checked(index), object); }
    void setItemText(std::size_t index, std::string_view text);
    // Appends a row of cells (fewer than ColCount: the rest empty) without an object.
    void appendRow(std::span<const std::string_view> cells);
    void appendItem(std::string_view text, TObject object = 0);
    // Appends the cells of a grid's text (see grid_text.h), cellCount of them, whole rows, without
    // objects. The text is stored as it stands; the cells point into it.
    void appendGridText(std::string_view text, std::size_t cellCount);
    // Text stored at the end of the block.
    Item storeText(std::string_view text, TObject object);
    void compactIfWasteful();

    int FRow = 0;
    int FCol = 0;
    QChar FDChar = u'\t';
    QStringList fcolrow;

    std::vector<Item> FItems;
    std::string FText;
    std::size_t FUnusedText = 0;
    // Row of each object, rebuilt on demand after rows move.
    mutable std::unordered_map<TObject, int> FObjectRows;
    mutable bool FObjectRowsValid = false;
};

} // namespace txt
