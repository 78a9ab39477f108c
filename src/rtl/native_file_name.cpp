/*
 * Converts POSIX name bytes to QString and back without loss. Runs of valid UTF-8 decode as usual,
 * and each byte that begins no valid sequence becomes one char at U+DC80 plus its value less 0x80,
 * which nativeFileName turns back into that byte. validSequence drives the decoding, and isKept
 * finds kept chars both for the encoding and for the check. On Windows, QFile's own conversion is
 * used unchanged.
 */
#include "rtl/native_file_name.h"

#include <QFile>

namespace rtl {
namespace {

constexpr char16_t kFirstKept = 0xDC80;
constexpr char16_t kLastKept = 0xDCFF;

// The length of the valid UTF-8 sequence at the start of bytes, 0 when there is none: no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
qsizetype validSequence(QByteArrayView bytes) {
    const auto at = [&](qsizetype i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // the range of the second byte
    // Leads 0xC0 and 0xC1 could only start overlong forms, so they fall to the rejecting branch
    // along with 0x80-0xBF and 0xF5 and up.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0, 0xED, 0xF0 and 0xF4 the second byte's range is narrowed to rule out overlong
        // forms, surrogates and values past U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    return length;
}

bool isKept(const QString& name, qsizetype i) {
    const char16_t c = name[i].unicode();
    // A low surrogate right after a high one is half of a real character, not a kept byte.
    return c >= kFirstKept && c <= kLastKept && (i == 0 || !name[i - 1].isHighSurrogate());
}

} // namespace

QString fileNameFromNative(QByteArrayView bytes) {
#ifdef _WIN32
    return QFile::decodeName(bytes.toByteArray());
#else
    QString name;
    qsizetype validFrom = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = validSequence(bytes.sliced(i));
        if (length > 0) {
            i += length;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(validFrom, i - validFrom));
        // ASCII is always valid, so only bytes 0x80 and up reach here, and the char stays within
        // U+DC80..U+DCFF: byte 0xC0 becomes U+DCC0.
        name +=
            QChar(static_cast<char16_t>(kFirstKept + static_cast<unsigned char>(bytes[i]) - 0x80));
        validFrom = ++i;
    }
    return name + QString::fromUtf8(bytes.sliced(validFrom));
#endif
}

QByteArray nativeFileName(const QString& name) {
    if (!hasForeignBytes(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    qsizetype validFrom = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isKept(name, i))
            continue;
        bytes += QStringView(name).sliced(validFrom, i - validFrom).toUtf8();
        bytes += static_cast<char>(name[i].unicode() - kFirstKept + 0x80);
        validFrom = i + 1;
    }
    return bytes + QStringView(name).sliced(validFrom).toUtf8();
}

bool hasForeignBytes(const QString& name) {
#ifdef _WIN32
    static_cast<void>(name);
    return false;
#else
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isKept(name, i))
            return true;
    return false;
#endif
}

} // namespace rtl
