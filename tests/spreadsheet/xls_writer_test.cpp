// Files our writer makes: read back by our reader and by FreeXL, an independent reader.

#include "rtl/errors.h"
#include "spreadsheet/biff_input.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xls_file.h"
#include "support/fixture_path.h"
#include "support/freexl_reader.h"
#include "support/titled_workbook.h"
#include "support/zip_parts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using test_support::readWithFreexl;
using test_support::titledWorkbook;

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// Reads every sheet as a grid of texts, sheet by sheet and row by row, bounded by Rows and
// Columns. Reading through CreateCell adds no cells, so the grid is not changed by reading it. It
// leaves the last sheet active.
std::vector<std::vector<std::vector<QString>>> allTexts(spreadsheet::Workbook& workbook) {
    std::vector<std::vector<std::vector<QString>>> sheets;
    for (int s = 0; s < workbook.SheetCount(); ++s) {
        workbook.SetActiveSheetIndex(s);
        auto table = workbook.ActiveSheetAsTable();
        auto& rows = sheets.emplace_back();
        for (int r = 0; r < table.Rows(); ++r) {
            auto& row = rows.emplace_back();
            for (int c = 0; c < table.Columns(); ++c)
                row.push_back(table.CreateCell(r, c).AsString());
        }
    }
    return sheets;
}

// Uses EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. A
// file that fails to open yields empty bytes, and the comparison that follows then fails too.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(XlsWriter, ExcelWorkbooksRoundTripCellForCell) {
    // Numbers, booleans, errors, dates in both date systems, hidden sheets and Cyrillic names.
    QTemporaryDir dir;
    const QDir fixtures(test_support::fixture("excel-written"));
    const QStringList names = fixtures.entryList({QStringLiteral("*.xls")});
    // The count guards against an empty or moved fixtures folder; on a mismatch the folder path is
    // printed.
    ASSERT_EQ(names.size(), 7) << fixtures.path().toStdString();
    for (const QString& name : names) {
        spreadsheet::Workbook original(comma);
        // Each fixture is loaded, saved by our writer under the same name in a temporary folder,
        // and loaded again. Every cell text of every sheet and each sheet caption must then match
        // the first load.
        original.LoadFromFile(fixtures.filePath(name));
        const QString copy = dir.filePath(name);
        original.SaveToFile(copy);
        spreadsheet::Workbook reread(comma);
        reread.LoadFromFile(copy);
        EXPECT_EQ(allTexts(reread), allTexts(original)) << name.toStdString();
        // Captions are compared by sheet position.
        for (std::size_t s = 0; s < original.data().sheets.size(); ++s)
            EXPECT_EQ(reread.data().sheets[s].Caption(), original.data().sheets[s].Caption());
    }
}

// Builds a text from 32 consecutive letters starting at 'А', repeated: index 0 gives 'А', index 31
// the 32nd letter, index 32 wraps back to 'А'.
QString cyrillicText(int length) {
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(u'А' + i % 32);
    return text;
}

