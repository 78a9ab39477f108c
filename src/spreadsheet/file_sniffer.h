#pragma once

// Tells what a file that holds no workbook looks like, so that the user learns why it did not open
// (many are web pages, XML, CSV or other documents).

#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

// A Ukrainian phrase completing "Файл "...": " for bytes that are neither a compound file nor
// a ZIP container.
QString describeForeignFile(std::span<const std::uint8_t> bytes);
// The same for a ZIP container without a workbook, told by its entry names and the media type
// in its "mimetype" entry.
QString describeForeignZip(const std::vector<std::string>& names, std::string_view mimetype);

} // namespace spreadsheet
