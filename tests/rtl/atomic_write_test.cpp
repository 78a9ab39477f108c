// A save is all or nothing even when the process dies in the middle of it: the target is as it
// was (or still absent) and nothing is left beside it; a save that completes leaves only the new
// target. Names that are not valid UTF-8 take their own way to the temporary file, so both kinds.

#include "rtl/file_io.h"
#include "rtl/native_file_name.h"

#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtomicWrite, AKilledWriterLeavesTheOldTargetAndNothingBesideIt) {
    const struct {
        std::string name;
        bool oldTarget;
    } cases[] = {
        {"goods.xls", true},
        {"goods.xls", false},
        {"\xF2\xEE\xE2\xE0\xF0\xE8.xls", true}, // "товари" in cp1251
        {"\xF2\xEE\xE2\xE0\xF0\xE8.xls", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name) + (c.oldTarget ? ", old target" : ", none"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::filesystem::path dir(folder.path().toStdString());
        const std::filesystem::path target = dir / c.name;
        const QString path = rtl::fileNameFromNative(QByteArray::fromStdString(target.string()));
        if (c.oldTarget)
            std::ofstream(target, std::ios::binary) << "old bytes";
        const std::set<std::string> before = namesIn(dir);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Dies with part of the file written, before any commit or clean-up can run.
            rtl::writeFileAtomically(path, [](std::FILE* out) {
                std::fputs("half of the new", out);
                std::fflush(out);
                ::raise(SIGKILL);
                return true;
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(namesIn(dir), before);
        if (c.oldTarget) {
            EXPECT_EQ(contentsOf(target), "old bytes");
        }

        const std::string bytes = "the new bytes";
        rtl::writeFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(namesIn(dir), std::set<std::string>{c.name});
        EXPECT_EQ(contentsOf(target), bytes);
        // QTemporaryDir cannot reach a name that is not UTF-8.
        std::filesystem::remove_all(dir);
    }
}

} // namespace
