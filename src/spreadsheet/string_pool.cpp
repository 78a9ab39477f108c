#include "spreadsheet/string_pool.h"

#include "rtl/errors.h"

#include <algorithm>
#include <limits>

namespace spreadsheet {

char16_t* StringPool::append(std::size_t length, Id& id) {
    const std::size_t offset = chars_.size();
    if (offset + length > std::numeric_limits<std::uint32_t>::max() ||
        entries_.size() >= std::numeric_limits<Id>::max())
        throw rtl::Error(QStringLiteral("Книга містить забагато тексту"));
    chars_.resize(offset + length);
    id = static_cast<Id>(entries_.size());
    entries_.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)});
    return chars_.data() + offset;
}

StringPool::Id StringPool::add(std::u16string_view text) {
    Id id = 0;
    char16_t* out = append(text.size(), id);
    std::copy(text.begin(), text.end(), out);
    return id;
}

void StringPool::clear() {
    chars_.clear();
    chars_.shrink_to_fit();
    entries_.clear();
    entries_.shrink_to_fit();
}

void StringPool::reserve(std::size_t texts, std::size_t characters) {
    entries_.reserve(texts);
    chars_.reserve(characters);
}

} // namespace spreadsheet
