/*
 * Stores every text in large char16_t blocks and gives it an Id that indexes entries_, which are
 * themselves kept in blocks of kEntryBlockSize. An entry packs the text's block number above
 * kBlockBits and its position below into 32 bits, together with the length. Short texts fill the
 * last block in turn. A text longer than a block gets one allocation of its own, followed by
 * enough empty block slots to keep the numbering in step with its size. clear returns the pool to
 * its empty state.
 */
#include "spreadsheet/string_pool.h"

#include "rtl/errors.h"

#include <algorithm>
#include <limits>

namespace spreadsheet {

void StringPool::addEntry(std::uint32_t offset, std::size_t length, Id& id) {
    // Ids run up to one below the largest Id.
    if (count_ >= std::numeric_limits<Id>::max())
        throw rtl::Error(QStringLiteral("Книга містить забагато тексту"));
    // A new entry block starts at every multiple of kEntryBlockSize, which must be a power of two
    // for the mask.
    if ((count_ & (kEntryBlockSize - 1)) == 0)
        entries_.push_back(std::make_unique_for_overwrite<Entry[]>(kEntryBlockSize));
    id = static_cast<Id>(count_++);
    entries_.back()[id & (kEntryBlockSize - 1)] = {offset, static_cast<std::uint32_t>(length)};
}

char16_t* StringPool::append(std::size_t length, Id& id) {
    // An empty text takes no storage and gets a null pointer, into which add copies nothing.
    if (length == 0) {
        addEntry(0, 0, id);
        return nullptr;
    }
    const bool ownBlocks = length > kBlockSize;
    // A text of two and a half blocks takes 3 block numbers; a short text needs 1 new block only
    // when it does not fit in what remains of the last.
    const std::size_t blocksNeeded = ownBlocks ? (length + kBlockSize - 1) / kBlockSize
                                               : (usedInLastBlock_ + length > kBlockSize ? 1 : 0);
    // The offset leaves 32 - kBlockBits bits for the block number, which bounds the number of
    // blocks.
    const std::size_t maxBlocks = (std::size_t(1) << (32 - kBlockBits));
    if (blocks_.size() + blocksNeeded > maxBlocks)
        throw rtl::Error(QStringLiteral("Книга містить забагато тексту"));
    if (blocksNeeded > 0) {
        blocks_.push_back(
            std::make_unique_for_overwrite<char16_t[]>(ownBlocks ? length : kBlockSize));
        // The extra slots stay null; they only reserve block numbers.
        for (std::size_t i = 1; i < blocksNeeded; ++i)
            blocks_.emplace_back();
        // After a long text, kBlockSize marks the last block full, so the next short text opens a
        // new block instead of writing into a null placeholder.
        usedInLastBlock_ = ownBlocks ? kBlockSize : 0;
    }
    const std::size_t first = blocks_.size() - blocksNeeded;
    const std::size_t block = ownBlocks ? first : blocks_.size() - 1;
    const std::size_t position = ownBlocks ? 0 : usedInLastBlock_;
    if (!ownBlocks)
        usedInLastBlock_ += length;
    // The offset is the block number shifted up by kBlockBits, or'ed with the position.
    addEntry(static_cast<std::uint32_t>(block << kBlockBits | position), length, id);
    return blocks_[block].get() + position;
}

StringPool::Id StringPool::add(std::u16string_view text) {
    Id id = 0;
    char16_t* out = append(text.size(), id);
    std::copy(text.begin(), text.end(), out);
    return id;
}

void StringPool::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    // Marking the absent last block as full makes the first append allocate one.
    usedInLastBlock_ = kBlockSize;
    entries_.clear();
    entries_.shrink_to_fit();
    count_ = 0;
}

} // namespace spreadsheet
