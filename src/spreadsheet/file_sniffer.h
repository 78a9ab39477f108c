#pragma once

// Tells what a file that is not an OLE2 compound file looks like, so that the user learns why a
// ".xls" did not open (many are web pages, XML, CSV or renamed .xlsx files).

#include <QString>
#include <cstdint>
#include <span>

namespace spreadsheet {

// A Ukrainian phrase completing "Файл "...": " for bytes that are not a compound file.
QString describeForeignFile(std::span<const std::uint8_t> bytes);

} // namespace spreadsheet
