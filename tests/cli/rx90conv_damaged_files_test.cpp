// Register files that are damaged or far too large, as rx90conv reads them.

#include "cli/rx90conv_process.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace cli_test;

// The rows read before the damage are printed, then the message; the exit code says it failed.
TEST(Rx90convDamagedFiles, ShowPrintsTheRowsReadThenFails) {
    QTemporaryDir dir;
    const QString zeroLength = dir.filePath(QStringLiteral("zero.bin"));
    writeFile(zeroLength, goodsDatabase(2) + QByteArray(12, '\0'));
    const ProcessResult damaged = rx90conv({QStringLiteral("show"), zeroLength});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.out.count(u"\n2,5,1,0,А,Штучний,"), 2) << damaged.out.toStdString();
    EXPECT_TRUE(damaged.out.contains(u"[TTGroup]\nGROUP,PRNUKTZED,PRNNNOM,NAME\n2,1,1,Гр\n"));
    EXPECT_TRUE(damaged.err.contains(zeroLength) && damaged.err.contains(u"пошкоджено"))
        << damaged.err.toStdString();

    const QString cut = dir.filePath(QStringLiteral("cut.bin"));
    writeFile(cut, periodReport() + periodReport().mid(8, 20));
    const ProcessResult truncated = rx90conv({QStringLiteral("show"), cut});
    EXPECT_EQ(truncated.exitCode, 1);
    EXPECT_TRUE(truncated.out.startsWith(u"[TTPeriod]\n")) << truncated.out.toStdString();
    EXPECT_EQ(truncated.out.count(u"\n1,5,2,5,1,0,А,"), 1) << truncated.out.toStdString();
    EXPECT_TRUE(truncated.err.contains(cut)) << truncated.err.toStdString();
}

// A file larger than any register writes is refused by its size, naming it.
TEST(Rx90convDamagedFiles, AFileOver64MiBIsRefusedWithItsSize) {
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.bin"));
    writeFile(huge, goodsDatabase());
    ASSERT_TRUE(QFile::resize(huge, 256LL * 1024 * 1024));
    for (const char* command : {"show", "bin2xls"}) {
        const ProcessResult refused = rx90conv({QString::fromLatin1(command), huge});
        EXPECT_EQ(refused.exitCode, 1) << command;
        EXPECT_TRUE(refused.err.contains(huge) && refused.err.contains(u"268435456"))
            << command << ": " << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty()) << command;
    }
}

} // namespace