TEST(XlsWriter, LongCyrillicTextCrossesContinueRecordsWithinTheRecordLimit) {
    // 10,000 UTF-16 characters take the SST record and two CONTINUE records. FreeXL cannot read
    // a string spread over more than two records (LibreOffice and gnumeric can), so it checks
    // the 6,000-character one.
    const QString longText = cyrillicText(10'000);
    const QString shorterText = cyrillicText(6'000);
    spreadsheet::Workbook workbook = titledWorkbook(comma);
    auto table = workbook.ActiveSheetAsTable();
    // The long text sits beside a short Cyrillic text and an ASCII one, so strings on either side
    // of the split must also come back intact.
    table.CreateCell(1, 13).SetAsString(longText);
    table.CreateCell(2, 13).SetAsString(QStringLiteral("Хліб житній ї є ґ"));
    table.CreateCell(3, 0).SetAsString(QStringLiteral("plain ascii"));
    QTemporaryDir dir;
    // A second workbook carries the 6,000-character text, for the FreeXL check below.
    spreadsheet::Workbook shorter = titledWorkbook(comma);
    shorter.ActiveSheetAsTable().CreateCell(1, 13).SetAsString(shorterText);
    shorter.ActiveSheetAsTable().CreateCell(2, 13).SetAsString(QStringLiteral("Хліб житній ї є ґ"));
    const QString shorterPath = dir.filePath(QStringLiteral("shorter.xls"));
    shorter.SaveToFile(shorterPath);
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    workbook.SaveToFile(path);

    const QByteArray bytes = fileBytes(path);
    // The saved file is opened as a compound file so the test can walk the records of its workbook
    // stream directly.
    const auto content = spreadsheet::readCompoundFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size())),
        path);
    ASSERT_TRUE(content.workbook);
    spreadsheet::biff::RecordReader reader(*content.workbook, 0);
    spreadsheet::biff::Record record;
    int continues = 0;
    while (reader.next(record)) {
        // The record and each of its continuation parts must stay within 8,224 bytes of data, the
        // BIFF8 record limit.
        EXPECT_LE(record.data.size(), 8224u);
        for (const auto& part : record.continuations)
            EXPECT_LE(part.size(), 8224u);
        // 0x00FC is the SST record. The number of its continuation parts is kept for the check
        // that follows the loop.
        if (record.id == 0x00FC)
            continues = static_cast<int>(record.continuations.size());
    }
    EXPECT_GE(continues, 2);

    spreadsheet::Workbook reread(comma);
    reread.LoadFromFile(path);
    auto rereadTable = reread.ActiveSheetAsTable();
    // Our reader must join the parts back into the full 10,000-character text.
    EXPECT_EQ(rereadTable.CreateCell(1, 13).AsString(), longText);
    EXPECT_EQ(rereadTable.CreateCell(2, 13).AsString(), u"Хліб житній ї є ґ");
    EXPECT_EQ(rereadTable.CreateCell(3, 0).AsString(), u"plain ascii");

    const auto sheets = readWithFreexl(shorterPath);
    // FreeXL must see all three sheets. The first sheet has the title row at index 0 plus rows 1
    // and 2, and is 14 columns wide.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, u"Перший");
    EXPECT_EQ(sheets[1].name, u"Другий");
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    ASSERT_EQ(sheets[0].rows[0].size(), 14u);
    EXPECT_EQ(sheets[0].rows[0][3], u"Назва D");
    EXPECT_EQ(sheets[0].rows[1][13], shorterText);
    EXPECT_EQ(sheets[0].rows[2][13], u"Хліб житній ї є ґ");
}

