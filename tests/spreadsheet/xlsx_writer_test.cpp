// Files our .xlsx writer makes, opened with libgsf's zip reader: the parts are there, and the
// sheet XML holds the cells with their formats, the widths and the heights we gave.

#include "rtl/errors.h"
#include "spreadsheet/workbook.h"
#include "support/titled_workbook.h"
#include "support/zip_parts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace {

using test_support::titledWorkbook;
using test_support::zipPart;
using test_support::zipPartNames;

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// ASSERT is allowed here because the function returns void. A failure returns only from this
// function, not from the test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString part(const QString& path, const std::string& name) {
    return QString::fromUtf8(zipPart(path, name));
}

// The number format id of cell format s, from styles.xml's cellXfs.
QString numberFormatOfStyle(const QString& styles, int s) {
    // Starting the search at <cellXfs skips the xf elements listed before it. Only xf elements
    // that carry a numFmtId attribute are counted. If s is past the last one, an empty text is
    // returned.
    const qsizetype list = styles.indexOf(u"<cellXfs");
    const QRegularExpression xf(QStringLiteral("<xf [^>]*numFmtId=\"(\\d+)\""));
    auto match = xf.globalMatch(styles, list);
    for (int i = 0; match.hasNext(); ++i) {
        const QRegularExpressionMatch m = match.next();
        if (i == s)
            return m.captured(1);
    }
    return {};
}

// Sets TMPDIR for one test: libxlsxwriter's files and ours go there.
class TempFolderGuard {
public:
    // The old value is kept so the destructor can put it back when the guard leaves scope.
    explicit TempFolderGuard(const QString& folder)
        : old_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TempFolderGuard() { qputenv("TMPDIR", old_); }
    // Not copyable, so TMPDIR is restored only once, by the one guard that changed it.
    TempFolderGuard(const TempFolderGuard&) = delete;
    TempFolderGuard& operator=(const TempFolderGuard&) = delete;

private:
    QByteArray old_;
};

