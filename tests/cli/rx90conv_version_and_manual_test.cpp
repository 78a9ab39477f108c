// What rx90conv says about itself: --version gives the build's version and licence, and the
// manual pages, English and Ukrainian, name every command and option that --help lists (they
// are made from texts kept beside the help; this keeps the English one, a translation, from
// falling behind it).

#include "cli/rx90conv_process.h"
#include "rtl/program_info.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using namespace cli_test;

// The page's words as they read: troff's hyphens and font changes taken out.
QString pageText(const QString& path) {
    QString text = QString::fromUtf8(readFile(path));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")));
    return text;
}

TEST(Version, IsTheBuildsWithTheLicence) {
    const ProcessResult version = rx90conv({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("rx90conv (Каса Dorvel RX90) %1\nЛіцензія: %2\n")
                               .arg(QString::fromUtf8(rtl::kProgramVersion),
                                    QString::fromUtf8(rtl::kProgramLicense)));
    EXPECT_TRUE(version.err.isEmpty());
}

TEST(ManualPages, NameEveryCommandAndOptionOfTheHelp) {
    const ProcessResult help = rx90conv({QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    QSet<QString> commands;
    const QRegularExpression command(QStringLiteral("^  (rx90conv [a-z0-9]+)"),
                                     QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : command.globalMatch(help.out))
        commands << match.captured(1);
    QSet<QString> options;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral("--[a-z]+")).globalMatch(help.out))
        options << match.captured();
    ASSERT_TRUE(commands.contains(QStringLiteral("rx90conv xls2bin")));
    ASSERT_TRUE(options.contains(QStringLiteral("--version")));

    for (const char* page : {"man1/rx90conv.1", "uk/man1/rx90conv.1"}) {
        const QString text = pageText(QStringLiteral(RX90_MANUAL_DIR "/") + QLatin1String(page));
        ASSERT_FALSE(text.isEmpty()) << page;
        for (const QString& name : commands)
            EXPECT_TRUE(text.contains(name)) << page << " lacks " << name.toStdString();
        for (const QString& option : options) {
            const QRegularExpression word(QStringLiteral("(?<![-\\w])%1(?![-\\w])").arg(option));
            EXPECT_TRUE(word.match(text).hasMatch()) << page << " lacks " << option.toStdString();
        }
    }
}

} // namespace
