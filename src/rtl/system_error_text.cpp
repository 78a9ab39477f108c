/*
 * Maps an errno value to a fixed Ukrainian reason. Codes that share a meaning, such as EACCES and
 * EPERM or EMFILE and ENFILE, share a text, and any other code falls to the default, which names
 * its number.
 */
#include "rtl/system_error_text.h"

#include <cerrno>

namespace rtl {

QString systemErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("файл або папку не знайдено");
    case EACCES:
    case EPERM:
        return QStringLiteral("немає дозволу");
    case EROFS:
        return QStringLiteral("файлова система лише для читання");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("на диску немає місця");
    case EFBIG:
        return QStringLiteral("файл завеликий для цієї файлової системи");
    case ENAMETOOLONG:
        return QStringLiteral("задовга назва файлу");
    case EISDIR:
        return QStringLiteral("це папка, а не файл");
    case ENOTDIR:
        return QStringLiteral("частина шляху не є папкою");
    case EIO:
        return QStringLiteral("помилка введення-виведення пристрою");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл зайнятий іншою програмою");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("відкрито забагато файлів");
    case EXDEV:
        return QStringLiteral("тимчасовий файл опинився на іншому диску");
    case EEXIST:
        return QStringLiteral("файл уже існує");
    case ELOOP:
        return QStringLiteral("забагато посилань у шляху (можливо, посилання вказує на себе)");
    case EBADF:
        return QStringLiteral("файл або потік закрито");
    case EINVAL:
        return QStringLiteral("недопустима назва файлу або операція");
    // Any code not listed, zero and negatives included, is shown by its number.
    default:
        return QStringLiteral("системна помилка з кодом %1").arg(errorNumber);
    }
}

} // namespace rtl
