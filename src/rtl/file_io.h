#pragma once

// Whole-file reads and atomic whole-file writes, with failures reported as rtl::IoError.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

namespace rtl {

QByteArray readWholeFile(const QString& path);

// Writes a temporary file beside the target and renames it over the target only when every
// byte is on disk, so a failure leaves an existing file as it was.
void writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes);

} // namespace rtl
