#pragma once

// A manual page in troff (man macros) made from a help text laid out as rx90conv's: a title line
// "NAME — summary", a blank line, a heading line, the usage entries (a synopsis indented by two
// spaces, continued deeper; its description indented by six, where a line starting with "-" is
// an option, its text after two spaces or on lines indented deeper), a blank line, then
// paragraphs separated by blank lines.

#include <string>
#include <string_view>
#include <vector>

namespace manual {

// The section headings of one language.
struct Headings {
    std::string_view name;
    std::string_view synopsis;
    std::string_view description;
    std::string_view seeAlso;
};

inline constexpr Headings kUkrainianHeadings{"НАЗВА", "СИНТАКСИС", "ОПИС", "ДИВ. ТАКОЖ"};
inline constexpr Headings kEnglishHeadings{"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"};

struct Page {
    std::string_view helpText;
    Headings headings;
    // The program's version and the manual's source (the product), for the page's header.
    std::string_view version;
    std::string_view source;
    // A paragraph that opens the description, before the usage entries; may be empty.
    std::string_view lead;
    // Other pages, as "rx90(1)".
    std::vector<std::string_view> seeAlso;
};

// The page in section 1. Raises std::invalid_argument when the help text lacks the layout.
std::string manualPage(const Page& page);

// Text for a troff text line: backslashes, hyphens and a leading dot or apostrophe escaped.
std::string troffText(std::string_view text);

} // namespace manual
