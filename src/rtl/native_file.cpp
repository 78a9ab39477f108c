#include "rtl/native_file.h"

#include "rtl/native_file_name.h"

#include <QRandomGenerator>
#include <cerrno>

#ifndef _WIN32
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rtl {

#ifndef _WIN32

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

namespace {

// The target's name with its last part replaced.
QByteArray besideTarget(const QByteArray& target, const QByteArray& name) {
    const qsizetype slash = target.lastIndexOf('/');
    return (slash < 0 ? QByteArray() : target.left(slash + 1)) + name;
}

} // namespace

NativeReplacement::NativeReplacement(const QString& path)
    : target_(nativeFileName(path)) {}

NativeReplacement::~NativeReplacement() {
    if (temporary_.isEmpty() || committed_)
        return;
    file_.close();
    ::unlink(temporary_.constData());
}

bool NativeReplacement::open() {
    int descriptor = -1;
#ifdef O_TMPFILE
    // A file without a name until it is complete, so that a process killed while writing leaves
    // nothing beside the target. Not every file system has them; a named file then.
    const qsizetype slash = target_.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target_.left(slash + 1);
    descriptor = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed_ = descriptor >= 0;
#endif
    if (descriptor < 0) {
        QByteArray pattern = besideTarget(target_, ".rx90-XXXXXX");
        descriptor = ::mkstemp(pattern.data());
        if (descriptor < 0)
            return false;
        temporary_ = pattern;
        // mkstemp makes it private to the user; a new file gets what the umask allows, as
        // elsewhere.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
    }
    if (file_.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    errno = EIO;
    return false;
}

bool NativeReplacement::commit() {
    if (!file_.flush() || ::fsync(file_.handle()) != 0)
        return false;
    if (unnamed_) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file_.handle());
        // A target not there yet takes the name at once; a link cannot replace a file, so an
        // existing target gets a temporary name renamed over it (a kill in between, a matter of
        // microseconds, leaves that name).
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target_.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            file_.close();
            committed_ = true;
            return true;
        }
        for (int attempt = 0; errno == EEXIST && attempt < 16; ++attempt) {
            const QByteArray name = besideTarget(
                target_,
                ".rx90-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36));
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = name;
                break;
            }
        }
        if (temporary_.isEmpty())
            return false;
    }
    file_.close();
    if (::rename(temporary_.constData(), target_.constData()) != 0)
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
