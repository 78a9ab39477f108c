/*
 * Tests a string grid's file loading and saving, its row and column editing, and its filling from
 * a dataset. Each file test goes through gridFromFile, which writes the bytes to a temporary file,
 * fixes the column count with LoadFromTable and then calls LoadFromFile. allCells flattens the
 * grid row by row, so one list comparison checks every cell and its position. The dataset test
 * reads a numbered sequence of records to check the header row and how many records are kept.
 */
#include "TxtTable/str_grid.h"
#include "db/dataset.h"
#include "rtl/errors.h"
#include "support/number_sequence.h"
#include "table_helpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using txt::TStrGrid;

// Row-major order: for a 2×2 grid the list is (0,0), (1,0), (0,1), (1,1), with Cells taking the
// column first.
QStringList allCells(const TStrGrid& grid) {
    QStringList cells;
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            cells.append(grid.Cells(col, row));
    return cells;
}

// A grid of given columns loaded from the given bytes.
TStrGrid gridFromFile(const QByteArray& bytes, int columns, QChar delimiter = u'\t') {
    // The folder and its file are removed when the function returns; the grid holds the loaded
    // cells by then, so nothing reads the file later.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The column count comes from a header row; loading keeps it.
    TStrGrid grid;
    grid.SetDivChar(delimiter);
    // One unnamed string field per column, so the header row that LoadFromTable builds has the
    // wanted width and only empty names.
    std::vector<db::TStringField> fields(static_cast<std::size_t>(columns));
    std::vector<db::TField*> pointers;
    for (auto& field : fields)
        pointers.push_back(&field);
    // With no dataset and false, only the header row is made; the loaded file replaces it, as the
    // empty-file case shows with zero rows.
    grid.LoadFromTable(nullptr, pointers, columns, false);
    grid.LoadFromFile(path);
    return grid;
}

// Each case gives the file bytes, the column count and delimiter to load with, and every cell
// expected in row-major order.
TEST(StrGridFile, SplitsLinesIntoColumnsAndStopsAtTheFirstEmptyLine) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int columns;
        QChar delimiter;
        QStringList cells;
    };
    const Case cases[] = {
        {"extra values are dropped", "a;b;c;d\r\n", 3, u';', {"a", "b", "c"}},
        {"a trailing delimiter is harmless", "a;b;c;\r\n", 3, u';', {"a", "b", "c"}},
        {"missing cells read empty", "a\tb\r\nc\r\n", 3, u'\t', {"a", "b", "", "c", "", ""}},
        {"an empty line ends the load",
         "1\t2\r\n3\t4\r\n\r\n5\t6\r\n",
         2,
         u'\t',
         {"1", "2", "3", "4"}},
        {"LF alone ends a line, CR anywhere is dropped",
         "a\rb\tc\nd\te",
         2,
         u'\t',
         {"ab", "c", "d", "e"}},
        {"an empty file has no rows", "", 2, u'\t', {}},
        {"code page 1251", "\xCF\xF0\xE0\xE9\xF1\t\xAF\xBF\r\n", 2, u'\t', {"Прайс", "Її"}},
    };
    for (const Case& c : cases) {
        const TStrGrid grid = gridFromFile(c.bytes, c.columns, c.delimiter);
        EXPECT_EQ(allCells(grid), c.cells) << c.name;
        // The row count follows from the cell count: in the missing-cells case six cells over
        // three columns make two rows.
        EXPECT_EQ(grid.RowCount(), c.cells.size() / c.columns) << c.name;
        EXPECT_EQ(grid.ColCount(), c.columns) << c.name;
    }
}

// A 5000-character line keeps only its first 4096 characters, and the rest of it does not spill
// into a row of its own.
TEST(StrGridFile, KeepsTheFirst4096CharactersOfALongLine) {
    const QByteArray line = QByteArray(5000, 'x');
    // The loaded grid has two rows, so "next" starts row 1 and the 904 dropped characters never
    // become a cell.
    const TStrGrid grid = gridFromFile(line + "\r\nnext\r\n", 1);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0).size(), 4096);
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("next"));
}

