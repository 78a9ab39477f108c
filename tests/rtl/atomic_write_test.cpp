// A save is all or nothing even when the process dies in the middle of it or the disk is full:
// the target is as it was (or still absent) and nothing is left beside it; a save that completes
// leaves only the new target, with the old one's mode, behind the user's links. Names that are
// not valid UTF-8 are reached by their bytes, so both kinds.

#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "rtl/native_file_name.h"
#include "rtl/system_error_text.h"

#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// "товари" in code page 1251: a name that is not UTF-8.
const std::string kCp1251Name = "\xF2\xEE\xE2\xE0\xF0\xE8";

QString qtPath(const fs::path& path) {
    return rtl::fileNameFromNative(QByteArray::fromStdString(path.string()));
}

// A folder that goes with everything in it, names that are not UTF-8 included (QTemporaryDir
// cannot reach those).
class Folder {
public:
    Folder() { EXPECT_TRUE(folder_.isValid()); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path(), ignored);
    }
    fs::path path() const { return folder_.path().toStdString(); }

private:
    QTemporaryDir folder_;
};

enum class Writer { Bytes, Stream };

const char* writerName(Writer writer) {
    return writer == Writer::Bytes ? "bytes" : "stream";
}

// Through either way a writer has into rtl::writeFileAtomically.
void save(const QString& path, const std::string& bytes, Writer writer = Writer::Bytes) {
    if (writer == Writer::Bytes) {
        rtl::writeFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } else {
        rtl::writeFileAtomically(path, [&](std::FILE* out) {
            return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        });
    }
}

// The reason the save failed for, or "saved" when it did not fail.
std::string saveFailure(const QString& path, const std::string& bytes, Writer writer) {
    try {
        save(path, bytes, writer);
    } catch (const rtl::IoError& error) {
        if (error.file() != path)
            return "the message names " + error.file().toStdString();
        return error.message().toStdString();
    }
    return "saved";
}

// Less than the 16 KB that Qt keeps before it writes (so the failure shows only when the buffer
// goes out at the end), and more.
const std::size_t kNewSizes[] = {7000, 40000};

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

// The system's limit on the size of the files this process writes: a write past it fails as on a
// full disk (with EFBIG rather than ENOSPC), without root or a small file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// A write the system refuses fails the save however late it shows (at a write, or only when the
// last buffered bytes go out): the old target keeps its bytes and nothing is left beside it.
TEST(AtomicWrite, AWriteTheSystemRefusesFailsTheSaveAndKeepsTheOldTarget) {
    const std::string tooLarge = rtl::systemErrorText(EFBIG).toStdString();
    for (const std::string& name : {std::string("goods.bin"), kCp1251Name + ".bin"}) {
        for (const Writer writer : {Writer::Bytes, Writer::Stream}) {
            for (const std::size_t size : kNewSizes) {
                SCOPED_TRACE(testing::PrintToString(name) + ", " + writerName(writer) + ", " +
                             std::to_string(size) + " bytes");
                Folder folder;
                const fs::path target = folder.path() / name;
                std::ofstream(target, std::ios::binary) << "old bytes";
                const std::set<std::string> before = namesIn(folder.path());
                std::string failure;
                {
                    const FileSizeLimit limit(4096);
                    failure = saveFailure(qtPath(target), std::string(size, 'n'), writer);
                }
                EXPECT_NE(failure.find(tooLarge), std::string::npos) << failure;
                EXPECT_TRUE(contentsOf(target) == "old bytes")
                    << "the target now holds " << contentsOf(target).size() << " bytes";
                EXPECT_EQ(namesIn(folder.path()), before);
            }
        }
    }
    // A device is written in place; a full one fails the save just the same.
    for (const Writer writer : {Writer::Bytes, Writer::Stream}) {
        for (const std::size_t size : kNewSizes) {
            const std::string failure =
                saveFailure(QStringLiteral("/dev/full"), std::string(size, 'n'), writer);
            EXPECT_NE(failure.find("на диску немає місця"), std::string::npos)
                << writerName(writer) << ", " << size << " bytes: " << failure;
        }
    }
}

