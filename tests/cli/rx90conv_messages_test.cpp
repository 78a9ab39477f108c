// What rx90conv tells a technician: every message names its file, in Ukrainian, and says what the
// file is when it is not what the command takes.

#include "cli/rx90conv_process.h"
#include "support/fixture_path.h"
#include "support/zip_builder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace cli_test;

// The window's texts stay as they are, with the file on the line before them.
TEST(Rx90convMessages, TheWindowsTextsComeAfterALineNamingTheFile) {
    // The temporary folder and everything written into it are removed when the test ends, so the
    // outputs never touch the source tree.
    QTemporaryDir dir;
    const QString badPrice = test_support::fixture("goods/lo-goods-bad-price.xls");
    // The comparison below is exact, so the line naming the file, the window's own text about cell
    // K:6 on sheet Товари and the final newline must all come out with nothing before, between or
    // after them.
    const ProcessResult rejected =
        rx90conv({QStringLiteral("xls2bin"), badPrice, dir.filePath(QStringLiteral("g.bin"))});
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_EQ(rejected.err, "Файл \"" + badPrice +
                                "\":\nВиникла помилка при обробцi комiрки \"K:6\"\nНа "
                                "сторiнцi \"Товари\" !\n");

    // Eight bytes that start like the cash register's files but match neither RX90BASE nor
    // RX90GDPR, so show stops at the signature check.
    const QString other = dir.filePath(QStringLiteral("other.bin"));
    writeFile(other, "RX90XXXX");
    const ProcessResult wrong = rx90conv({QStringLiteral("show"), other});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "Файл \"" + other + "\":\nПомилкова сигнатура файлу!\n");
}

// A file the command does not take is named for what it is; system errors are in Ukrainian.
TEST(Rx90convMessages, EachFailureNamesTheFileAndWhatIsWrongInUkrainian) {
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.bin"));
    // A sales report saved with a .bin name: bin2xls must recognise it by its content rather than
    // its extension, and point the user to show.
    writeFile(report, periodReport());
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());
    const QString letter = dir.filePath(QStringLiteral("letter.xls"));
    // A zip holding only the two parts of a Word document, saved under an .xls name, so it is the
    // parts and not the extension that identify it.
    writeFile(letter,
              QByteArray::fromStdString(test_support::zipContainer(
                  {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<document/>"}})));
    QFile cutXlsx(dir.filePath(QStringLiteral("cut-book.xls")));
    // An .xlsx copied under an .xls name and truncated to 4000 bytes: the message must treat it as
    // a broken zip and not as a broken .xls.
    ASSERT_TRUE(
        QFile::copy(test_support::fixture("goods/lo-goods-numbers.xlsx"), cutXlsx.fileName()));
    ASSERT_TRUE(cutXlsx.resize(4000));
    QFile cut(dir.filePath(QStringLiteral("cut.xls")));
    ASSERT_TRUE(QFile::copy(test_support::fixture("goods/lo-goods-numbers.xls"), cut.fileName()));
    // A real .xls cut to 3000 bytes, which must give the plain "file cut" message.
    ASSERT_TRUE(cut.resize(3000));
    const QString missing = dir.filePath(QStringLiteral("missing.xls"));
    const QString noFolder = dir.filePath(QStringLiteral("no/such/folder/out.xls"));
    // 300 Cyrillic letters take two bytes each in UTF-8, so the name is 600 bytes, well past the
    // 255-byte limit that common Linux file systems set on a single name.
    const QString tooLong = dir.filePath(QString(300, u'я') + QStringLiteral(".xls"));
    const QString shop = dir.filePath(QStringLiteral("shop.ods")); // the user's own
    writeFile(shop, "the user's own workbook");
    // The upper-case extension checks that the refusal of .ods does not depend on letter case.
    const QString newOds = dir.filePath(QStringLiteral("new.ODS"));
    // Kept in one place so that the .ods, .ODS and .csv outputs are all held to the same sentence.
    const char* const onlyXlsOrXlsx =
        "книгу можна зберегти лише як .xls (Excel 97-2003) або .xlsx (Excel 2007+)";

    // Each case gives the full call, the path the message must contain, and a UTF-8 fragment of
    // the expected reason.
    const struct {
        QStringList arguments;
        QString file; // named in the message
        const char* says;
    } cases[] = {
        {{"bin2xls", report, dir.filePath("r.xls")},
         report,
         "це звіт про продажі, а не база "
         "товарів; його таблиці друкує "
         "rx90conv show"},
        {{"xls2bin", goods, dir.filePath("g2.bin")},
         goods,
         "це файл бази товарів каси (.bin), а "
         "не книга (.xls, .xlsx або .ods)"},
        {{"cells", letter},
         letter,
         "це документ Word 2007 або новіший (.docx), а не книга (.xls, .xlsx або .ods)"},
        {{"xls2bin", cutXlsx.fileName()}, cutXlsx.fileName(), "файл пошкоджено або обрізано"},
        {{"cells", cut.fileName()}, cut.fileName(), "файл обрізано"},
        {{"cells", missing}, missing, "не знайдено"},
        {{"template", noFolder}, noFolder, "папку не знайдено"},
        {{"template", tooLong}, tooLong, "задовга назва файлу"},
        {{"bin2xls", goods, shop}, shop, onlyXlsOrXlsx},
        {{"template", newOds}, newOds, onlyXlsOrXlsx},
        {{"bin2xls", goods, dir.filePath("g.csv")}, dir.filePath("g.csv"), onlyXlsOrXlsx},
    };
    for (const auto& c : cases) {
        const ProcessResult result = rx90conv(c.arguments);
        // The call is printed with every failing expectation so that the case at fault can be
        // identified.
        const std::string call = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.exitCode, 1) << call;
        EXPECT_TRUE(result.err.contains(c.file)) << call << ": " << result.err.toStdString();
        // The expected text is a UTF-8 C string, so it is decoded before the search.
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.says)))
            << call << ": " << result.err.toStdString();
        // Nothing English from the system or a library: no lowercase Latin word but commands
        // and file extensions.
        static const QRegularExpression english(
            QStringLiteral("(?<!\\.)\\b(?!rx90conv\\b|show\\b)[a-z]{4,}\\b"));
        // The path is removed first because the temporary paths hold words such as "missing" or
        // "such" that the pattern would otherwise report. The copy is needed because remove
        // changes the string it is called on.
        EXPECT_FALSE(QString(result.err).remove(c.file).contains(english))
            << call << ": " << result.err.toStdString();
    }
    // A name of a kind rx90conv does not write is never given other bytes.
    EXPECT_EQ(readFile(shop), QByteArray("the user's own workbook"));
    EXPECT_FALSE(QFile::exists(newOds));
    EXPECT_FALSE(QFile::exists(dir.filePath("g.csv")));
}

