#include "cli/command_line.h"
#include "cli/commands.h"
#include "rtl/errors.h"
#include "rtl/system_error_text.h"

#include <QFile>
#include <cerrno>
#include <cstdio>

namespace cli {

QByteArray readStandardInput(qint64 maxBytes) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw rtl::IoError(
            kStandardInputName,
            QStringLiteral("не вдалося відкрити (%1)").arg(rtl::systemErrorText(errno)));
    // Read to its end piece by piece: a pipe gives what it has, not what was asked for.
    QByteArray bytes;
    char buffer[1 << 16];
    for (;;) {
        errno = 0;
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0)
            throw rtl::IoError(
                kStandardInputName,
                QStringLiteral("не вдалося прочитати (%1)").arg(rtl::systemErrorText(errno)));
        if (read == 0)
            return bytes;
        bytes.append(buffer, read);
        if (maxBytes >= 0 && bytes.size() > maxBytes)
            return bytes;
    }
}

} // namespace cli
