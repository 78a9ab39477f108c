#include "cli/command_line.h"
#include "cli/commands.h"
#include "rtl/errors.h"
#include "rtl/system_error_text.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

namespace cli {
namespace {

// A closed standard input ("<&-", or a service started without one) is no file at all: the
// user learns that, not the system's error number.
QString failure(const QString& what, int errorNumber) {
    if (errorNumber == EBADF)
        return QStringLiteral("стандартний ввід закрито, з нього нічого не прочитати; дайте файл "
                              "через \"<\" або \"|\", або назвіть його замість \"-\"");
    return QStringLiteral("не вдалося %1 (%2)").arg(what, rtl::systemErrorText(errorNumber));
}

constexpr qint64 kPieceSize = qint64(1) << 20;

} // namespace

QByteArray readStandardInput(qint64 maxBytes) {
    QFile in;
    errno = 0;
    // Unbuffered: read straight into the pieces below, a megabyte at a time.
    if (!in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw rtl::IoError(kStandardInputName, failure(QStringLiteral("відкрити"), errno));
    const qint64 limit = maxBytes < 0 ? std::numeric_limits<qint64>::max() : maxBytes + 1;
    // Read to its end piece by piece (a pipe gives what it has, not what was asked for), then
    // join the pieces once: a buffer grown by doubling holds two copies at a time.
    std::vector<QByteArray> pieces;
    qint64 total = 0;
    while (total < limit) {
        if (pieces.empty() || pieces.back().size() == kPieceSize) {
            pieces.emplace_back();
            pieces.back().reserve(kPieceSize);
        }
        QByteArray& piece = pieces.back();
        const qsizetype at = piece.size();
        const qint64 wanted = std::min<qint64>(kPieceSize - at, limit - total);
        piece.resize(at + wanted);
        errno = 0;
        const qint64 read = in.read(piece.data() + at, wanted);
        piece.resize(at + std::max<qint64>(read, 0));
        if (read < 0)
            throw rtl::IoError(kStandardInputName, failure(QStringLiteral("прочитати"), errno));
        if (read == 0)
            break;
        total += read;
    }
    if (pieces.size() == 1)
        return pieces.front();
    QByteArray bytes;
    bytes.reserve(total);
    for (QByteArray& piece : pieces) {
        bytes.append(piece);
        piece = QByteArray();
    }
    return bytes;
}

} // namespace cli