// One record past the 75000 limit. Even a request for the small group table must fail with the
// message about the file.
TEST(Rx90convMessages, MoreThan75000GoodsIsSaidOfTheFile) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    writeFile(big, goodsDatabase(75001));
    const ProcessResult shown = rx90conv(
        {QStringLiteral("show"), big, QStringLiteral("--table"), QStringLiteral("TTGroup")});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_TRUE(shown.err.contains(big) && shown.err.contains(u"у файлі більше 75000 товарів"))
        << shown.err.toStdString();
    // The stem "таблиц" covers every case form of the word, so the message must not blame the
    // requested table.
    EXPECT_FALSE(shown.err.contains(u"таблиц")) << shown.err.toStdString();
}

// Help on the command line, and that dates and decimals follow the locale.
TEST(Rx90convMessages, HelpForEveryCommandAndTheLocaleNote) {
    QTemporaryDir dir;
    const ProcessResult help = rx90conv({QStringLiteral("--help")});
    // The locale note is checked across a line break, so the wrapping of the help text is part of
    // what is tested.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(u"може не\nпрочитатися за інших")) << help.out.toStdString();
    // Each command's help must be the same text as the top-level help, and it must succeed even
    // when given after a command.
    for (const char* command : {"template", "xls2bin", "bin2xls", "show", "cells"}) {
        const ProcessResult commandHelp =
            rx90conv({QString::fromLatin1(command), QStringLiteral("--help")},
                     QStringLiteral("uk_UA.UTF-8"));
        EXPECT_EQ(commandHelp.exitCode, 0) << command;
        EXPECT_EQ(commandHelp.out, help.out) << command;
    }
    // Under template, "--help" must be taken as a request for help and not as an output name, so
    // no file of that name appears in the working directory.
    const QString cwdHelp = QDir::current().filePath(QStringLiteral("--help"));
    EXPECT_FALSE(QFileInfo::exists(cwdHelp));
}

// "--" ends the options, so a file may start with "-"; "-" is standard input for show and cells.
TEST(Rx90convMessages, DoubleDashAndStandardInput) {
    QTemporaryDir dir;
    // With "--" in front, "-t.xls" is a file name and the template is written under it.
    const ProcessResult written = rx90conv(
        {QStringLiteral("template"), QStringLiteral("--"), dir.filePath(QStringLiteral("-t.xls"))});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("-t.xls"))));
    // Without "--", the same word is an unknown option: exit 2 for a wrong call, as against 1 for
    // a failed one.
    const ProcessResult unknown = rx90conv({QStringLiteral("template"), QStringLiteral("-t.xls")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(u"Невідомий параметр")) << unknown.err.toStdString();

    const QByteArray database = goodsDatabase();
    // The database reaches show only through standard input, with "-" as its name.
    const ProcessResult shown = rx90conv({QStringLiteral("show"), QStringLiteral("-")},
                                         QStringLiteral("uk_UA.UTF-8"), &database);
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // The start of the goods row as described at kGoodsRecordBytes, so the bytes read from the
    // pipe were parsed as a goods database.
    EXPECT_TRUE(shown.out.contains(u"\n2,5,1,0,А,Штучний,")) << shown.out.toStdString();
    const QByteArray workbook = readFile(test_support::fixture("goods/lo-goods-numbers.xls"));
    // A whole .xls workbook read from standard input must print exactly what reading it by path
    // prints.
    const ProcessResult cells = rx90conv({QStringLiteral("cells"), QStringLiteral("-")},
                                         QStringLiteral("uk_UA.UTF-8"), &workbook);
    EXPECT_EQ(cells.exitCode, 0) << cells.err.toStdString();
    EXPECT_EQ(cells.out, rx90conv({QStringLiteral("cells"),
                                   test_support::fixture("goods/lo-goods-numbers.xls")})
                             .out);
}

} // namespace
