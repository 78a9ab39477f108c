#pragma once

// Cell texts of a workbook in one growing UTF-16 buffer: a sheet of 65,536 x 14 text cells must
// not cost a heap block per cell.

#include <QStringView>

#include <cstdint>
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
    // Reserves room for a text of the given length and returns where to write it.
    char16_t* append(std::size_t length, Id& id);
    std::u16string_view view(Id id) const {
        const Entry& entry = entries_[id];
        return {chars_.data() + entry.offset, entry.length};
    }
    std::size_t size() const { return entries_.size(); }
    void clear();
    void reserve(std::size_t texts, std::size_t characters);

private:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<char16_t> chars_;
    std::vector<Entry> entries_;
};

} // namespace spreadsheet
