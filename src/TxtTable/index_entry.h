#pragma once

// One entry of a text table's position index: the grid row shown at a position and the sort key
// cached for it, so that sorting parses each cell once and key search needs no cells at all.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace txt {

enum class TVarType : std::uint8_t { tNothing, tINTEGER, tDOUBLE, tBOOLEAN, tDATETIMER, tSTRING };

// A length byte and up to 255 bytes of code page 1251 text.
class TShortString {
public:
    static constexpr std::size_t kMaxLength = 255;

    std::string_view view() const {
        return {reinterpret_cast<const char*>(FBytes.data()) + 1, FBytes[0]};
    }
    // Longer text is cut to kMaxLength bytes.
    void assign(std::string_view text);

private:
    std::array<unsigned char, 256> FBytes{};
};

// The cached key. The number is one 8-byte slot read as an integer (64 bits: barcodes and codes
// have 13 or 14 digits) or a single-precision float; TType tells which kind of key the slot and
// the text hold.
class TVariant {
public:
    TVariant() = default;
    TVariant(const TVariant& other);
    TVariant& operator=(const TVariant& other);
    TVariant(TVariant&&) noexcept = default;
    TVariant& operator=(TVariant&&) noexcept = default;

    TVarType TType = TVarType::tNothing;

    std::int64_t AsInteger() const { return std::bit_cast<std::int64_t>(FValue); }
    void SetAsInteger(std::int64_t value) { FValue = std::bit_cast<std::uint64_t>(value); }
    float AsFloat() const { return std::bit_cast<float>(static_cast<std::uint32_t>(FValue)); }
    void SetAsFloat(float value) { FValue = std::bit_cast<std::uint32_t>(value); }
    float AsDate() const { return AsFloat(); }
    void SetAsDate(float value) { SetAsFloat(value); }
    bool AsBoolean() const { return (FValue & 0xFF) != 0; }
    void SetAsBoolean(bool value) { FValue = value ? 1 : 0; }

    // The text buffer; null until a text key is first cached.
    const TShortString* AsString() const { return FText.get(); }
    // Empty when no text is cached.
    std::string_view Text() const { return FText ? FText->view() : std::string_view(); }
    // Caches a text, allocating the buffer on first use.
    void SetText(std::string_view text);
    void ReleaseText() { FText.reset(); }

private:
    std::uint64_t FValue = 0;
    std::unique_ptr<TShortString> FText;
};

struct TVar {
    std::int32_t Indx = 0;
    // The field whose key Value caches; -1 for none.
    std::int32_t Col = -1;
    TVariant Value;
};

} // namespace txt
