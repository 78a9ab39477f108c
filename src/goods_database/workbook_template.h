#pragma once

// The empty goods workbook that the program carries: load it with Workbook::LoadFromStream.

#include <cstdint>
#include <span>

namespace goods {

// The template's Excel 97-2003 file bytes, straight from memory.
std::span<const std::uint8_t> TemplateStream();

} // namespace goods