TEST(XlsWriter, AFullSheetOf65536RowsReadsBackExactly) {
    spreadsheet::Workbook workbook = titledWorkbook(comma);
    auto table = workbook.ActiveSheetAsTable();
    // Rows 1 through 65,535, with the title row at 0, fill all 65,536 rows an .xls sheet holds.
    for (int row = 1; row < 65'536; ++row) {
        table.CreateCell(row, 0).SetAsString(QString::number(row % 100));
        table.CreateCell(row, 13).SetAsString(QStringLiteral("Товар №%1").arg(row));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.xls"));
    workbook.SaveToFile(path);

    const auto sheets = readWithFreexl(path);
    ASSERT_EQ(sheets.size(), 3u);
    ASSERT_EQ(sheets[0].rows.size(), 65'536u);
    // Samples every 997th row, about 66 rows, besides the last row checked after the loop.
    for (std::size_t row = 1; row < 65'536; row += 997) {
        EXPECT_EQ(sheets[0].rows[row][0], QString::number(row % 100));
        EXPECT_EQ(sheets[0].rows[row][13], QStringLiteral("Товар №%1").arg(row));
    }
    EXPECT_EQ(sheets[0].rows[65'535][13], u"Товар №65535");

    spreadsheet::Workbook reread(comma);
    reread.LoadFromFile(path);
    // Our own reader must also see every row, and a row in the middle must hold its text.
    EXPECT_EQ(reread.ActiveSheetAsTable().Rows(), 65'536);
    EXPECT_EQ(reread.ActiveSheetAsTable().CreateCell(40'000, 13).AsString(), u"Товар №40000");
}

TEST(XlsWriter, SheetsBeyondTheFormatAreRefusedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.xls"));
    {
        // The target holds known bytes, so the test can show that a refused save leaves it
        // untouched.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    spreadsheet::Workbook workbook = titledWorkbook(comma);
    auto table = workbook.ActiveSheetAsTable();
    // Row 65,535 is the 65,536th row, the last an .xls sheet holds, so this save must succeed.
    table.CreateCell(65'535, 0).SetAsString(QStringLiteral("last row that fits"));
    workbook.SaveToFile(dir.filePath(QStringLiteral("fits.xls")));

    // Row 65,536 is the 65,537th row. The message must give that row counted from one, the limit
    // 65536, the sheet's name and .xlsx as the way out.
    table.CreateCell(65'536, 0).SetAsString(QStringLiteral("one row too many"));
    try {
        workbook.SaveToFile(path);
        FAIL() << "saved";
    } catch (const rtl::Error& error) {
        EXPECT_TRUE(error.message().contains(u"Перший")) << error.what();
        EXPECT_TRUE(error.message().contains(u"65537")) << error.what();
        EXPECT_TRUE(error.message().contains(u"65536")) << error.what();
        EXPECT_TRUE(error.message().contains(u"збережіть її у форматі .xlsx")) << error.what();
    }
    EXPECT_EQ(fileBytes(path), QByteArray("old content"));
    // Only goods.xls and fits.xls may be in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
    // The way out the message names holds the sheet.
    const QString xlsx = dir.filePath(QStringLiteral("goods.xlsx"));
    // Saving the same workbook as .xlsx must succeed, and its sheet part must hold the cell as
    // A65537.
    workbook.SaveToFile(xlsx);
    const QString sheet =
        QString::fromUtf8(test_support::zipPart(xlsx, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(u"<c r=\"A65537\"") && sheet.contains(u"one row too many"));

    spreadsheet::Workbook wide = titledWorkbook(comma);
    wide.SetActiveSheetIndex(1);
    // Column 256 is the 257th column, one past what .xls holds. It is set on the second sheet, so
    // the check covers more than the first sheet.
    wide.ActiveSheetAsTable().CreateCell(1, 256).SetAsString(QStringLiteral("x"));
    EXPECT_THROW(wide.SaveToFile(path), rtl::Error);
    EXPECT_EQ(fileBytes(path), QByteArray("old content"));
}

TEST(XlsWriter, SavedWorkbooksReadBackWithTheSameStyles) {
    // The style formats our writer adds for the format's sake must not become cell styles of
    // their own when the file is read again, or each save would add more.
    QTemporaryDir dir;
    spreadsheet::Workbook workbook = titledWorkbook(comma);
    // The style count before any save is the reference for both rounds.
    const std::size_t styles = workbook.data().styles.styles().size();
    // A second round checks that a file our writer made can be saved again without the count
    // growing.
    for (int round = 0; round < 2; ++round) {
        const QString path = dir.filePath(QStringLiteral("again.xls"));
        workbook.SaveToFile(path);
        workbook.LoadFromFile(path);
        EXPECT_EQ(workbook.data().styles.styles().size(), styles);
    }

    spreadsheet::Workbook many(comma);
    // A workbook of 4,113 sheets must be refused with an error.
    for (int i = 0; i < 4113; ++i)
        many.data().sheets.emplace_back(QStringLiteral("S%1").arg(i));
    EXPECT_THROW(many.SaveToFile(dir.filePath(QStringLiteral("many.xls"))), rtl::Error);
}

// A file is written only in the kind its name says. A FIFO, like any device, has no kind of its
// own: it gets an .xls unless named .xlsx, and its reader gets the bytes a file would hold.
TEST(XlsWriter, TheNameTellsTheKindAndANameOfAnotherKindGetsNothing) {
    // Each case gives the kind the save must write, or says it must be refused. The fifo flag
    // marks paths that are made as a FIFO first.
    enum class Saved { Xls, Xlsx, Refused };
    const struct {
        const char* name;
        Saved saved;
        bool fifo = false;
    } cases[] = {
        {"goods.xls", Saved::Xls},
        {"GOODS.XLS", Saved::Xls},
        {"goods.xlsx", Saved::Xlsx},
        {"Goods.XlsX", Saved::Xlsx},
        {"goods", Saved::Xls},
        {"v1.2/goods", Saved::Xls}, // a dot in a folder's name is no extension
        {"shop.ods", Saved::Refused},
        {"goods.csv", Saved::Refused},
        {"goods.txt", Saved::Refused},
        {"goods.xlsm", Saved::Refused},
        {"goods.xls.bak", Saved::Refused},
        {"pipe.ods", Saved::Xls, true},
        {"pipe", Saved::Xls, true},
        {"pipe.xlsx", Saved::Xlsx, true},
    };
    const spreadsheet::Workbook workbook = titledWorkbook(comma);
    // Every .xls case must hold exactly the bytes that writeXlsFile makes for this workbook.
    const std::vector<std::uint8_t> written = spreadsheet::writeXlsFile(workbook.data());
    const QByteArray xls(reinterpret_cast<const char*>(written.data()),
                         static_cast<qsizetype>(written.size()));
    QTemporaryDir dir;
    // The folder "v1.2" must exist for the case "v1.2/goods" to be written inside it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("v1.2")));
    // Lists every entry, hidden ones too, so a leftover temporary file would show.
    const auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.saved == Saved::Refused) {
            // Nothing is made, and a file of that name keeps its content.
            for (const bool existing : {false, true}) {
                if (existing) {
                    QFile old(path);
                    ASSERT_TRUE(old.open(QIODevice::WriteOnly)) << c.name;
                    old.write("old content");
                }
                const QStringList before = entries();
                try {
                    workbook.SaveToFile(path);
                    ADD_FAILURE() << "saved " << c.name;
                } catch (const rtl::IoError& error) {
                    // The error must carry the path as given. The message must name it together
                    // with the two kinds that are accepted.
                    EXPECT_EQ(error.file(), path);
                    EXPECT_TRUE(error.message().contains(path) &&
                                error.message().contains(u"лише як .xls") &&
                                error.message().contains(u"або .xlsx"))
                        << error.what();
                }
                EXPECT_EQ(entries(), before) << c.name;
                if (existing) {
                    EXPECT_EQ(fileBytes(path), QByteArray("old content")) << c.name;
                }
            }
            continue;
        }
        QByteArray bytes;
        if (c.fifo) {
            // The reader is started before the save, because opening a FIFO for writing blocks
            // until something opens it for reading.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << c.name;
            QProcess reader;
            reader.start(QStringLiteral("cat"), {path});
            ASSERT_TRUE(reader.waitForStarted()) << c.name;
            EXPECT_NO_THROW(workbook.SaveToFile(path)) << c.name;
            // If the save never opened the FIFO, cat would wait in its open, so it is killed after
            // ten seconds and its output is empty.
            if (!reader.waitForFinished(10'000))
                reader.kill(); // the save never opened the FIFO
            bytes = reader.readAllStandardOutput();
        } else {
            workbook.SaveToFile(path);
            bytes = fileBytes(path);
        }
        if (c.saved == Saved::Xlsx) {
            // "PK\x03\x04" is the signature that starts a zip local file header, which an .xlsx
            // begins with.
            EXPECT_TRUE(bytes.startsWith("PK\x03\x04")) << c.name;
        } else {
            EXPECT_TRUE(bytes == xls)
                << c.name << ": " << bytes.size() << " bytes, not " << xls.size();
        }
    }
}

TEST(XlsWriter, UnwritablePlaceIsAnInputOutputErrorNamingTheFile) {
    spreadsheet::Workbook workbook = titledWorkbook(comma);
    try {
        // The folder does not exist, so the save must fail with an input/output error whose
        // message names the full path.
        workbook.SaveToFile(QStringLiteral("/nonexistent-dir/goods.xls"));
        FAIL();
    } catch (const rtl::IoError& error) {
        EXPECT_TRUE(error.message().contains(u"/nonexistent-dir/goods.xls")) << error.what();
    }
}

} // namespace
