#pragma once

// Windows code page 1251, the single-byte text of the register's files.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <span>
#include <vector>

namespace rtl {

QString fromCp1251(std::span<const char> bytes);
// The same characters written at out, which has room for one per byte.
void fromCp1251(std::span<const char> bytes, char16_t* out);
// The text in composed form (NFC), so that letters typed with combining marks keep their 1251
// form, and with the Ukrainian apostrophe U+02BC as 1251's right single quote. A character that
// code page 1251 still cannot hold becomes "?" (one per character, also for characters outside
// the Basic Multilingual Plane); lost, when given, tells whether any did.
QByteArray toCp1251(QStringView text, bool* lost = nullptr);
// The same bytes into a buffer the caller reuses.
void toCp1251(QStringView text, std::vector<char>& bytes, bool* lost = nullptr);
// The characters of the text that toCp1251 writes as "?", each once, in the order they come;
// empty when it loses none.
QString missingFromCp1251(QStringView text);

} // namespace rtl
