#pragma once

// Whether a compound file was cut short: its header names the sectors of its allocation tables
// and directory, and a file that ends before them was not written or copied to its end.

#include <cstdint>
#include <span>

namespace spreadsheet {

// header: the file's first bytes (512 or more, fewer when the file is shorter).
bool endsBeforeItsSectors(std::span<const std::uint8_t> header, std::uint64_t fileSize);

} // namespace spreadsheet
