#pragma once

// Files whose names only the system's own calls reach (native_file_name.h): opened by their bytes
// and handed to QFile as descriptors. Only POSIX names can be such; elsewhere nothing calls these.

#include "rtl/file_io.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rtl {

// False, errno set, when the system refuses.
bool statNative(const QString& path, FileStatus& status);
bool openNative(QFile& file, const QString& path, QIODevice::OpenMode mode);

// A temporary file in the target's folder (unnamed where the file system allows), put in the
// target's place by commit; nothing is left of it when not committed.
class NativeReplacement {
public:
    explicit NativeReplacement(const QString& path);
    ~NativeReplacement();
    NativeReplacement(const NativeReplacement&) = delete;
    NativeReplacement& operator=(const NativeReplacement&) = delete;

    // False, errno set, when the temporary file cannot be made.
    bool open();
    QFile& file() { return file_; }
    // Every byte on disk, then the rename; false, errno set, when either fails.
    bool commit();

private:
    QByteArray target_;
    QByteArray temporary_;
    QFile file_;
    bool unnamed_ = false;
    bool committed_ = false;
};

} // namespace rtl
