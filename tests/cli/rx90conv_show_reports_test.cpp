// The sales reports' counters are amounts: "show" orders and filters them as numbers.

#include "cli/rx90conv_process.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace cli_test;

// A period report whose records' sums of sales are the given thousandths, in file order.
QByteArray periodReportWithSums(std::initializer_list<quint64> sums) {
    QByteArray report("RX90GDPR");
    for (const quint64 sum : sums) {
        QByteArray record = periodReport().mid(8);
        for (int i = 0; i < 6; ++i)
            record[14 + i] = static_cast<char>(sum >> (8 * i) & 0xFF);
        report += record;
    }
    return report;
}

TEST(Rx90convShowReports, CountersOrderAndCompareAsNumbers) {
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("period.bin"));
    writeFile(report, periodReportWithSums({100'000, 20'000, 5'500}));
    // The report numbers (NPP) in the order each call prints them.
    const auto numbers = [&](const QStringList& options) {
        const ProcessResult shown =
            rx90conv(QStringList{QStringLiteral("show"), report, QStringLiteral("--table"),
                                 QStringLiteral("TTPeriod")} +
                     options);
        EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        QStringList result;
        for (const QString& line : shown.out.split(u'\n', Qt::SkipEmptyParts).mid(2))
            result << line.section(u',', 0, 0);
        return result.join(u' ').toStdString();
    };
    EXPECT_EQ(numbers({}), "1 2 3");
    EXPECT_EQ(numbers({QStringLiteral("--order"), QStringLiteral("SUMSALE")}), "3 2 1")
        << "5,5 before 20 before 100, not as texts";
    EXPECT_EQ(numbers({QStringLiteral("--filter"), QStringLiteral("SUMSALE > 10")}), "1 2");
    EXPECT_EQ(numbers({QStringLiteral("--order"), QStringLiteral("SUMSALE"),
                       QStringLiteral("--range"), QStringLiteral("5,5"), QStringLiteral("20")}),
              "3 2");
    EXPECT_EQ(numbers({QStringLiteral("--order"), QStringLiteral("NPP"), QStringLiteral("--desc")}),
              "3 2 1");
}

} // namespace
