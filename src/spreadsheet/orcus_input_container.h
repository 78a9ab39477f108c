#pragma once

// liborcus 0.17's XML parser, built for AVX2, loads 32 bytes at a time while it skips blanks and
// so reads up to 31 bytes past the end of a part (found by fuzzing: a crash where the part ended
// next to an unmapped page). It never needs to skip within the last 32 bytes of a well-formed
// part that ends in 32 blanks. So liborcus reads a container of our own: the XML parts checked
// by us, each stored with that padding; and our own passes parse from padded buffers too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

inline constexpr std::size_t kParserOverread = 32;

// A part's text with kParserOverread readable bytes after it.
class PaddedText {
public:
    // padded holds the text's size bytes, then at least kParserOverread blanks.
    PaddedText(std::string padded, std::size_t size)
        : bytes_(std::move(padded))
        , size_(size) {}
    std::string_view text() const { return {bytes_.data(), size_}; }

private:
    std::string bytes_;
    std::size_t size_ = 0;
};

// Builds a ZIP container of stored entries, each XML text followed by kParserOverread blanks.
class OrcusInputContainer {
public:
    void add(std::string_view name, std::string_view xml);
    // The finished container's bytes, with room after them for the parser as well.
    std::string_view finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::string bytes_;
    std::vector<Entry> entries_;
};

} // namespace spreadsheet
