#include "rtl/file_io.h"

#include "rtl/errors.h"
#include "rtl/system_error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <filesystem>
#include <optional>

#ifdef _WIN32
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
    const QFileInfo info(path);
    if (info.isDir())
        return systemErrorText(EISDIR);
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

QByteArray readFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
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

QString writeFailure(int errorNumber) {
    return QStringLiteral("не вдалося записати (") + systemErrorText(errorNumber) + u')';
}

// Where the bytes go: a regular file (or none yet) is replaced by a temporary file renamed over
// it only when complete; a device, FIFO or socket is written in place, since a rename would put
// a regular file where it stood (/dev/null as a dry run, /dev/stdout as a pipe); a folder is
// refused.
class Target {
public:
    explicit Target(const QString& path)
        : path_(path) {
        const QFileInfo info(path);
        if (info.isDir())
            throw IoError(path,
                          QStringLiteral("не вдалося створити (") + systemErrorText(EISDIR) + u')');
        if (info.exists() && !info.isFile())
            inPlace_.emplace(path);
        else
            replacement_.emplace(path);
        QFileDevice& file = device();
        errno = 0;
        if (!file.open(QIODevice::WriteOnly)) {
            const int errorNumber = errno;
            throw IoError(path, QStringLiteral("не вдалося створити (") +
                                    openFailureReason(path, true, errorNumber) + u')');
        }
    }

    QFileDevice& device() {
        return inPlace_ ? static_cast<QFileDevice&>(*inPlace_) : *replacement_;
    }

    void commit() {
        errno = 0;
        const bool done = inPlace_ ? inPlace_->flush() : replacement_->commit();
        if (!done)
            throw IoError(path_,
                          QStringLiteral("не вдалося зберегти (") + systemErrorText(errno) + u')');
    }

private:
    QString path_;
    std::optional<QFile> inPlace_;
    std::optional<QSaveFile> replacement_;
};

} // namespace

QByteArray readWholeFile(const QString& path) {
    return readFile(path, -1);
}

QByteArray readFileHead(const QString& path, qint64 maxBytes) {
    return readFile(path, maxBytes);
}

bool isSameFile(const QString& first, const QString& second) {
    std::error_code error;
    return std::filesystem::equivalent(QFileInfo(first).filesystemFilePath(),
                                       QFileInfo(second).filesystemFilePath(), error) &&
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
    std::fclose(stream);
    if (!written || !flushed)
        throw IoError(path, writeFailure(savedErrno));
    target.commit();
}

} // namespace rtl
