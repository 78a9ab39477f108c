// Workbooks as rx90conv takes them from outside the file system's regular files: standard
// input, pipes and FIFOs; and the limits that keep an endless or hostile input from taking all
// memory.

#include "cli/rx90conv_process.h"
#include "support/fixture_path.h"
#include "support/zip_builder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace {

using namespace cli_test;

// rx90conv started by a shell, for what QProcess does not set up: a FIFO, "<(...)", a closed
// standard input. In the script $0 is rx90conv and $1... the arguments.
ProcessResult throughShell(const QString& shell, const QString& script,
                           const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(localeEnvironment());
    process.start(shell, QStringList{QStringLiteral("-c"), script, QStringLiteral(RX90CONV_PATH)} +
                             arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(kHangGuardMs)) << script.toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A pipe can be read once, from its start: every kind of workbook reads from one as from its
// file.
TEST(Rx90convWorkbookInputs, AFifoOrAProcessSubstitutionIsReadAsAStream) {
    QTemporaryDir dir;
    for (const char* kind : {"xls", "xlsx", "ods"}) {
        const QString book =
            test_support::fixture((std::string("goods/lo-goods-numbers.") + kind).c_str());
        const ProcessResult fromFile = rx90conv({QStringLiteral("cells"), book});
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
        const ProcessResult substituted = throughShell(
            QStringLiteral("bash"), QStringLiteral(R"(exec "$0" cells <(cat "$1"))"), {book});
        EXPECT_EQ(substituted.exitCode, 0) << kind << ": " << substituted.err.toStdString();
        EXPECT_EQ(substituted.out, fromFile.out) << kind;
        const ProcessResult fifo = throughShell(
            QStringLiteral("sh"),
            QStringLiteral(R"(mkfifo "$2" && { cat "$1" > "$2" & } && exec "$0" cells "$2")"),
            {book, dir.filePath(QStringLiteral("fifo-") + QLatin1String(kind))});
        EXPECT_EQ(fifo.exitCode, 0) << kind << ": " << fifo.err.toStdString();
        EXPECT_EQ(fifo.out, fromFile.out) << kind;
    }
}

TEST(Rx90convWorkbookInputs, AClosedStandardInputIsToldAsSuch) {
    for (const char* command : {"cells", "check", "show"}) {
        const ProcessResult closed = throughShell(
            QStringLiteral("sh"), QStringLiteral(R"(exec "$0" "$1" - <&-)"), {command});
        EXPECT_EQ(closed.exitCode, 1) << command;
        EXPECT_TRUE(closed.err.contains(u"\"стандартний ввід\": стандартний ввід закрито"))
            << command << ": " << closed.err.toStdString();
    }
}

// One limit for a workbook however it comes: a file of the limit is read (and found to be no
// workbook), one byte more is refused before it is read, from its path and from standard input.
TEST(Rx90convWorkbookInputs, AWorkbookOverTheLimitIsRefusedAsAFileAndFromStandardInput) {
    constexpr qint64 kLimit = qint64(512) << 20;
    const struct {
        qint64 size;
        const char* reason;
    } cases[] = {
        {kLimit, "вміст файлу невідомого формату"},
        {kLimit + 1, "файл надто великий для книги (понад 512 МіБ)"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeros.xls"));
    for (const auto& c : cases) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(c.size)); // sparse: no disk, no memory of ours
        }
        for (const char* command : {"cells", "check"}) {
            const ProcessResult byPath = rx90conv({QLatin1String(command), path});
            EXPECT_EQ(byPath.exitCode, 1) << command;
            EXPECT_TRUE(byPath.err.contains(QString::fromUtf8(c.reason)))
                << command << " " << c.size << ": " << byPath.err.toStdString();

            QProcess process;
            process.setProcessEnvironment(localeEnvironment());
            process.setStandardInputFile(path);
            process.start(QStringLiteral(RX90CONV_PATH),
                          {QLatin1String(command), QStringLiteral("-")});
            ASSERT_TRUE(process.waitForFinished(kHangGuardMs));
            const QString err = QString::fromUtf8(process.readAllStandardError());
            EXPECT_EQ(process.exitCode(), 1) << command;
            EXPECT_TRUE(err.contains(QStringLiteral("\"стандартний ввід\": ") +
                                     QString::fromUtf8(c.reason)))
                << command << " - " << c.size << ": " << err.toStdString();
        }
    }
}

// One value at XFD1048576 makes a sheet of 1,048,576 rows of 16,384 fields: 17 GB of text from
// a file of a kilobyte. The rows go out as they are made, in far less memory than the text.
TEST(Rx90convWorkbookInputs, CellsPrintsTheRowsAsTheyAreMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("far.xlsx"));
    writeFile(path, QByteArray::fromStdString(test_support::xlsxWithSheet(
                        R"(<worksheet><sheetData><row r="1048576"><c r="XFD1048576"><v>7</v></c>)"
                        "</row></sheetData></worksheet>")));
    QProcess process;
    process.setProcessEnvironment(localeEnvironment());
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's shadow memory takes terabytes of address space
    process.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(1) << 30;
        ::setrlimit(RLIMIT_AS, &limit);
    });
#endif
    process.start(QStringLiteral(RX90CONV_PATH), {QStringLiteral("cells"), path});
    QByteArray out;
    while (out.count('\n') < 3 && process.waitForReadyRead(kHangGuardMs))
        out += process.readAllStandardOutput();
    process.kill();
    process.waitForFinished(kHangGuardMs);
    const QList<QByteArray> lines = out.split('\n');
    ASSERT_GE(lines.size(), 4) << process.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], "[S]");
    EXPECT_EQ(lines[1], QByteArray(16'383, ','));
    EXPECT_EQ(lines[2], QByteArray(16'383, ','));
}

} // namespace
