#pragma once

// Bookmarks of many records kept in one block (a grid's rows), each BookmarkSize bytes.

#include <cstddef>
#include <span>
#include <vector>

namespace db {

class TBookmarkList {
public:
    explicit TBookmarkList(int bookmarkSize = 0)
        : FSize(bookmarkSize > 0 ? static_cast<std::size_t>(bookmarkSize) : 0) {}

    int Count() const { return FSize == 0 ? 0 : static_cast<int>(FBytes.size() / FSize); }
    std::span<const std::byte> operator[](int index) const {
        return std::span<const std::byte>(FBytes).subspan(static_cast<std::size_t>(index) * FSize,
                                                          FSize);
    }
    void Append(std::span<const std::byte> bookmark) {
        FBytes.insert(FBytes.end(), bookmark.begin(), bookmark.begin() + static_cast<long>(FSize));
    }
    // Index of the first equal bookmark, -1 when absent.
    int IndexOf(std::span<const std::byte> bookmark) const;

private:
    std::size_t FSize;
    std::vector<std::byte> FBytes;
};

} // namespace db
