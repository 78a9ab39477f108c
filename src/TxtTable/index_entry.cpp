/*
 * Gives the cached sort key deep copies: a copied TVariant gets a text buffer of its own, and a
 * stored text is a length byte followed by at most 255 bytes.
 */
#include "TxtTable/index_entry.h"

#include <algorithm>
#include <cstring>

namespace txt {

void TShortString::assign(std::string_view text) {
    const std::size_t length = std::min(text.size(), kMaxLength);
    FBytes[0] = static_cast<unsigned char>(length);
    std::memcpy(FBytes.data() + 1, text.data(), length);
}

TVariant::TVariant(const TVariant& other)
    : TType(other.TType)
    , FValue(other.FValue)
    , FText(other.FText ? std::make_unique<TShortString>(*other.FText) : nullptr) {}

TVariant& TVariant::operator=(const TVariant& other) {
    if (this != &other) {
        TType = other.TType;
        FValue = other.FValue;
        FText = other.FText ? std::make_unique<TShortString>(*other.FText) : nullptr;
    }
    return *this;
}

void TVariant::SetText(std::string_view text) {
    // Once allocated, the buffer is reused for every later text until ReleaseText frees it.
    if (!FText)
        FText = std::make_unique<TShortString>();
    FText->assign(text);
}

} // namespace txt
