#include "rtl/native_file.h"

#include "rtl/native_file_name.h"

#include <QRandomGenerator>
#include <cerrno>

#ifndef _WIN32
#include <array>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rtl {

#ifndef _WIN32

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The folder part of a name, "." when it has none.
QByteArray folderOf(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

// What the link called name points to, as a name to open from where we are; false when name is
// not a link (or cannot be read as one).
bool readLink(const QByteArray& name, QByteArray& target) {
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = ::readlink(name.constData(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) == buffer.size())
        return false;
    const QByteArray link(buffer.data(), length);
    target = link.startsWith('/') ? link : folderOf(name) + '/' + link;
    return true;
}

// Short, so that it fits wherever the target's own name does.
QByteArray temporaryName() {
    return ".rx90-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// The buffer written out; errno tells why not.
bool flushed(QFile& file) {
    errno = 0;
    if (file.flush())
        return true;
    if (errno == 0)
        errno = EIO;
    return false;
}

// The file written through the descriptor, which stays ours to close; EIO when Qt refuses it.
bool openOver(QFile& file, const Descriptor& descriptor) {
    if (!descriptor)
        return false;
    if (file.open(descriptor.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return true;
    errno = EIO;
    return false;
}

} // namespace

bool statNative(const QString& path, FileStatus& status) {
    struct stat info {};
    if (::stat(nativeFileName(path).constData(), &info) != 0)
        return false;
    status.exists = true;
    status.isDir = S_ISDIR(info.st_mode);
    status.isRegular = S_ISREG(info.st_mode);
    status.size = static_cast<qint64>(info.st_size);
    return true;
}

bool openNative(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    const int flags = mode.testFlag(QIODevice::WriteOnly) ? O_WRONLY : O_RDONLY;
    const int descriptor = ::open(nativeFileName(path).constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (file.open(descriptor, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    errno = EIO;
    return false;
}

int descriptorNamed(const QString& path) {
    const QByteArray ownDescriptors = "/proc/" + QByteArray::number(::getpid()) + "/fd";
    QByteArray name = nativeFileName(path);
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        std::array<char, PATH_MAX> folder{};
        if (::realpath(folderOf(name).constData(), folder.data()) != nullptr &&
            ownDescriptors == folder.data()) {
            bool isNumber = false;
            const int descriptor = name.mid(name.lastIndexOf('/') + 1).toInt(&isNumber);
            return isNumber && descriptor >= 0 ? descriptor : -1;
        }
        if (!readLink(name, name))
            return -1;
    }
    return -1;
}

Descriptor::~Descriptor() {
    reset();
}

void Descriptor::reset(int descriptor) {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = descriptor;
}

bool Descriptor::close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor < 0 || ::close(descriptor) == 0;
}

NativeInPlace::NativeInPlace(const QString& path)
    : path_(path) {}

bool NativeInPlace::open() {
    const int own = descriptorNamed(path_);
    if (own >= 0) {
        descriptor_.reset(::fcntl(own, F_DUPFD_CLOEXEC, 0));
    } else {
        descriptor_.reset(
            ::open(nativeFileName(path_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    }
    return openOver(file_, descriptor_);
}

bool NativeInPlace::commit() {
    if (!flushed(file_))
        return false;
    // A pipe or a device cannot be synced (and need not be); a file behind a descriptor can.
    struct stat info {};
    if (::fstat(descriptor_.get(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::fsync(descriptor_.get()) != 0)
        return false;
    file_.close();
    return descriptor_.close();
}

NativeReplacement::NativeReplacement(const QString& path)
    : target_(nativeFileName(path)) {}

NativeReplacement::~NativeReplacement() {
    if (committed_)
        return;
    file_.close();
    if (!temporary_.isEmpty())
        ::unlinkat(folder_.get(), temporary_.constData(), 0);
}

bool NativeReplacement::open() {
    // The file a link points to is replaced, not the link: the user's link keeps working.
    QByteArray finalName = target_;
    int hops = 0;
    while (readLink(finalName, finalName)) {
        if (++hops > kMaxLinks) {
            errno = ELOOP;
            return false;
        }
    }
    name_ = finalName.mid(finalName.lastIndexOf('/') + 1);
    if (name_.isEmpty()) {
        errno = EISDIR;
        return false;
    }
#ifdef O_PATH
    folder_.reset(::open(folderOf(finalName).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
#else
    folder_.reset(::open(folderOf(finalName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
#endif
    if (!folder_)
        return false;
    // A read-only file is not replaced, though its folder would let us; a name the folder
    // cannot hold fails here rather than after the writing.
    if (::faccessat(folder_.get(), name_.constData(), F_OK, 0) != 0) {
        if (errno != ENOENT)
            return false;
    } else if (::faccessat(folder_.get(), name_.constData(), W_OK, AT_EACCESS) != 0) {
        return false;
    }

#ifdef O_TMPFILE
    // A file without a name until it is complete, so that a process killed while writing leaves
    // nothing beside the target. It gets its name through /proc, and not every file system has
    // them; a named file then.
    if (::access("/proc/self/fd", X_OK) == 0) {
        descriptor_.reset(
            ::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
        unnamed_ = static_cast<bool>(descriptor_);
    }
#endif
    // Private while it is written; it gets its mode when complete.
    for (int attempt = 0; !descriptor_ && attempt < 16; ++attempt) {
        const QByteArray name = temporaryName();
        descriptor_.reset(::openat(folder_.get(), name.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (descriptor_)
            temporary_ = name;
        else if (errno != EEXIST)
            return false;
    }
    return openOver(file_, descriptor_);
}

bool NativeReplacement::takeTargetsMode() {
    // A replaced file keeps its mode, and its owner when we may give it; a new one gets what the
    // umask allows, as any new file.
    struct stat existing {};
    if (::fstatat(folder_.get(), name_.constData(), &existing, 0) == 0) {
        // Only the superuser gives a file away; a member of the file's group may still give it
        // that group.
        if (::fchown(descriptor_.get(), existing.st_uid, existing.st_gid) != 0 &&
            ::fchown(descriptor_.get(), static_cast<uid_t>(-1), existing.st_gid) != 0) {
            // The new file is the writer's own, with the mode the old one had.
        }
        return ::fchmod(descriptor_.get(), existing.st_mode & 07777) == 0;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(descriptor_.get(), 0666 & ~mask) == 0;
}

bool NativeReplacement::commit() {
    if (!flushed(file_) || !takeTargetsMode() || ::fsync(descriptor_.get()) != 0)
        return false;
    file_.close();
    if (unnamed_) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor_.get());
        // A target not there yet takes the name at once.
        if (::linkat(AT_FDCWD, self.constData(), folder_.get(), name_.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            if (descriptor_.close()) {
                committed_ = true;
                return true;
            }
            const int error = errno;
            ::unlinkat(folder_.get(), name_.constData(), 0);
            errno = error;
            return false;
        }
        // A link cannot replace a file, so an existing target gets a temporary name renamed over
        // it (a kill in between, a matter of microseconds, leaves that name).
        for (int attempt = 0; temporary_.isEmpty() && errno == EEXIST && attempt < 16; ++attempt) {
            const QByteArray name = temporaryName();
            if (::linkat(AT_FDCWD, self.constData(), folder_.get(), name.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                temporary_ = name;
        }
        if (temporary_.isEmpty())
            return false;
    }
    if (!descriptor_.close() ||
        ::renameat(folder_.get(), temporary_.constData(), folder_.get(), name_.constData()) != 0)
        return false;
    committed_ = true;
    return true;
}

#else

bool statNative(const QString&, FileStatus&) {
    errno = ENOENT;
    return false;
}

bool openNative(QFile&, const QString&, QIODevice::OpenMode) {
    errno = ENOENT;
    return false;
}

int descriptorNamed(const QString&) {
    return -1;
}

Descriptor::~Descriptor() = default;
void Descriptor::reset(int descriptor) {
    descriptor_ = descriptor;
}
bool Descriptor::close() {
    descriptor_ = -1;
    return true;
}

NativeInPlace::NativeInPlace(const QString& path)
    : path_(path) {}
bool NativeInPlace::open() {
    errno = ENOENT;
    return false;
}
bool NativeInPlace::commit() {
    return false;
}

NativeReplacement::NativeReplacement(const QString&) {}
NativeReplacement::~NativeReplacement() = default;
bool NativeReplacement::open() {
    errno = ENOENT;
    return false;
}
bool NativeReplacement::commit() {
    return false;
}

#endif

} // namespace rtl
