#include "rtl/file_io.h"

#include "rtl/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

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

// QFile reports the platform's reason in English only; tell the common cases ourselves.
QString openFailureReason(const QString& path, const QFileDevice& file, bool forWriting) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("це папка, а не файл");
    if (!forWriting && !info.exists())
        return QStringLiteral("файл не знайдено");
    if (forWriting && !info.absoluteDir().exists())
        return QStringLiteral("папку не знайдено");
    if (!forWriting && !info.isReadable())
        return QStringLiteral("немає прав на читання");
    if (forWriting && info.exists() && !info.isWritable())
        return QStringLiteral("немає прав на запис");
    return file.errorString();
}

QByteArray readFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(path, QStringLiteral("не вдалося відкрити (") +
                                openFailureReason(path, file, false) + u')');
    QByteArray bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        throw IoError(path, QStringLiteral("не вдалося прочитати (") + file.errorString() + u')');
    return bytes;
}

void openForSaving(QSaveFile& file, const QString& path) {
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(path, QStringLiteral("не вдалося створити (") +
                                openFailureReason(path, file, true) + u')');
}

void commit(QSaveFile& file, const QString& path) {
    if (!file.commit())
        throw IoError(path, QStringLiteral("не вдалося зберегти (") + file.errorString() + u')');
}

QString writeFailure(const QString& reason) {
    return QStringLiteral("не вдалося записати (") + reason + u')';
}

} // namespace

QByteArray readWholeFile(const QString& path) {
    return readFile(path, -1);
}

QByteArray readFileHead(const QString& path, qint64 maxBytes) {
    return readFile(path, maxBytes);
}

void writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes) {
    QSaveFile file(path);
    openForSaving(file, path);
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    if (file.write(data, static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw IoError(path, writeFailure(file.errorString()));
    commit(file, path);
}

void writeFileAtomically(const QString& path, const std::function<bool(std::FILE*)>& write) {
    QSaveFile file(path);
    openForSaving(file, path);
    // A second descriptor on the temporary file for the C stream; QSaveFile still renames it.
    const int descriptor = ::dup(file.handle());
    std::FILE* stream = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (!stream) {
        if (descriptor >= 0)
            ::close(descriptor);
        throw IoError(path, writeFailure(QString::fromLocal8Bit(std::strerror(errno))));
    }
    const bool written = write(stream);
    const int savedErrno = errno;
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    std::fclose(stream);
    if (!written || !flushed)
        throw IoError(path, writeFailure(QString::fromLocal8Bit(std::strerror(savedErrno))));
    commit(file, path);
}

} // namespace rtl
