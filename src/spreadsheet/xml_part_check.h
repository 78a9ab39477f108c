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

// liborcus 0.17's parser steps past the end of its buffer on an attribute value with an entity
// and no closing quote (value_with_encoded_char), and then reads on without bound. This scan of
// our own, which every part passes before any parser sees it, refuses an '&' that starts no
// reference and markup that is not closed: a tag without its '>', a quoted value without its
// closing quote, a comment, section or declaration without its end. Throws
// orcus::xml_structure_error.
void screenXml(std::string_view xml);

// The scan above, then a parse. Throws what liborcus's parser throws for malformed XML, or
// orcus::xml_structure_error.
void checkXmlPart(std::string_view xml);

} // namespace spreadsheet
