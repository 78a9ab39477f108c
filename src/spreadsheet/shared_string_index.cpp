/*
 * Keeps texts_ in insertion order and slots_ as a linear-probing table whose size is a power of
 * two and at least twice the number of texts, so every probe reaches a free slot.
 */
#include "spreadsheet/shared_string_index.h"

namespace spreadsheet {
namespace {

// 32-bit FNV-1a with one step per UTF-16 unit, so equal texts always hash alike.
std::uint32_t hashOf(std::u16string_view text) {
    std::uint32_t hash = 2166136261u; // FNV-1a over the UTF-16 units
    for (const char16_t c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

void SharedStringIndex::rehash(std::size_t slots) {
    slots_.assign(slots, 0);
    // The mask works only because slot counts are powers of two: 1,024 slots give mask 1,023.
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        std::size_t slot = hashOf(texts_[i]) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void SharedStringIndex::reserve(std::size_t texts) {
    texts_.reserve(texts);
    std::size_t slots = 1024;
    // For 3,000 texts: 3,001 × 2 = 6,002, so the slots double from 1,024 to 8,192.
    while (slots < (texts + 1) * 2)
        slots *= 2;
    // The table never shrinks here.
    if (slots > slots_.size())
        rehash(slots);
}

std::uint32_t SharedStringIndex::insert(std::u16string_view text) {
    // Grows before passing half full: with 1,024 slots the 512th text still fits, and the 513th
    // doubles the table to 2,048.
    if ((texts_.size() + 1) * 2 > slots_.size())
        rehash(slots_.empty() ? 1024 : slots_.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hashOf(text) & mask;
    while (slots_[slot] != 0) {
        const std::uint32_t index = slots_[slot] - 1;
        // A text already present returns its existing index and nothing is added.
        if (texts_[index] == text)
            return index;
        slot = (slot + 1) & mask;
    }
    texts_.push_back(text);
    slots_[slot] = static_cast<std::uint32_t>(texts_.size());
    return static_cast<std::uint32_t>(texts_.size() - 1);
}

} // namespace spreadsheet
