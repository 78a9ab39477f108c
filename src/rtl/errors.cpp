/*
 * Builds the error messages. Error keeps a UTF-8 copy so that what() returns a pointer valid as
 * long as the exception.
 */
#include "rtl/errors.h"

namespace rtl {

Error::Error(QString message)
    : message_(std::move(message))
    , utf8_(message_.toStdString()) {}

IoError::IoError(const QString& file, const QString& reason)
    : Error(QStringLiteral("Помилка роботи з файлом \"%1\": %2").arg(file, reason))
    , file_(file) {}

FileFormatError::FileFormatError(const QString& file, const QString& problem)
    : Error(QStringLiteral("Файл \"%1\": %2").arg(file, problem))
    , file_(file) {}

} // namespace rtl
