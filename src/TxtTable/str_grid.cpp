/*
 * Keeps a grid of code page 1251 cells as offset-and-length items into one shared text block. The
 * block is filled from a delimited file, a grid-text block or a dataset, and is written back to a
 * delimited file. A text no longer than its cell overwrites it in place; a longer one is appended,
 * and the bytes left behind count as unused until compactIfWasteful rebuilds the block. Items may
 * carry objects: appending keeps the object-to-row map current, while inserts, deletes and object
 * changes mark it stale for IndexOfObject to rebuild.
 */
#include "TxtTable/str_grid.h"

#include "TxtTable/cell_bytes.h"
#include "TxtTable/grid_text.h"
#include "db/dataset.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace txt {

namespace {

[[noreturn]] void listIndexError(qint64 index) {
    throw rtl::Error(QStringLiteral("Індекс списку поза межами (%1)").arg(index));
}

} // namespace

std::size_t TStrGrid::checked(std::size_t index) const {
    if (index >= FItems.size())
        listIndexError(static_cast<qint64>(index));
    return index;
}

// Negative indexes are refused here, before the conversion to size_t.
std::size_t TStrGrid::checked(int index) const {
    if (index < 0)
        listIndexError(index);
    return checked(static_cast<std::size_t>(index));
}

// FCol and FRow are left as they are, so the loaders reset them themselves. An empty grid has no
// objects, so the emptied map counts as valid.
void TStrGrid::Clear() {
    FItems.clear();
    FText.clear();
    FUnusedText = 0;
    FObjectRows.clear();
    FObjectRowsValid = true;
}

void TStrGrid::Reserve(int rows, std::size_t textBytes) {
    if (rows > 0 && FCol > 0)
        FItems.reserve(FItems.size() +
                       static_cast<std::size_t>(rows) * static_cast<std::size_t>(FCol));
    FText.reserve(FText.size() + textBytes);
}