// Every case of the table on a small tmpfs filled to the brim; what went wrong, empty when
// nothing did, or "skip: " and why it could not be tried. Runs in a child of its own, with a
// mount namespace of its own, so that nothing stays mounted whatever happens.
std::string fullDiskProblems(const fs::path& mountPoint) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        return std::string("skip: a small tmpfs could not be mounted (") + std::strerror(errno) +
               ")";
    std::string problems;
    for (const std::string& name : {std::string("keep.bin"), kCp1251Name + ".bin"}) {
        for (const Writer writer : {Writer::Bytes, Writer::Stream}) {
            for (const std::size_t size : kNewSizes) {
                const std::string what = testing::PrintToString(name) + ", " + writerName(writer) +
                                         ", " + std::to_string(size) + " bytes: ";
                const fs::path out = mountPoint / "out";
                fs::create_directory(out);
                const fs::path target = out / name;
                std::ofstream(target, std::ios::binary) << "old bytes";
                {
                    std::ofstream filler(mountPoint / "filler", std::ios::binary);
                    const std::string block(4096, 'f');
                    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
                        filler.flush();
                }
                const std::string failure =
                    saveFailure(qtPath(target), std::string(size, 'n'), writer);
                if (failure.find("на диску немає місця") == std::string::npos)
                    problems += what + failure + '\n';
                if (contentsOf(target) != "old bytes")
                    problems += what + "the target now holds " +
                                std::to_string(contentsOf(target).size()) + " bytes\n";
                if (namesIn(out) != std::set<std::string>{name})
                    problems += what + "something was left beside the target\n";
                fs::remove_all(out);
                fs::remove(mountPoint / "filler");
            }
        }
    }
    return problems;
}

TEST(AtomicWrite, AFullDiskFailsTheSaveAndKeepsTheOldTarget) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a full disk is tried on a small tmpfs, which only root may mount";
    Folder folder;
    std::array<int, 2> channel{};
    ASSERT_EQ(::pipe(channel.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        const std::string problems = fullDiskProblems(folder.path());
        const bool told = ::write(channel[1], problems.data(), problems.size()) ==
                          static_cast<ssize_t>(problems.size());
        ::_exit(told ? 0 : 1);
    }
    ::close(channel[1]);
    std::string problems;
    std::array<char, 4096> buffer{};
    for (ssize_t read = 0; (read = ::read(channel[0], buffer.data(), buffer.size())) > 0;)
        problems.append(buffer.data(), static_cast<std::size_t>(read));
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << problems;
    if (problems.starts_with("skip: "))
        GTEST_SKIP() << problems.substr(6);
    EXPECT_EQ(problems, "");
}

