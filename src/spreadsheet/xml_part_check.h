#pragma once

// liborcus 0.17's XML parser can read past the end of its buffer on some malformed parts (an
// unterminated value at the end of a part, found by fuzzing); it never meets that end on a
// well-formed part. So every XML part of a container is parsed by us first, from a buffer that
// ends in a sentinel, and only well-formed ones reach liborcus's importer.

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

// A part inflated by liborcus, its closing zero byte replaced by the sentinel.
class XmlPart {
public:
    explicit XmlPart(std::vector<unsigned char> bytes);
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), size_}; }

private:
    std::vector<unsigned char> bytes_;
    std::size_t size_ = 0;
};

} // namespace spreadsheet
