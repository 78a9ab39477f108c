#include "goods_database/record_walk.h"

#include <algorithm>

namespace goods {

WalkResult
walkRecords(std::span<const std::uint8_t> file, std::string_view magic,
            const std::function<bool(std::uint8_t, std::span<const std::uint8_t>)>& visit) {
    if (file.size() < magic.size())
        return WalkResult::Truncated;
    if (!std::equal(magic.begin(), magic.end(), file.begin()))
        return WalkResult::WrongMagic;
    const std::size_t size = file.size();
    const std::size_t stopLimit = size >= 2 * magic.size() ? size - magic.size() : 0;
    bool first = true;
    for (std::size_t position = magic.size(); position < size; first = false) {
        if (position + 2 > size)
            return WalkResult::Truncated;
        // A length below 2 cannot hold the record's own type byte (and 0 would never move on).
        const std::size_t length = file[position];
        if (length < 2)
            return WalkResult::Damaged;
        if (!first && position >= stopLimit && position + length != size)
            break;
        const auto record = file.subspan(position, std::min(length, size - position));
        if (!visit(file[position + 1], record))
            return length > record.size() ? WalkResult::Truncated : WalkResult::Damaged;
        position += length;
    }
    return WalkResult::Complete;
}

} // namespace goods
