// Where rx90conv writes: devices and pipes in place, never a folder, never its own input, and
// never over the user's workbook beside a database unless told to.

#include "cli/rx90conv_process.h"
#include "support/fixture_path.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace cli_test;

bool isFifo(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// What rx90conv writes to a pipe is what it writes to a file: one rx90conv run with a regular
// file as its output, one with a FIFO or its own standard output (a pipe here), possibly under
// a link whose name tells the kind.
TEST(Rx90convOutputs, ADeviceOrPipeIsWrittenInPlaceAndAFolderIsRefused) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());

    enum class Target { Fifo, Stdout, LinkToStdout };
    const struct {
        const char* command;
        Target target;
        const char* name; // of the FIFO or the link
    } cases[] = {
        {"template", Target::Fifo, "pipe.xls"},
        {"template", Target::Fifo, "pipe.xlsx"},
        {"bin2xls", Target::Fifo, "pipe.xls"},
        {"bin2xls", Target::Fifo, "pipe.xlsx"},
        {"template", Target::Stdout, nullptr},
        {"bin2xls", Target::Stdout, nullptr},
        {"template", Target::LinkToStdout, "stdout.xlsx"},
        {"bin2xls", Target::LinkToStdout, "stdout.xlsx"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString caseDir = dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkdir(caseDir));
        const QString output = c.target == Target::Stdout
                                   ? QStringLiteral("/dev/stdout")
                                   : QDir(caseDir).filePath(QString::fromLatin1(c.name));
        const bool xlsx = output.endsWith(u".xlsx");
        const auto arguments = [&](const QString& out) {
            return c.command == std::string_view("bin2xls")
                       ? QStringList{QStringLiteral("bin2xls"), goods, out}
                       : QStringList{QStringLiteral("template"), out};
        };
        const std::string call = arguments(output).join(u' ').toStdString();

        const QString regular = QDir(caseDir).filePath(xlsx ? "file.xlsx" : "file.xls");
        ASSERT_EQ(rx90conv(arguments(regular)).exitCode, 0) << call;

        QByteArray piped;
        if (c.target == Target::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(output).constData(), 0600), 0) << call;
            QProcess reader;
            reader.start(QStringLiteral("cat"), {output});
            ASSERT_TRUE(reader.waitForStarted()) << call;
            const ProcessResult written = rx90conv(arguments(output));
            if (!reader.waitForFinished(10'000))
                reader.kill(); // nobody opened the FIFO for writing
            EXPECT_EQ(written.exitCode, 0) << call << ": " << written.err.toStdString();
            EXPECT_TRUE(isFifo(output)) << call;
            piped = reader.readAllStandardOutput();
        } else {
            if (c.target == Target::LinkToStdout) {
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/stdout"), output)) << call;
            }
            QProcess writer;
            writer.setProcessEnvironment(localeEnvironment());
            writer.start(QStringLiteral(RX90CONV_PATH), arguments(output));
            ASSERT_TRUE(writer.waitForFinished(kHangGuardMs)) << call;
            EXPECT_EQ(writer.exitCode(), 0)
                << call << ": " << writer.readAllStandardError().toStdString();
            piped = writer.readAllStandardOutput();
            if (c.target == Target::LinkToStdout) {
                EXPECT_EQ(QFileInfo(output).symLinkTarget(), QStringLiteral("/dev/stdout")) << call;
            }
        }

        // An .xlsx carries the time it was written, so only an .xls can match byte for byte.
        if (xlsx) {
            EXPECT_TRUE(piped.startsWith("PK\x03\x04")) << call;
        } else {
            EXPECT_TRUE(piped == readFile(regular))
                << call << ": " << piped.size() << " bytes, not " << readFile(regular).size();
        }
        const ProcessResult readBack = rx90conv({QStringLiteral("cells"), QStringLiteral("-")},
                                                QStringLiteral("uk_UA.UTF-8"), &piped);
        EXPECT_EQ(readBack.exitCode, 0) << call << ": " << readBack.err.toStdString();
        EXPECT_TRUE(readBack.out.startsWith(u"[Товари]\n")) << call;
        EXPECT_EQ(readBack.out.toStdString(),
                  rx90conv({QStringLiteral("cells"), regular}).out.toStdString())
            << call;
    }

    // /dev/stdout as a pipe to the caller. (Not /dev/null: a regression run as root would put a
    // regular file in its place.)
    QProcess toStdout;
    toStdout.start(QStringLiteral(RX90CONV_PATH),
                   {QStringLiteral("xls2bin"), test_support::fixture("goods/lo-goods-numbers.xls"),
                    QStringLiteral("/dev/stdout")});
    ASSERT_TRUE(toStdout.waitForFinished(kHangGuardMs));
    EXPECT_EQ(toStdout.exitCode(), 0) << toStdout.readAllStandardError().toStdString();
    EXPECT_TRUE(toStdout.readAllStandardOutput().startsWith("RX90BASE"));

    const QString folder = dir.filePath(QStringLiteral("folder.xls"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const ProcessResult refused = rx90conv({QStringLiteral("template"), folder});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(folder) && refused.err.contains(u"папка"))
        << refused.err.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The output is compared with the input by identity: the same name, another spelling of it, a
// link, or a default output that comes out as the input's own name.
TEST(Rx90convOutputs, TheOutputIsNeverTheInput) {
    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("goods.xls"));
    ASSERT_TRUE(QFile::copy(test_support::fixture("goods/lo-goods-numbers.xls"), workbook));
    const QString database = dir.filePath(QStringLiteral("g.xls")); // a database with .xls
    writeFile(database, goodsDatabase());
    const QString databaseAsXlsx = dir.filePath(QStringLiteral("g.xlsx"));
    writeFile(databaseAsXlsx, goodsDatabase());
    const QString workbookAsBin = dir.filePath(QStringLiteral("w.bin")); // a workbook with .bin
    ASSERT_TRUE(QFile::copy(workbook, workbookAsBin));
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    ASSERT_TRUE(QFile::link(workbook, link));

    const struct {
        QStringList arguments;
        QString input;
    } cases[] = {
        {{"xls2bin", workbook, workbook}, workbook},
        {{"xls2bin", workbook, dir.path() + "/./goods.xls"}, workbook},
        {{"xls2bin", workbook, link}, workbook},
        {{"xls2bin", workbookAsBin}, workbookAsBin},
        {{"bin2xls", database}, database},
        {{"bin2xls", "--force", database}, database},
        {{"bin2xls", database, database}, database},
        {{"bin2xls", databaseAsXlsx, databaseAsXlsx}, databaseAsXlsx},
    };
    for (const auto& c : cases) {
        const QByteArray before = readFile(c.input);
        const ProcessResult result = rx90conv(c.arguments);
        const std::string call = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.exitCode, 1) << call;
        EXPECT_TRUE(result.err.contains(u"сам вхідний файл"))
            << call << ": " << result.err.toStdString();
        EXPECT_EQ(readFile(c.input), before) << call;
    }
}

