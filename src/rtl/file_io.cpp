#include "rtl/file_io.h"

#include "rtl/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rtl {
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

} // namespace

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(path, QStringLiteral("не вдалося відкрити (") +
                                openFailureReason(path, file, false) + u')');
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(path, QStringLiteral("не вдалося прочитати (") + file.errorString() + u')');
    return bytes;
}

void writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(path, QStringLiteral("не вдалося створити (") +
                                openFailureReason(path, file, true) + u')');
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    if (file.write(data, static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw IoError(path, QStringLiteral("не вдалося записати (") + file.errorString() + u')');
    if (!file.commit())
        throw IoError(path, QStringLiteral("не вдалося зберегти (") + file.errorString() + u')');
}

} // namespace rtl
