#include "rtl/native_file.h"

#include "rtl/native_file_name.h"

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

NativeReplacement::NativeReplacement(const QString& path)
    : target_(nativeFileName(path)) {}

NativeReplacement::~NativeReplacement() {
    if (temporary_.isEmpty() || committed_)
        return;
    file_.close();
    ::unlink(temporary_.constData());
}

bool NativeReplacement::open() {
    const qsizetype slash = target_.lastIndexOf('/');
    QByteArray pattern = (slash < 0 ? QByteArray() : target_.left(slash + 1)) + ".rx90-XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        return false;
    temporary_ = pattern;
    // mkstemp makes it private to the user; a new file gets what the umask allows, as elsewhere.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    return file_.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

bool NativeReplacement::commit() {
    if (!file_.flush() || ::fsync(file_.handle()) != 0)
        return false;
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