mode_t modeOf(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A replaced file keeps its mode (a private one stays private), a new one gets what the umask
// allows; a link stays a link and the file it points to gets the bytes, in another folder too,
// or is made when it is not there yet.
TEST(AtomicWrite, TheTargetKeepsItsModeAndALinkKeepsPointingToIt) {
    const mode_t savedMask = ::umask(022);
    const struct {
        const char* what;
        const char* linkTo; // the folder of the file the target links to; nullptr: no link
        bool old;           // the file that gets the bytes is there before
        mode_t mode;        // its mode before, and after
    } situations[] = {
        {"a private file", nullptr, true, 0600},
        {"a file its group may write", nullptr, true, 0664},
        {"no file yet", nullptr, false, 0644},
        {"a link to a file beside it", "", true, 0640},
        {"a link to a file in another folder", "sub/", true, 0600},
        {"a link to no file yet", "sub/", false, 0644},
    };
    for (const std::string& base : {std::string("goods"), kCp1251Name}) {
        for (const auto& c : situations) {
            SCOPED_TRACE(testing::PrintToString(base) + ", " + c.what);
            Folder folder;
            fs::create_directory(folder.path() / "sub");
            const fs::path target = folder.path() / (base + ".xls");
            const std::string link = c.linkTo ? c.linkTo + base + "-real.xls" : std::string();
            const fs::path file = c.linkTo ? folder.path() / link : target;
            if (c.linkTo)
                fs::create_symlink(link, target);
            if (c.old) {
                std::ofstream(file, std::ios::binary) << "old bytes";
                fs::permissions(file, static_cast<fs::perms>(c.mode));
            }

            save(qtPath(target), "the new bytes");
            EXPECT_EQ(contentsOf(file), "the new bytes");
            EXPECT_EQ(modeOf(file), c.mode) << std::oct << modeOf(file);
            if (c.linkTo) {
                EXPECT_TRUE(fs::is_symlink(target));
                EXPECT_EQ(fs::read_symlink(target).string(), link);
            }
            const std::set<std::string> expected =
                c.linkTo && *c.linkTo == '\0'
                    ? std::set<std::string>{"sub", target.filename().string(),
                                            file.filename().string()}
                    : std::set<std::string>{"sub", target.filename().string()};
            EXPECT_EQ(namesIn(folder.path()), expected);
        }
    }
    ::umask(savedMask);
}

// The temporary file has a short name of its own: a target whose name is as long as the folder
// allows is made, then replaced.
TEST(AtomicWrite, ANameAsLongAsTheFolderAllowsIsReplacedToo) {
    Folder folder;
    const auto longest = static_cast<std::size_t>(::pathconf(folder.path().c_str(), _PC_NAME_MAX));
    ASSERT_GT(longest, 8U);
    std::string cyrillic;
    while (cyrillic.size() + 2 + 4 <= longest)
        cyrillic += "я";
    const std::string names[] = {
        std::string(longest - 4, 'a') + ".xls",
        std::string(longest - 4 - cyrillic.size(), 'a') + cyrillic + ".xls",
        std::string(longest - 4, '\xFF') + ".xls", // "я" in code page 1251
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 6) + "..., " + std::to_string(name.size()) + " bytes");
        ASSERT_EQ(name.size(), longest);
        const fs::path target = folder.path() / name;
        for (const std::string bytes : {"the first bytes", "the second bytes"}) {
            EXPECT_NO_THROW(save(qtPath(target), bytes));
            EXPECT_EQ(contentsOf(target), bytes);
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{name});
        }
        fs::remove(target);
    }
}

// A name of one of the process's own descriptors (what "-" for standard output comes to) is the
// file that descriptor has open: the bytes go through it, at its position, and no other file is
// put in its place. A closed one is a failure, and a link to it stays.
TEST(AtomicWrite, ANameOfAnOpenDescriptorIsWrittenThroughIt) {
    Folder folder;
    const fs::path file = folder.path() / "log";
    const fs::path link = folder.path() / "out.bin";
    for (const std::string kind : {"/dev/fd/", "/proc/self/fd/", "a link to /dev/fd/"}) {
        for (const Writer writer : {Writer::Bytes, Writer::Stream}) {
            SCOPED_TRACE(kind + ", " + writerName(writer));
            std::ofstream(file, std::ios::binary) << "head|";
            const int descriptor = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(descriptor, 0);
            std::string name = kind + std::to_string(descriptor);
            if (kind.starts_with("a link")) {
                fs::create_symlink("/dev/fd/" + std::to_string(descriptor), link);
                name = link.string();
            }
            save(qtPath(name), "bytes", writer);
            ::close(descriptor);
            EXPECT_EQ(contentsOf(file), "head|bytes");
            fs::remove(link);
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"log"});
        }
    }

    const int closed = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(closed, 0);
    ::close(closed);
    fs::create_symlink("/dev/fd/" + std::to_string(closed), link);
    EXPECT_NE(saveFailure(qtPath(link), "bytes", Writer::Bytes), "saved");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"log", "out.bin"}));
}

} // namespace
