#pragma once

// Whole-file reads and atomic whole-file writes, with failures reported as rtl::IoError.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

namespace rtl {

// What a path names, from the system (names that Qt's classes cannot reach included, see
// native_file_name.h); a path that names nothing does not exist.
struct FileStatus {
    bool exists = false;
    bool isDir = false;
    bool isRegular = false;
    qint64 size = 0;
};
FileStatus fileStatus(const QString& path);

QByteArray readWholeFile(const QString& path);
// The path with its extension (".xls") replaced, or added when it has none.
QString changeFileExt(const QString& path, const QString& extension);
// At most the first maxBytes bytes of a file.
QByteArray readFileHead(const QString& path, qint64 maxBytes);

// True when both paths name one existing file (the same device and file number, whatever the
// names, links or letter case).
bool isSameFile(const QString& first, const QString& second);

// Writes a temporary file beside the target and renames it over the target only when every
// byte is on disk, so a failure leaves an existing file as it was. A target that exists and is
// not a regular file (a device, a FIFO) is written in place; a folder is refused.
void writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes);
// The same for a writer that needs a C stream (a library writing straight to the file, without a
// copy in memory). It returns false when it could not write.
void writeFileAtomically(const QString& path, const std::function<bool(std::FILE*)>& write);

} // namespace rtl
