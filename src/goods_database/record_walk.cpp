#include "goods_database/record_walk.h"

#include <algorithm>

namespace goods {

WalkResult walkRecords(std::span<const std::uint8_t> file, std::string_view magic,
                       const std::function<bool(std::uint8_t, RecordBytes)>& visit,
                       LastBytes lastBytes) {
    if (file.size() < magic.size())
        return WalkResult::ShortFile;
    if (!std::equal(magic.begin(), magic.end(), file.begin()))
        return WalkResult::WrongMagic;
    const std::size_t size = file.size();
    const std::size_t stopLimit = size >= 2 * magic.size() ? size - magic.size() : 0;
    bool first = true;
    for (std::size_t position = magic.size(); position < size; first = false) {
        // Past the first record, what starts within the last 8 bytes is read only as a whole
        // record ending exactly at the end of the file, and only where that is kept; other
        // trailing bytes are ignored.
        if (!first && position >= stopLimit &&
            (lastBytes == LastBytes::Ignored || position + 2 > size || file[position] < 2 ||
             position + file[position] != size))
            break;
        if (position + 2 > size)
            return WalkResult::Truncated;
        // A length below 2 cannot hold the record's own type byte (and 0 would never move on).
        const std::size_t length = file[position];
        if (length < 2)
            return WalkResult::Damaged;
        const auto record = file.subspan(position, std::min(length, size - position));
        if (!visit(file[position + 1], record))
            return length > record.size() ? WalkResult::Truncated : WalkResult::Damaged;
        position += length;
    }
    return WalkResult::Complete;
}

} // namespace goods
