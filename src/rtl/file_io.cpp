#include "rtl/file_io.h"

#include "rtl/errors.h"
#include "rtl/native_file.h"
#include "rtl/native_file_name.h"
#include "rtl/system_error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <optional>

#ifdef _WIN32
#include <QSaveFile>
#include <io.h>
#define dup _dup
#define fdopen _fdopen
#define close _close
#else
#include <unistd.h>
#endif

namespace rtl {

QString changeFileExt(const QString& path, const QString& extension) {
    const QString suffix = QFileInfo(path).suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + extension;
}
namespace {

// QFile reports the platform's reason in English only: the common cases are told from what the
// path is, the rest from errno, which the failing call has just set.
QString openFailureReason(const QString& path, bool forWriting, int errorNumber) {
    if (fileStatus(path).isDir)
        return systemErrorText(EISDIR);
    if (hasForeignBytes(path))
        return systemErrorText(errorNumber);
    const QFileInfo info(path);
    if (!forWriting && !info.exists())
        return QStringLiteral("файл не знайдено");
    if (forWriting && !info.absoluteDir().exists())
        return QStringLiteral("папку не знайдено");
    if (!forWriting && !info.isReadable())
        return QStringLiteral("немає прав на читання");
    if (forWriting && info.exists() && !info.isWritable())
        return QStringLiteral("немає прав на запис");
    return systemErrorText(errorNumber);
}

bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    errno = 0;
    if (hasForeignBytes(path))
        return openNative(file, path, mode);
    file.setFileName(path);
    return file.open(mode);
}

QByteArray readFile(const QString& path, qint64 maxBytes) {
    QFile file;
    if (!openFile(file, path, QIODevice::ReadOnly)) {
        const int errorNumber = errno;
        throw IoError(path, QStringLiteral("не вдалося відкрити (") +
                                openFailureReason(path, false, errorNumber) + u')');
    }
    QByteArray bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        throw IoError(path,
                      QStringLiteral("не вдалося прочитати (") + systemErrorText(errno) + u')');
    return bytes;
}

std::filesystem::path filesystemPath(const QString& path) {
    if (hasForeignBytes(path))
        return std::filesystem::path(nativeFileName(path).toStdString());
    return QFileInfo(path).filesystemFilePath();
}

QString writeFailure(int errorNumber) {
    return QStringLiteral("не вдалося записати (") +
           systemErrorText(errorNumber != 0 ? errorNumber : EIO) + u')';
}

// Where the bytes go: a regular file (or none yet) is replaced by a temporary file renamed over
// it only when complete; a device, FIFO or socket is written in place, since a rename would put
// a regular file where it stood (/dev/null as a dry run, /dev/stdout as a pipe), and so is a name
// of one of the process's own descriptors; a folder is refused. Failing to write, flush, sync or
// close is a failure: a full disk often shows only there.
class Target {
public:
    explicit Target(const QString& path)
        : path_(path) {
        const FileStatus status = fileStatus(path);
        if (status.isDir)
            throw IoError(path,
                          QStringLiteral("не вдалося створити (") + systemErrorText(EISDIR) + u')');
        bool opened = false;
        errno = 0;
#ifdef _WIN32
        // Unbuffered, so that a write the system refuses fails at once and QSaveFile, which
        // does not look at the flush when it commits, knows of it.
        if (status.exists && !status.isRegular) {
            opened =
                openFile(inPlace_.emplace(), path, QIODevice::WriteOnly | QIODevice::Unbuffered);
        } else {
            opened = replacement_.emplace(path).open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        }
#else
        if ((status.exists && !status.isRegular) || descriptorNamed(path) >= 0) {
            opened = inPlace_.emplace(path).open();
        } else {
            opened = replacement_.emplace(path).open();
        }
#endif
        if (!opened) {
            const int errorNumber = errno;
            throw IoError(path, QStringLiteral("не вдалося створити (") +
                                    openFailureReason(path, true, errorNumber) + u')');
        }
    }

    QFileDevice& device() {
#ifdef _WIN32
        if (inPlace_)
            return *inPlace_;
        return *replacement_;
#else
        if (inPlace_)
            return inPlace_->file();
        return replacement_->file();
#endif
    }

    void commit() {
        errno = 0;
#ifdef _WIN32
        const bool done = inPlace_ ? inPlace_->flush() : replacement_->commit();
#else
        const bool done = inPlace_ ? inPlace_->commit() : replacement_->commit();
#endif
        if (!done)
            throw IoError(path_, QStringLiteral("не вдалося зберегти (") +
                                     systemErrorText(errno != 0 ? errno : EIO) + u')');
    }

private:
#ifdef _WIN32
    std::optional<QFile> inPlace_;
    std::optional<QSaveFile> replacement_;
#else
    std::optional<NativeInPlace> inPlace_;
    std::optional<NativeReplacement> replacement_;
#endif
    QString path_;
};

} // namespace

QByteArray readWholeFile(const QString& path) {
    return readFile(path, -1);
}

QByteArray readFileHead(const QString& path, qint64 maxBytes) {
    return readFile(path, maxBytes);
}

FileStatus fileStatus(const QString& path) {
    FileStatus status;
    if (hasForeignBytes(path)) {
        statNative(path, status);
        return status;
    }
    const QFileInfo info(path);
    status.exists = info.exists();
    status.isDir = info.isDir();
    status.isRegular = info.isFile();
    status.size = info.size();
    return status;
}

bool isSameFile(const QString& first, const QString& second) {
    std::error_code error;
    return std::filesystem::equivalent(filesystemPath(first), filesystemPath(second), error) &&
           !error;
}

void writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes) {
    Target target(path);
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    errno = 0;
    if (target.device().write(data, static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        throw IoError(path, writeFailure(errno));
    target.commit();
}

void writeFileAtomically(const QString& path, const std::function<bool(std::FILE*)>& write) {
    Target target(path);
    // A second descriptor on the file for the C stream; the target still commits it.
    const int descriptor = ::dup(target.device().handle());
    std::FILE* stream = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (!stream) {
        const int errorNumber = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        throw IoError(path, writeFailure(errorNumber));
    }
    errno = 0;
    const bool written = write(stream);
    int savedErrno = errno;
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    if (!flushed && savedErrno == 0)
        savedErrno = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!closed && savedErrno == 0)
        savedErrno = errno;
    if (!written || !flushed || !closed)
        throw IoError(path, writeFailure(savedErrno));
    target.commit();
}

} // namespace rtl
