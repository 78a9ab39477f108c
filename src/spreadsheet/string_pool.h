#pragma once

// Cell texts of a workbook in large fixed-size blocks of UTF-16, and their places in blocks too:
// a sheet of 65,536 x 14 text cells must cost neither a heap block per cell nor the copies of a
// buffer growing by doubling.

#include <QStringView>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace spreadsheet {

class StringPool {
public:
    using Id = std::uint32_t;

    Id add(std::u16string_view text);
    Id add(QStringView text) {
        return add(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
    }
    // Reserves room for a text of the given length and returns where to write it (nothing to
    // write for an empty text).
    char16_t* append(std::size_t length, Id& id);
    std::u16string_view view(Id id) const {
        const Entry& entry = entries_[id >> kEntryBlockBits][id & (kEntryBlockSize - 1)];
        if (entry.length == 0)
            return {};
        return {blocks_[entry.offset >> kBlockBits].get() + (entry.offset & (kBlockSize - 1)),
                entry.length};
    }
    std::size_t size() const { return count_; }
    void clear();

private:
    static constexpr unsigned kBlockBits = 20;
    static constexpr std::size_t kBlockSize = std::size_t(1) << kBlockBits; // characters
    static constexpr unsigned kEntryBlockBits = 16;
    static constexpr std::size_t kEntryBlockSize = std::size_t(1) << kEntryBlockBits;

    struct Entry {
        std::uint32_t offset; // block << kBlockBits | position in the block
        std::uint32_t length;
    };
    void addEntry(std::uint32_t offset, std::size_t length, Id& id);

    // A text longer than a block gets blocks of its own: the first holds it, the others stay
    // empty so that offsets keep counting.
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::size_t usedInLastBlock_ = kBlockSize;
    std::vector<std::unique_ptr<Entry[]>> entries_; // blocks of kEntryBlockSize entries
    std::size_t count_ = 0;
};

} // namespace spreadsheet