TEST(StrGridFile, SavesWhatLoadsBack) {
    // Two tab-separated lines in code page 1251; the first ends in an empty third cell and the
    // second has an empty middle cell, so saving must write empty cells and their delimiters back.
    const QByteArray bytes("\xD5\xEB\xB3\xE1\t12,50\t\r\n\xCC\xEE\xEB\xEE\xEA\xEE\t\t3\r\n");
    TStrGrid grid = gridFromFile(bytes, 3);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("Хліб"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.txt"));
    grid.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Saving gives back the loaded bytes exactly: same code page, delimiter and CRLF line ends.
    EXPECT_EQ(file.readAll(), bytes);
    file.close();
    // An empty load gives a three-column grid with no rows, so the reload below is checked against
    // the same width.
    TStrGrid reloaded = gridFromFile(QByteArray(), 3);
    reloaded.LoadFromFile(path);
    EXPECT_EQ(allCells(reloaded), allCells(grid));

    // A grid with no rows writes a zero-byte file, overwriting the one saved above.
    TStrGrid empty;
    empty.SaveToFile(path);
    EXPECT_EQ(QFile(path).size(), 0);
}

// A failed load throws rtl::IoError and leaves the cells loaded earlier in place.
TEST(StrGridFile, AMissingFileRaisesAnIoErrorAndKeepsTheGrid) {
    TStrGrid grid = gridFromFile("a\tb\r\n", 2);
    EXPECT_THROW(grid.LoadFromFile(QStringLiteral("/nonexistent/grid.txt")), rtl::IoError);
    EXPECT_EQ(allCells(grid), (QStringList{"a", "b"}));
}

TEST(StrGrid, InsertsAndDeletesWholeRowsWithTheirObjects) {
    TStrGrid grid = gridFromFile("a\tb\tc\r\nd\te\tf\r\n", 3);
    // The object 42 goes with row 1, the "d e f" row, and must follow that row as others are
    // inserted and deleted.
    grid.SetRowObjects(1, 42);
    // Inserts at row 0 a row whose first cell is "t", whose other cells are empty and whose object
    // is 7, pushing the loaded rows down by one.
    grid.InsertRow(0, QStringLiteral("t"), 7);
    EXPECT_EQ(allCells(grid), (QStringList{"t", "", "", "a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.RowObjects(0), 7);
    // The row with object 42 has moved from 1 to 2; an object no row holds gives -1.
    EXPECT_EQ(grid.IndexOfObject(42), 2);
    EXPECT_EQ(grid.IndexOfObject(99), -1);

    // Deleting the "a b c" row moves "d e f" and its object 42 up to row 1.
    grid.DeleteRow(1);
    EXPECT_EQ(allCells(grid), (QStringList{"t", "", "", "d", "e", "f"}));
    EXPECT_EQ(grid.IndexOfObject(42), 1);
    // Only rows 0 and 1 remain, so reading row 2 throws rtl::Error.
    EXPECT_THROW(grid.Cells(0, 2), rtl::Error);

    // Deleting from a grid with no rows and no columns does nothing and throws nothing.
    TStrGrid noColumns;
    noColumns.DeleteRow(0);
    EXPECT_EQ(noColumns.RowCount(), 0);
}

// Cols and rows return a reference to one shared list, so a later call overwrites what an earlier
// reference shows.
TEST(StrGrid, RowsAndColsShareOneScratchList) {
    TStrGrid grid = gridFromFile("a\tb\r\nc\td\r\n", 2);
    const QStringList& column = grid.Cols(1);
    EXPECT_EQ(column, (QStringList{"b", "d"}));
    // Reading row 0 refills the list that column still refers to, so column now holds "a", "b".
    grid.rows(0);
    EXPECT_EQ(column, (QStringList{"a", "b"}));
    grid.SetCols(0, {"x", "y"});
    grid.SetRows(1, {"p", "q"});
    EXPECT_EQ(allCells(grid), (QStringList{"x", "b", "p", "q"}));
    // A list shorter than the grid's column or row count is refused with rtl::Error rather than
    // written in part.
    EXPECT_THROW(grid.SetRows(0, {"too few"}), rtl::Error);
    EXPECT_THROW(grid.SetCols(0, {"too few"}), rtl::Error);
}

// A dataset of 75010 numbered records fills the grid through two fields, one of which the dataset
// lacks.
TEST(StrGridFromTable, KeepsTheHeaderAndAtMostTheLast75000Records) {
    test_support::NumberSequence numbers(75010);
    numbers.Open();
    db::TStringField n;
    n.SetFieldName(QStringLiteral("N"));
    db::TStringField missing;
    missing.SetFieldName(QStringLiteral("MISSING"));
    std::vector<db::TField*> fields{&n, &missing};

    TStrGrid grid;
    // With false, only the header row of field names is made, one per given field, and no record
    // is read.
    grid.LoadFromTable(&numbers, fields, 2, false);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(allCells(grid), (QStringList{"N", "MISSING"}));

    // With true, a header row plus at most 75000 records: of 75010, the first 10 are dropped, so
    // row 1 holds 11 and row 75000 holds 75010.
    grid.LoadFromTable(&numbers, fields, 2, true);
    ASSERT_EQ(grid.RowCount(), 75001);
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("11"));
    // The field the dataset lacks reads as an empty cell on each record row.
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_EQ(grid.Cells(0, 75000), QStringLiteral("75010"));
    // Filling reads through to the end of the dataset and leaves its cursor there.
    EXPECT_TRUE(numbers.Eof());
}

} // namespace
