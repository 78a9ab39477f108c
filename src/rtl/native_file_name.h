#pragma once

// File names as the system gives them. A POSIX name is bytes, and one that is not valid UTF-8 (a
// cp1251 name from a USB stick) must still open: each byte that UTF-8 cannot read is kept in the
// QString as U+DC80 + its value less 0x80 (a lone low surrogate, which no decoded name holds), so
// that the name converts back to the very same bytes. Qt's own file classes would turn such bytes
// into U+FFFD and miss the file; the functions of file_io.h open those names themselves.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace rtl {

QString fileNameFromNative(QByteArrayView bytes);
QByteArray nativeFileName(const QString& name);
// True when the name holds bytes kept as above, so that only the system's own calls reach it.
bool hasForeignBytes(const QString& name);

} // namespace rtl
