#pragma once

// Windows code page 1251, the single-byte text of the register's files.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <span>

namespace rtl {

QString fromCp1251(std::span<const char> bytes);
// A character that code page 1251 cannot hold becomes "?" (one per character, also for
// characters outside the Basic Multilingual Plane).
QByteArray toCp1251(QStringView text);

} // namespace rtl