// An empty text takes no bytes and points at offset 0. Offsets and lengths are 32-bit, so a text
// that would carry the block past 4 GiB − 1 bytes is refused before anything is appended.
TStrGrid::Item TStrGrid::storeText(std::string_view text, TObject object) {
    if (text.empty())
        return Item{0, 0, object};
    if (FText.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw rtl::Error(QStringLiteral("Таблиця не вміщує стільки тексту"));
    Item item{static_cast<std::uint32_t>(FText.size()), static_cast<std::uint32_t>(text.size()),
              object};
    FText.append(text);
    return item;
}

// The new item's row is its index divided by FCol, so item 6 with FCol 3 is row 2. try_emplace
// keeps the first row already recorded for an object.
void TStrGrid::appendItem(std::string_view text, TObject object) {
    FItems.push_back(storeText(text, object));
    if (object != 0 && FObjectRowsValid && FCol > 0)
        FObjectRows.try_emplace(
            object, static_cast<int>((FItems.size() - 1) / static_cast<std::size_t>(FCol)));
}

// Adds whole rows parsed from one grid-text block, which is appended as it is; zero cells adds
// nothing. For FCol 2, "A\r\nB\r\n" with count 2 gives items at base and base+3, each one byte
// long, adds 4 unused bytes and one row.
void TStrGrid::appendGridText(std::string_view text, std::size_t cellCount) {
    if (cellCount == 0)
        return;
    const std::size_t base = FText.size();
    if (base + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw rtl::Error(QStringLiteral("Таблиця не вміщує стільки тексту"));
    if (FCol <= 0 || cellCount % static_cast<std::size_t>(FCol) != 0)
        throw rtl::Error(
            QStringLiteral("%1 клітинок не складають цілих рядків по %2").arg(cellCount).arg(FCol));
    FText.append(text);
    const std::size_t first = FItems.size();
    FItems.resize(first + cellCount);
    std::size_t next = first;
    std::size_t used = 0;
    forEachGridCell(text, [&](std::size_t offset, std::size_t length) {
        // A text with more cells than cellCount writes no further items, but next still counts
        // them, so the check below refuses it.
        if (next < FItems.size())
            FItems[next] = Item{static_cast<std::uint32_t>(base + offset),
                                static_cast<std::uint32_t>(length), 0};
        ++next;
        used += length;
    });
    // A mismatch drops both the new items and the appended text, leaving the grid as it was.
    if (next != FItems.size()) {
        FItems.resize(first);
        FText.resize(base);
        throw rtl::Error(QStringLiteral("Текст таблиці має %1 клітинок, а не %2")
                             .arg(next - first)
                             .arg(cellCount));
    }
    // The line ends between the cells stay in the block as text no cell uses.
    FUnusedText += text.size() - used;
    FRow += static_cast<int>(cellCount / static_cast<std::size_t>(FCol));
}

// Setting "ABCDE" to "AB" writes in place, leaves length 2 and adds 3 unused bytes. A longer text
// goes to the end of the block with the cell's object kept, and all of the old bytes count as
// unused.
void TStrGrid::setItemText(std::size_t index, std::string_view text) {
    Item& item = FItems[index];
    if (text.size() <= item.length) {
        // In place; memmove, as the text may be this very cell's.
        std::memmove(FText.data() + item.offset, text.data(), text.size());
        FUnusedText += item.length - text.size();
        item.length = static_cast<std::uint32_t>(text.size());
        return;
    }
    // The text may lie in the block, which appending can move.
    const std::string copy(text);
    FUnusedText += item.length;
    const Item stored = storeText(copy, item.object);
    item.offset = stored.offset;
    item.length = stored.length;
    compactIfWasteful();
}

// Runs only once the unused bytes reach 1 MiB and half the block, so 2 MiB unused of 3 MiB
// compacts and 1.5 MiB of 4 MiB does not. It copies the used bytes in item order, which also drops
// the line ends a grid-text block left.
void TStrGrid::compactIfWasteful() {
    if (FUnusedText < (1u << 20) || FUnusedText * 2 < FText.size())
        return;
    std::string compacted;
    compacted.reserve(FText.size() - FUnusedText);
    for (Item& item : FItems) {
        const auto offset = static_cast<std::uint32_t>(compacted.size());
        compacted.append(FText, item.offset, item.length);
        item.offset = offset;
    }
    FText = std::move(compacted);
    FUnusedText = 0;
}

void TStrGrid::setObjectAt(std::size_t index, TObject object) {
    FItems[index].object = object;
    FObjectRowsValid = false;
}

QString TStrGrid::Cells(int col, int row) const {
    return cellText(itemAt(itemIndex(col, row)));
}

void TStrGrid::SetCells(int col, int row, const QString& value) {
    setItemText(checked(itemIndex(col, row)), cellBytes(value));
}

// The list is the grid's single fcolrow, so the next rows or Cols call overwrites what this
// reference shows.
const QStringList& TStrGrid::rows(int row) {
    fcolrow.clear();
    for (int col = 0; col < FCol; ++col)
        fcolrow.append(Cells(col, row));
    return fcolrow;
}

// A list shorter than FCol is refused with its size as the index; extra entries are ignored.
void TStrGrid::SetRows(int row, const QStringList& value) {
    if (value.size() < FCol)
        listIndexError(value.size());
    for (int col = 0; col < FCol; ++col)
        SetCells(col, row, value.at(col));
}

const QStringList& TStrGrid::Cols(int col) {
    fcolrow.clear();
    for (int row = 0; row < FRow; ++row)
        fcolrow.append(Cells(col, row));
    return fcolrow;
}

void TStrGrid::SetCols(int col, const QStringList& value) {
    if (value.size() < FRow)
        listIndexError(value.size());
    for (int row = 0; row < FRow; ++row)
        SetCells(col, row, value.at(row));
}

// The new row's first cell gets the text and object, and its other cells stay empty. At the end of
// the items the row is appended cell by cell, which keeps the map valid. Elsewhere max(FCol, 1)
// empty items are inserted and the map turns stale.
void TStrGrid::InsertRow(int index, const QString& text, TObject object) {
    const std::size_t at = itemIndex(0, index);
    if (index < 0 || at > FItems.size())
        listIndexError(index);
    if (at == FItems.size() && FCol > 0) {
        // Appending keeps the object index valid.
        appendItem(cellBytes(text), object);
        for (int col = 1; col < FCol; ++col)
            appendItem({});
    } else {
        const auto count = static_cast<std::size_t>(std::max(FCol, 1));
        FItems.insert(FItems.begin() + static_cast<long>(at), count, Item{});
        FItems[at] = storeText(cellBytes(text), object);
        FObjectRowsValid = false;
    }
    ++FRow;
}

// Checking both the first and the last cell allows only an existing row. The bytes of the deleted
// cells count as unused.
void TStrGrid::DeleteRow(int index) {
    if (FCol <= 0)
        return;
    const std::size_t first = checked(itemIndex(0, index));
    const std::size_t last = checked(itemIndex(FCol - 1, index)) + 1;
    for (std::size_t i = first; i < last; ++i)
        FUnusedText += FItems[i].length;
    FItems.erase(FItems.begin() + static_cast<long>(first),
                 FItems.begin() + static_cast<long>(last));
    FObjectRowsValid = false;
    compactIfWasteful();
    --FRow;
}

// The rebuild scans items in order, so an object held by several cells maps to its lowest row; an
// unknown object gives -1.
int TStrGrid::IndexOfObject(TObject object) const {
    if (!FObjectRowsValid) {
        FObjectRows.clear();
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].object != 0)
                FObjectRows.try_emplace(
                    FItems[i].object,
                    FCol > 0 ? static_cast<int>(i / static_cast<std::size_t>(FCol)) : 0);
        FObjectRowsValid = true;
    }
    const auto found = FObjectRows.find(object);
    return found == FObjectRows.end() ? -1 : found->second;
}

