#pragma once

// Every XML part of a container is parsed by us before liborcus's importer sees it: only
// well-formed parts, whose elements all close in order, reach it (see orcus_input_container.h).

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace spreadsheet {

// The elements open at the parser's position: the non-namespace parser leaves matching end
// tags to its handler.
class XmlNesting {
public:
    // Views into the XML, which outlives the parse.
    void open(std::string_view prefix, std::string_view name) { open_.emplace_back(prefix, name); }
    // Throws orcus::xml_structure_error for an end tag that closes another element.
    void close(std::string_view prefix, std::string_view name);
    // Throws orcus::xml_structure_error unless every element was closed.
    void finish() const;

private:
    std::vector<std::pair<std::string_view, std::string_view>> open_;
};

// Throws what liborcus's parser throws for malformed XML, or orcus::xml_structure_error.
void checkXmlPart(std::string_view xml);

} // namespace spreadsheet
