/*
 * Finds a bookmark in a TBookmarkList by comparing its first FSize bytes with each FSize-byte slot
 * of the block in turn.
 */
#include "db/bookmark_list.h"

#include <algorithm>

namespace db {

int TBookmarkList::IndexOf(std::span<const std::byte> bookmark) const {
    // Bytes past FSize in the given bookmark are ignored, and a shorter one matches nothing.
    if (FSize == 0 || bookmark.size() < FSize)
        return -1;
    for (std::size_t offset = 0; offset + FSize <= FBytes.size(); offset += FSize)
        if (std::equal(bookmark.begin(), bookmark.begin() + static_cast<long>(FSize),
                       FBytes.begin() + static_cast<long>(offset)))
            return static_cast<int>(offset / FSize);
    return -1;
}

} // namespace db
