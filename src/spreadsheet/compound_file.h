#pragma once

// The OLE2 compound file around a workbook stream, read and written with libgsf.

#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace spreadsheet {

inline constexpr std::uint8_t kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                           0xA1, 0xB1, 0x1A, 0xE1};

struct CompoundFileContent {
    std::vector<std::string> streamNames; // of the root storage
    std::optional<std::vector<std::uint8_t>> workbook;
};

// Reads the root storage's stream names and the bytes of its "Workbook" stream (letter case
// ignored). Throws rtl::FileFormatError naming the file when the container is damaged.
CompoundFileContent readCompoundFile(std::span<const std::uint8_t> bytes, const QString& fileName);
// The same read from a file, sector by sector, without a copy of the whole file in memory.
CompoundFileContent readCompoundFile(const QString& path);

// A compound file holding one stream of that name, in memory.
std::vector<std::uint8_t> writeCompoundFile(const char* streamName,
                                            std::span<const std::uint8_t> stream);
// The same handed to use while the library's buffer lives, without a copy of it.
void writeCompoundFile(const char* streamName, std::span<const std::uint8_t> stream,
                       const std::function<void(std::span<const std::uint8_t>)>& use);
// The same written into an open file; false when writing failed. The library writes the header
// last, seeking back to the start: the file must be seekable (not a pipe).
bool writeCompoundFile(const char* streamName, std::span<const std::uint8_t> stream,
                       std::FILE* out);

} // namespace spreadsheet