// Missing cells are stored empty, and cells beyond FCol are ignored.
void TStrGrid::appendRow(std::span<const std::string_view> cells) {
    for (int col = 0; col < FCol; ++col)
        appendItem(static_cast<std::size_t>(col) < cells.size()
                       ? cells[static_cast<std::size_t>(col)]
                       : std::string_view());
    ++FRow;
}

// The file is opened before the grid is cleared, so a failed open leaves the grid unchanged. FCol
// is kept and sets how many cells each line yields.
void TStrGrid::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::IoError(fileName, file.errorString());
    Clear();
    FRow = 0;

    const QByteArray delimiterBytes = rtl::toCp1251(QString(FDChar));
    // A delimiter the code page cannot hold never occurs in the file.
    const bool canSplit = !(delimiterBytes == "?" && FDChar != u'?');
    const char delimiter = delimiterBytes.isEmpty() ? '\t' : delimiterBytes.front();

    std::string line;
    line.reserve(kGridLineLength);
    std::vector<std::string_view> cells;
    // With FCol 2, "A\tB\tC" gives "A" and "B" and drops "C"; a shorter line leaves its remaining
    // cells empty. Without canSplit the whole line is the first cell.
    const auto finishLine = [&]() {
        cells.clear();
        std::string_view rest(line);
        for (int col = 0; col < FCol && !rest.empty(); ++col) {
            const std::size_t end = canSplit ? rest.find(delimiter) : std::string_view::npos;
            cells.push_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        appendRow(cells);
        line.clear();
    };

    std::array<char, 65536> block{};
    for (;;) {
        const qint64 got = file.read(block.data(), static_cast<qint64>(block.size()));
        if (got < 0)
            throw rtl::IoError(fileName, file.errorString());
        if (got == 0)
            break;
        // CR bytes are dropped wherever they occur, and a line is cut at kGridLineLength bytes. An
        // empty line, or one holding only CR bytes, ends loading, and the rest of the file is not
        // read.
        for (qint64 i = 0; i < got; ++i) {
            const char c = block[static_cast<std::size_t>(i)];
            if (c == '\n') {
                if (line.empty())
                    return;
                finishLine();
            } else if (c != '\r') {
                if (line.size() < static_cast<std::size_t>(kGridLineLength))
                    line.push_back(c);
            }
        }
    }
    // A last line without a line end is still added.
    if (!line.empty())
        finishLine();
}

// Each row's cells are joined with the delimiter as cellBytes converts it, and every row, the last
// included, ends with CR LF.
void TStrGrid::SaveToFile(const QString& fileName) const {
    const std::string delimiter = cellBytes(QString(FDChar));
    std::string text;
    for (int row = 0; row < FRow; ++row) {
        for (int col = 0; col < FCol; ++col) {
            if (col > 0)
                text += delimiter;
            text += itemAt(itemIndex(col, row));
        }
        text += "\r\n";
    }
    rtl::writeFileAtomically(
        fileName, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                text.size()));
}

// The first row holds the field names, so FRow counts it along with the records. Without autoOpen
// or a table, that header row is the whole grid. FCol becomes the number of names.
void TStrGrid::LoadFromTable(db::TDataSet* table, std::span<db::TField* const> fields,
                             int fieldCount, bool autoOpen) {
    FCol = 0;
    FRow = 0;
    Clear();
    const auto count = std::min(static_cast<std::size_t>(std::max(fieldCount, 0)), fields.size());
    for (std::size_t i = 0; i < count; ++i)
        appendItem(cellBytes(fields[i]->FieldName()));
    FCol = static_cast<int>(FItems.size());
    if (!autoOpen || table == nullptr) {
        FRow = 1;
        return;
    }
    table->First();
    table->DisableControls();
    // Controls are enabled again on any exit, including one where a field read throws.
    struct EnableOnExit {
        db::TDataSet& table;
        ~EnableOnExit() { table.EnableControls(); }
    } enableOnExit{*table};

    // Fields are looked up by name, and one the table lacks gives empty cells.
    std::vector<db::TField*> sources;
    for (std::size_t i = 0; i < count; ++i)
        sources.push_back(table->FindField(fields[i]->FieldName()));
    // Only the last kMaxTableRecords records are kept, so a table 200 records over that limit
    // skips its first 200.
    int skip = table->RecordCount() - kMaxTableRecords;
    int appended = 0;
    while (!table->Eof()) {
        if (skip > 0) {
            --skip;
        } else {
            for (db::TField* source : sources)
                appendItem(source != nullptr ? cellBytes(source->AsString()) : std::string_view());
            ++appended;
        }
        table->Next();
    }
    FRow = appended + 1;
}

} // namespace txt