// The workbook beside a database is often the user's own, richer one: the default output does not
// replace it unless --force is given; an explicit output is replaced; xls2bin keeps replacing the
// database beside the workbook.
TEST(Rx90convOutputs, Bin2xlsKeepsAnExistingWorkbookBesideTheDatabase) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());
    const QString beside = dir.filePath(QStringLiteral("goods.xls"));
    writeFile(beside, "the user's own workbook");

    const ProcessResult refused = rx90conv({QStringLiteral("bin2xls"), goods});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(beside) && refused.err.contains(u"--force"))
        << refused.err.toStdString();
    EXPECT_EQ(readFile(beside), QByteArray("the user's own workbook"));

    for (const QStringList& replacing :
         {QStringList{"bin2xls", "--force", goods}, QStringList{"bin2xls", goods, beside}}) {
        writeFile(beside, "the user's own workbook");
        const ProcessResult replaced = rx90conv(replacing);
        EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
        EXPECT_TRUE(readFile(beside).startsWith("\xD0\xCF\x11\xE0"))
            << replacing.join(u' ').toStdString();
    }

    const QString workbook = dir.filePath(QStringLiteral("shop.xls"));
    ASSERT_TRUE(QFile::copy(test_support::fixture("goods/lo-goods-numbers.xls"), workbook));
    writeFile(dir.filePath(QStringLiteral("shop.bin")), "old database");
    EXPECT_EQ(rx90conv({QStringLiteral("xls2bin"), workbook}).exitCode, 0);
    EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("shop.bin"))).startsWith("RX90BASE"));
}

