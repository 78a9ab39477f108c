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

// An object kept with a list item: the text table keeps row ids in them. 0 is no object.
using TObject = std::intptr_t;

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

    // The list beneath: items and their count.
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear();
    std::string_view CellBytes(int col, int row) const { return itemAt(itemIndex(col, row)); }
    void SetCellBytes(int col, int row, std::string_view bytes) {
        FItems[checked(itemIndex(col, row))].assign(bytes);
    }

private:
    friend class TTextTable;

    std::size_t itemIndex(int col, int row) const {
        return static_cast<std::size_t>(static_cast<std::int64_t>(row) * FCol + col);
    }
    std::size_t checked(std::size_t index) const;
    std::size_t checked(int index) const;
    const std::string& itemAt(std::size_t index) const { return FItems[checked(index)]; }
    TObject objectAt(std::size_t index) const { return FObjects[checked(index)]; }
    TObject objectAt(int index) const { return FObjects[checked(index)]; }
    void setObjectAt(std::size_t index, TObject object);
    void setObjectAt(int index, TObject object) { setObjectAt(checked(index), object); }
    // Appends a row of cells (fewer than ColCount: the rest empty) without an object.
    void appendRow(std::span<const std::string_view> cells);
    void appendItem(std::string text, TObject object = 0);

    int FRow = 0;
    int FCol = 0;
    QChar FDChar = u'\t';
    QStringList fcolrow;

    std::vector<std::string> FItems;
    std::vector<TObject> FObjects;
    // Row of each object, rebuilt on demand after rows move.
    mutable std::unordered_map<TObject, int> FObjectRows;
    mutable bool FObjectRowsValid = false;
};

} // namespace txt
