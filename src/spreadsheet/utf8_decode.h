#pragma once

// UTF-8 from a workbook's XML into UTF-16 for the string pool, without a QString per text;
// a malformed sequence reads as U+FFFD, as Qt would read it.

#include <string>
#include <string_view>

namespace spreadsheet {

// Replaces out's content with the decoded text, reusing its capacity.
void decodeUtf8(std::string_view utf8, std::u16string& out);

} // namespace spreadsheet