// "-" as an output is standard output, as for any Unix tool: a pipe gets what a file would hold,
// and so does a file that standard output was sent to, in place; no file named "-" is made.
TEST(Rx90convOutputs, ADashAsTheOutputIsStandardOutput) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());
    const QString workbook = test_support::fixture("goods/lo-goods-numbers.xls");
    const QString cwd = dir.filePath(QStringLiteral("cwd"));
    const QString redirected = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(cwd) && QDir().mkdir(redirected));

    const QStringList calls[] = {
        {"xls2bin", workbook, "-"},
        {"bin2xls", goods, "-"},
        {"template", "-"},
    };
    for (const QStringList& call : calls) {
        QStringList toFile = call;
        toFile.last() = dir.filePath(call.first() == u"xls2bin" ? "file.bin" : "file.xls");
        ASSERT_EQ(rx90conv(toFile).exitCode, 0) << toFile.join(u' ').toStdString();
        const QByteArray expected = readFile(toFile.last());
        ASSERT_FALSE(expected.isEmpty());

        for (const bool toPipe : {true, false}) {
            const std::string what = call.join(u' ').toStdString() + (toPipe ? " | …" : " > file");
            const QString stdoutFile = QDir(redirected).filePath(QStringLiteral("stdout"));
            QProcess process;
            process.setProcessEnvironment(localeEnvironment());
            process.setWorkingDirectory(cwd);
            if (!toPipe)
                process.setStandardOutputFile(stdoutFile);
            process.start(QStringLiteral(RX90CONV_PATH), call);
            ASSERT_TRUE(process.waitForFinished(kHangGuardMs)) << what;
            EXPECT_EQ(process.exitCode(), 0)
                << what << ": " << process.readAllStandardError().toStdString();
            const QByteArray written =
                toPipe ? process.readAllStandardOutput() : readFile(stdoutFile);
            EXPECT_TRUE(written == expected)
                << what << ": " << written.size() << " bytes, not " << expected.size();
            EXPECT_TRUE(QDir(cwd).isEmpty()) << what;
            EXPECT_EQ(QDir(redirected).entryList(QDir::Files | QDir::Hidden),
                      toPipe ? QStringList() : QStringList{"stdout"})
                << what;
            QFile::remove(stdoutFile);
        }
    }
}

// A save the system refuses (a full disk) exits 1 with the reason, naming the output, and leaves
// the old file as it was, whichever writer it went through. The limit on the size of the files a
// process writes stands in for a full disk, so that it runs anywhere without root: the writes
// fail the same way (as too large rather than as out of space). /dev/full is a full disk written
// in place.
TEST(Rx90convOutputs, ASaveTheSystemRefusesFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString goods = dir.filePath(QStringLiteral("goods.bin"));
    writeFile(goods, goodsDatabase());
    const QString workbook = test_support::fixture("goods/lo-goods-numbers.xls");
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out));

    const struct {
        QStringList arguments; // the output last
        const char* reason;
    } cases[] = {
        {{"xls2bin", workbook, out + "/keep.bin"}, "файл завеликий для цієї файлової системи"},
        {{"bin2xls", goods, out + "/keep.xls"}, "файл завеликий для цієї файлової системи"},
        {{"bin2xls", goods, out + "/keep.xlsx"}, nullptr},
        {{"template", out + "/keep.xls"}, "файл завеликий для цієї файлової системи"},
        {{"template", out + "/keep.xlsx"}, nullptr},
        {{"xls2bin", workbook, "/dev/full"}, "на диску немає місця"},
        {{"bin2xls", goods, "/dev/full"}, "на диску немає місця"},
        {{"template", "/dev/full"}, "на диску немає місця"},
    };
    for (const auto& c : cases) {
        const std::string call = c.arguments.join(u' ').toStdString();
        const QString& output = c.arguments.last();
        const bool device = output.startsWith(u"/dev/");
        if (!device)
            writeFile(output, "old bytes");
        QProcess process;
        process.setProcessEnvironment(localeEnvironment());
        if (!device) {
            // Smaller than any output: the .bin of the fixture is 419 bytes.
            process.setChildProcessModifier([] {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 256;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_IGN);
            });
        }
        process.start(QStringLiteral(RX90CONV_PATH), c.arguments);
        ASSERT_TRUE(process.waitForFinished(kHangGuardMs)) << call;
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 1) << call << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(output)) << call << ": " << err.toStdString();
        if (c.reason != nullptr) {
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason)))
                << call << ": " << err.toStdString();
        }
        if (!device) {
            EXPECT_EQ(readFile(output), QByteArray("old bytes")) << call;
            EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QFileInfo(output).fileName()})
                << call;
            QFile::remove(output);
        }
    }
}

} // namespace