TEST(XlsxWriter, CellsFormatsAndLayoutReachTheSheetParts) {
    spreadsheet::Workbook workbook = titledWorkbook(comma);
    spreadsheet::WorkbookData& data = workbook.data();
    spreadsheet::Sheet& first = data.sheets[0];
    // A style made of font 0 and a new format code; the date cell uses its index.
    const std::uint16_t date =
        data.styles.addStyle({0, data.styles.addFormatCode(QStringLiteral("dd.mm.yyyy"))});
    // Longer than libxlsxwriter keeps a code: a built-in date format stands in.
    const std::uint16_t longDate = data.styles.addStyle(
        {0, data.styles.addFormatCode(QStringLiteral("dd.mm.yyyy \"%1\"").arg(QString(70, u'д')))});
    // The titled workbook's first sheet styles column 10 with a format expected to be id 2.
    const std::uint16_t twoPlaces = first.column(10).style; // "0.00"
    const auto text = [&](const char16_t* value) {
        return data.strings.add(QString::fromUtf16(value));
    };
    // Cell factories take the column first, then the style. Row 1 is the XML's row 2, so column 0
    // becomes A2 and column 10 becomes K2.
    first.setCell(1, spreadsheet::Cell::text(0, 0, text(u"Хліб житній ї є ґ")));
    first.setCell(1, spreadsheet::Cell::boolean(1, 0, true));
    // Error code 0x2A is expected in the XML as #N/A, as both the formula and the value.
    first.setCell(1, spreadsheet::Cell::error(2, 0, 0x2A));
    // The leading and trailing spaces need xml:space="preserve". The escape-like text must get its
    // underscore escaped as _x005F_.
    first.setCell(1, spreadsheet::Cell::text(4, 0, text(u" a_x0041_b ")));
    first.setCell(1, spreadsheet::Cell::number(5, date, 45000));
    first.setCell(1, spreadsheet::Cell::number(6, longDate, 45000));
    first.setCell(1, spreadsheet::Cell::number(10, twoPlaces, 12.5));
    // The height 600 set on row index 2 is expected as ht="30", a twentieth of it, on the XML's
    // row 3.
    first.setRowHeight(2, 600);
    // Row index 70,000 is past what .xls holds. In .xlsx it is row 70001, and column 13 is N.
    first.setCell(70'000, spreadsheet::Cell::text(13, 0, text(u"далеко")));
    data.sheets[1].setVisibility(spreadsheet::SheetVisibility::Hidden);
    workbook.SetActiveSheetIndex(2);

    QTemporaryDir dir;
    // An upper-case extension still selects .xlsx.
    const QString path = dir.filePath(QStringLiteral("книга.XLSX")); // any letter case
    workbook.SaveToFile(path);

    const std::vector<std::string> names = zipPartNames(path);
    for (const char* name : {"[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml",
                             "xl/worksheets/sheet1.xml", "xl/worksheets/sheet3.xml"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    const QString book = part(path, "xl/workbook.xml");
    EXPECT_TRUE(book.contains(u"<sheet name=\"Перший\" sheetId=\"1\"")) << book.toStdString();
    EXPECT_TRUE(book.contains(u"<sheet name=\"Другий\" sheetId=\"2\" state=\"hidden\""));
    // activeTab is the zero-based index set above, and sheet3.xml must carry tabSelected for it.
    EXPECT_TRUE(book.contains(u"activeTab=\"2\""));

    const QString styles = part(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains(u"<sz val=\"10\"/><color theme=\"1\"/><name val=\"Arial\"/>"))
        << styles.toStdString();
    EXPECT_TRUE(styles.contains(u"formatCode=\"dd.mm.yyyy\"/>"));
    // The id given to the dd.mm.yyyy code is read from styles.xml, because the writer assigns it.
    const QString dateFormatId =
        QRegularExpression(QStringLiteral("numFmtId=\"(\\d+)\" formatCode=\"dd.mm.yyyy\""))
            .match(styles)
            .captured(1);

    const QString sheet = part(path, "xl/worksheets/sheet1.xml");
    const struct {
        const char* what;
        QString pattern; // the cell's XML; a captured style names the format it must have
        QString numberFormat;
    } cells[] = {
        {"text",
         QStringLiteral("<c r=\"A2\" s=\"\\d+\" t=\"inlineStr\"><is><t>Хліб житній ї є "
                        "ґ</t></is></c>"),
         {}},
        {"boolean", QStringLiteral("<c r=\"B2\" s=\"\\d+\" t=\"b\"><v>1</v></c>"), {}},
        {"error",
         QStringLiteral("<c r=\"C2\" s=\"\\d+\" t=\"str\"><f>#N/A</f><v>#N/A</v></c>"),
         {}},
        {"escape-like text", QStringLiteral("<t xml:space=\"preserve\"> a_x005F_x0041_b </t>"), {}},
        {"date", QStringLiteral("<c r=\"F2\" s=\"(\\d+)\"><v>45000</v></c>"), dateFormatId},
        {"long date", QStringLiteral("<c r=\"G2\" s=\"(\\d+)\"><v>45000</v></c>"),
         QStringLiteral("14")},
        {"0.00", QStringLiteral("<c r=\"K2\" s=\"(\\d+)\"><v>12.5</v></c>"), QStringLiteral("2")},
        {"beyond .xls", QStringLiteral("<row r=\"70001\".*<c r=\"N70001\""), {}},
        {"row height", QStringLiteral("<row r=\"3\" ht=\"30\" customHeight=\"1\""), {}},
        {"column width",
         QStringLiteral("<col min=\"4\" max=\"4\" width=\"13\\.\\d+\" style=\"(\\d+)\""),
         QStringLiteral("1")},
    };
    // DotMatchesEverything lets the "beyond .xls" pattern run from its row element to its cell
    // across line breaks. A missing match prints the sheet's first 3,000 characters and stops the
    // test.
    for (const auto& cell : cells) {
        const QRegularExpressionMatch match =
            QRegularExpression(cell.pattern, QRegularExpression::DotMatchesEverythingOption)
                .match(sheet);
        ASSERT_TRUE(match.hasMatch()) << cell.what << '\n' << sheet.left(3000).toStdString();
        if (!cell.numberFormat.isEmpty()) {
            // The captured s attribute indexes cellXfs, and that entry's numFmtId must equal the
            // expected format.
            EXPECT_EQ(numberFormatOfStyle(styles, match.captured(1).toInt()), cell.numberFormat)
                << cell.what;
        }
    }
    EXPECT_TRUE(part(path, "xl/worksheets/sheet3.xml").contains(u"tabSelected=\"1\""));
}

// libxlsxwriter writes the 1900 date system only: a 1904 workbook's dates move by the 1,462 days
// between the two, so that they read as the same days; times and other numbers stay.
TEST(XlsxWriter, DatesOf1904WorkbooksKeepTheirDaysAndNonFiniteNumbersBecomeErrors) {
    spreadsheet::Workbook workbook = titledWorkbook(comma);
    spreadsheet::WorkbookData& data = workbook.data();
    data.dateSystem1904 = true;
    const auto styleOf = [&](const char* code) {
        return data.styles.addStyle({0, data.styles.addFormatCode(QString::fromLatin1(code))});
    };
    spreadsheet::Sheet& sheet = data.sheets[0];
    // Day 100 under a date code is expected as 100 + 1,462 = 1,562. The time 0.5 under hh:mm and
    // the unformatted 100 must stay as they are.
    sheet.setCell(1, spreadsheet::Cell::number(0, styleOf("dd.mm.yyyy"), 100));
    sheet.setCell(1, spreadsheet::Cell::number(1, styleOf("hh:mm"), 0.5));
    sheet.setCell(1, spreadsheet::Cell::number(2, 0, 100));
    // Infinity has no number form in the XML, so it is expected as a string cell with the formula
    // #NUM!.
    sheet.setCell(1, spreadsheet::Cell::number(3, 0, std::numeric_limits<double>::infinity()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1904.xlsx"));
    workbook.SaveToFile(path);
    const QString xml = part(path, "xl/worksheets/sheet1.xml");
    for (const char* cell : {"A2\" s=\"\\d+\"><v>1562<", "B2\" s=\"\\d+\"><v>0.5<",
                             "C2\" s=\"\\d+\"><v>100<", "D2\" s=\"\\d+\" t=\"str\"><f>#NUM!<"})
        EXPECT_TRUE(
            xml.contains(QRegularExpression(QStringLiteral("<c r=\"") + QLatin1String(cell))))
            << cell;
}

// Characters an XML part cannot hold as they stand go into the format's "_xHHHH_" escape, and
// texts of the user's own that look like one keep their underscore escaped: every one reads back
// from our .xlsx as it was written.
TEST(XlsxWriter, ControlCharactersAndEscapeLikeTextsComeBackAsTheyWere) {
    QStringList texts;
    // Every code below 0x20 is placed between 'a' and 'b', so a dropped or changed character
    // shows.
    for (char16_t c = 0; c < 0x20; ++c)
        texts << QStringLiteral("a") + QChar(c) + QStringLiteral("b");
    // The escape-like texts include a valid escape, an escaped underscore, nested, partial and
    // lower-case ones, and surrogate halves written as two escapes. They are joined by the
    // noncharacters U+FFFE and U+FFFF and a character outside the basic plane.
    for (const char16_t* text :
         {u"_x0041_", u"_x005F_", u"_x005f_x0041_", u"x_x00e9_y", u"__x0041__", u"_x0041",
          u"_x004_", u"_xD83D__xDE00_", u"_x", u"\uFFFE\uFFFF", u"\U0001F600", u"_x0041__x0042_"})
        texts << QString::fromUtf16(text);
    // The untitled workbook starts empty, so row r holds texts[r] and the row count must equal the
    // number of texts, 44.
    spreadsheet::Workbook workbook(comma);
    auto table = workbook.ActiveSheetAsTable();
    for (int row = 0; row < texts.size(); ++row)
        table.CreateCell(row, 0).SetAsString(texts[row]);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
    workbook.SaveToFile(path);

    spreadsheet::Workbook read(comma);
    read.LoadFromFile(path);
    auto readTable = read.ActiveSheetAsTable();
    ASSERT_EQ(readTable.Rows(), texts.size());
    for (int row = 0; row < texts.size(); ++row)
        EXPECT_EQ(readTable.CreateCell(row, 0).AsString(), texts[row])
            << "row " << row << ": " << texts[row].toStdString();
}

TEST(XlsxWriter, SheetNamesExcelCannotHoldAreRefusedAndTheOldFileSurvives) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    writeBytes(path, "old content");
    // 31 letters is the longest caption that must fit; one letter more must be refused.
    const QString longest(31, u'Ї');
    const struct {
        QString caption;
        QString other; // a second sheet's caption
    } cases[] = {
        {longest + u'Ї', {}},
        {QStringLiteral("Товари/Группи"), {}},
        {QStringLiteral("'Товари"), {}},
        {QStringLiteral("history"), {}},
        {QStringLiteral("Товари"), QStringLiteral("ТОВАРИ")},
    };
    for (const auto& c : cases) {
        spreadsheet::Workbook workbook = titledWorkbook(comma);
        workbook.data().sheets[0].setCaption(c.caption);
        if (!c.other.isEmpty())
            workbook.data().sheets[1].setCaption(c.other);
        try {
            workbook.SaveToFile(path);
            ADD_FAILURE() << "saved " << c.caption.toStdString();
        } catch (const rtl::Error& error) {
            // For the duplicate the message must name the second sheet's caption; in the other
            // cases, the refused caption.
            EXPECT_TRUE(error.message().contains(c.other.isEmpty() ? c.caption : c.other))
                << error.what();
        }
        EXPECT_EQ(fileBytes(path), QByteArray("old content")) << c.caption.toStdString();
    }
    // Only goods.xlsx may be left in the folder, hidden entries included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    spreadsheet::Workbook fits = titledWorkbook(comma);
    fits.data().sheets[0].setCaption(longest);
    fits.SaveToFile(path);
    EXPECT_TRUE(part(path, "xl/workbook.xml").contains(longest));
}

TEST(XlsxWriter, TemporaryFilesGoOnEveryPathAndAFailedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkdir(temp));
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    const spreadsheet::Workbook workbook = titledWorkbook(comma);
    {
        const TempFolderGuard guard(temp);
        workbook.SaveToFile(path);
        // The save must leave nothing behind in the temporary folder it was pointed at.
        EXPECT_TRUE(QDir(temp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_TRUE(fileBytes(path).startsWith("PK\x03\x04"));
    }
    writeBytes(path, "old content");
    {
        // No private folder can be made under a file.
        const TempFolderGuard guard(dir.filePath(QStringLiteral("goods.xlsx")));
        try {
            workbook.SaveToFile(path);
            FAIL() << "saved";
        } catch (const rtl::IoError& error) {
            EXPECT_EQ(error.file(), path);
        }
    }
    EXPECT_EQ(fileBytes(path), QByteArray("old content"));

    // A folder by the name is refused; nothing is left beside it.
    const QString folder = dir.filePath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A folder with an .xlsx name is refused, and the listing after it shows that nothing else was
    // made.
    EXPECT_THROW(workbook.SaveToFile(folder), rtl::IoError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("folder.xlsx"), QStringLiteral("goods.xlsx"),
                           QStringLiteral("temp")}));
}

} // namespace
