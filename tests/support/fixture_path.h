/*
 * Joins the RX90_FIXTURES directory and a UTF-8 relative path with a slash.
 */
#pragma once

#include <QString>

namespace test_support {

inline QString fixture(const char* relativePath) {
    return QStringLiteral(RX90_FIXTURES "/") + QString::fromUtf8(relativePath);
}

} // namespace test_support
