#pragma once

// The distinct texts of a workbook in first-seen order, for the shared string table: an
// open-addressing hash of indices, since a node-based map costs a heap block per text on sheets
// of a million cells.

#include <cstdint>
#include <string_view>
#include <vector>

namespace spreadsheet {

class SharedStringIndex {
public:
    // The text's index among the distinct texts, adding it when new. The view must outlive the
    // index.
    std::uint32_t insert(std::u16string_view text);
    // Room for that many texts: the slots at once, so that they are never rehashed on the way.
    void reserve(std::size_t texts);
    const std::vector<std::u16string_view>& texts() const { return texts_; }

private:
    void rehash(std::size_t slots);

    std::vector<std::u16string_view> texts_;
    std::vector<std::uint32_t> slots_; // index + 1 of a text, 0 for a free slot
};

} // namespace spreadsheet
