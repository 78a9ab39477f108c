// rx90conv as a user runs it: a separate process with the locale of its environment.

#include "support/fixture_path.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProcessResult {
    int exitCode;
    QString out;
    QString err;
};

ProcessResult rx90conv(const QStringList& arguments,
                       const QString& lang = QStringLiteral("uk_UA.UTF-8")) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_NUMERIC"));
    environment.remove(QStringLiteral("LC_TIME"));
    environment.insert(QStringLiteral("LANG"), lang);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RX90CONV_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60'000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Rx90conv, CellsPrintsEachSheetAsCsvWithTheEnvironmentsLocale) {
    const QString file = test_support::fixture("excel-written/excel-mixed-types-cyrillic.xls");
    const ProcessResult comma = rx90conv({QStringLiteral("cells"), file});
    ASSERT_EQ(comma.exitCode, 0) << comma.err.toStdString();
    const QStringList lines = comma.out.split(u'\n');
    EXPECT_EQ(lines[0], u"[Data Sheet #1]");
    EXPECT_EQ(lines[1], u"Integer Numbers,123,234,-345,456,");
    EXPECT_EQ(lines[2],
              u"Floating Point Numbers,\"1,23\",\"23,45\",\"3,45E-6\",\"-45,678\",\"56,78\"");
    EXPECT_EQ(lines[5], u"Dates,19.12.1960,10.10.2010,,,");
    EXPECT_TRUE(comma.out.contains(u"\n[Data Sheet #2]\n"));

    const ProcessResult point =
        rx90conv({QStringLiteral("cells"), file}, QStringLiteral("en_US.UTF-8"));
    const QStringList pointLines = point.out.split(u'\n');
    EXPECT_EQ(pointLines[2], u"Floating Point Numbers,1.23,23.45,3.45E-6,-45.678,56.78");
    EXPECT_EQ(pointLines[5], u"Dates,12/19/1960,10/10/2010,,,");
}

TEST(Rx90conv, TemplateWritesTheEmptyGoodsWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xls"));
    const ProcessResult written = rx90conv({QStringLiteral("template"), path});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.isEmpty());
    const ProcessResult read = rx90conv({QStringLiteral("cells"), path});
    EXPECT_TRUE(read.out.startsWith(u"[Товари]\nТоварна група,Код товару,"));
    EXPECT_TRUE(read.out.contains(u"\n[Группи]\nТоварна група,Друк УКТЗЕД,Друк Штрихкоду,Назва\n"));
    EXPECT_TRUE(read.out.contains(u"\n[Знижки]\nНомер групи,\"Знижка, %\","));
}

TEST(Rx90conv, Xls2binWritesTheDatabaseOrNamesTheRejectedCell) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("goods.bin"));
    const ProcessResult converted = rx90conv(
        {QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-numbers.xls"), output});
    EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    EXPECT_TRUE(converted.out.isEmpty());
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("RX90BASE"));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();

    const ProcessResult rejected = rx90conv(
        {QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-bad-price.xls"), output});
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_EQ(rejected.err, u"Виникла помилка при обробцi комiрки \"K:6\"\nНа сторiнцi "
                            u"\"Товари\" !\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));

    const ProcessResult twoSheets =
        rx90conv({QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-two-sheets.xls"),
                  dir.filePath(QStringLiteral("two.bin"))});
    EXPECT_EQ(twoSheets.exitCode, 1);
    EXPECT_EQ(twoSheets.err, u"Недостатньо сторiнок в файлi!\n");
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("two.bin"))));
}

TEST(Rx90conv, FailuresAndWrongCalls) {
    const ProcessResult missing =
        rx90conv({QStringLiteral("cells"), QStringLiteral("/no/such.xls")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(u"/no/such.xls")) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty());

    const ProcessResult help = rx90conv({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(u"rx90conv cells"));

    EXPECT_EQ(rx90conv({QStringLiteral("frobnicate")}).exitCode, 2);
    EXPECT_EQ(rx90conv({QStringLiteral("cells")}).exitCode, 2);
    EXPECT_EQ(rx90conv({}).exitCode, 2);
}

} // namespace
