#pragma once

// Files reached through the system's own calls: names that Qt's classes cannot reach
// (native_file_name.h), and every file written, because a write is done only when the flush, the
// fsync and the close have all succeeded, and Qt's classes let a failed flush at close pass (a
// full disk then looks like a saved file). Only POSIX has these; elsewhere nothing calls them.

#include "rtl/file_io.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rtl {

// False, errno set, when the system refuses.
bool statNative(const QString& path, FileStatus& status);
bool openNative(QFile& file, const QString& path, QIODevice::OpenMode mode);

// The descriptor of this process that a name stands for (/dev/stdout, /dev/fd/3,
// /proc/self/fd/3, or a link to one of them), open or not; -1 for any other name.
int descriptorNamed(const QString& path);

// A descriptor of our own, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor)
        : descriptor_(descriptor) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }
    void reset(int descriptor = -1);
    // False, errno set, when closing reports a failure (a write that did not reach the disk).
    bool close();

private:
    int descriptor_ = -1;
};

// An existing target written where it stands: a device or a FIFO by its name (a rename would put
// a regular file in its place), and a name of one of the process's own descriptors through that
// very descriptor, so that the bytes go where it points and at its position ("-" as standard
// output redirected to a file).
class NativeInPlace {
public:
    explicit NativeInPlace(const QString& path);

    // False, errno set, when it cannot be opened for writing.
    bool open();
    QFile& file() { return file_; }
    // The buffer flushed, a regular file synced, the descriptor closed; false, errno set, when
    // any of them fails.
    bool commit();

private:
    QString path_;
    Descriptor descriptor_;
    QFile file_;
};

// A temporary file in the folder of the target's final name (a link is followed, so the link
// stays and what it points to is replaced), unnamed where the file system allows, put in the
// target's place by commit; nothing is left of it when not committed. It takes an existing
// target's mode (and owner, where the system lets us), and a short name of its own, so that a
// target whose name is as long as the system allows can still be replaced.
class NativeReplacement {
public:
    explicit NativeReplacement(const QString& path);
    ~NativeReplacement();
    NativeReplacement(const NativeReplacement&) = delete;
    NativeReplacement& operator=(const NativeReplacement&) = delete;

    // False, errno set, when the temporary file cannot be made.
    bool open();
    QFile& file() { return file_; }
    // Every byte on disk, the descriptor closed, then the rename; false, errno set, when any of
    // them fails.
    bool commit();

private:
    bool takeTargetsMode();

    QByteArray target_;
    QByteArray name_;      // the final name's last part, in folder_
    QByteArray temporary_; // the temporary file's name in folder_, once it has one
    Descriptor folder_;
    Descriptor descriptor_;
    QFile file_;
    bool unnamed_ = false;
    bool committed_ = false;
};

} // namespace rtl
