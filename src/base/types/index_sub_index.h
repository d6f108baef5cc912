#pragma once
// The key of one object-dictionary entry: index, sub-index and, for PDO mapping
// entries, the mapped length in bits.

#include <cstddef>
#include <cstdint>

/// An object key: bits 31..16 index, 15..8 sub-index, 7..0 the mapped length (mapping
/// entries only), with flags telling whether the sub-index and the length are present.
class VIndexSubIndex {
public:
    static constexpr uint32_t kHasSubIndex = 0x1; ///< flag: the key has a sub-index
    static constexpr uint32_t kHasLength = 0x2;   ///< flag: the low byte holds a length

    /// Key 0 without flags.
    constexpr VIndexSubIndex() = default;
    /// Key of `index`/`subIndex`; the sub-index counts only with `hasSubIndex`.
    constexpr VIndexSubIndex(uint16_t index, uint8_t subIndex, bool hasSubIndex)
        : mKey(MakeKey(index, subIndex, 0)), mFlags(hasSubIndex ? kHasSubIndex : 0) {}

    /// key = index << 16 | subIndex << 8 | (low & 0xFF); flags = has-sub-index only.
    void Set(uint16_t index, uint8_t subIndex, bool hasSubIndex, uint32_t low = 0) {
        mKey = MakeKey(index, subIndex, low);
        mFlags = hasSubIndex ? kHasSubIndex : 0;
    }
    /// Stores a raw PDO mapping value (index << 16 | sub-index << 8 | bit length) with
    /// sub-index and length present.
    void SetMappingValue(uint32_t value) {
        mKey = value;
        mFlags = kHasSubIndex | kHasLength;
    }
    /// Key 0, flags 0.
    void Clear() {
        mKey = 0;
        mFlags = 0;
    }

    /// The object index (upper 16 bits).
    constexpr uint16_t GetIndex() const { return static_cast<uint16_t>(mKey >> 16); }
    /// The sub-index, 0 when the key has none.
    constexpr uint8_t GetSubIndex() const {
        return (mFlags & kHasSubIndex) ? static_cast<uint8_t>((mKey >> 8) & 0xFF) : 0;
    }
    /// The low byte (mapped length in bits for mapping entries).
    constexpr uint8_t GetLength() const { return static_cast<uint8_t>(mKey & 0xFF); }
    /// True when the key carries a sub-index.
    constexpr bool HasSubIndex() const { return (mFlags & kHasSubIndex) != 0; }
    /// True when the low byte holds a length.
    constexpr bool HasLength() const { return (mFlags & kHasLength) != 0; }
    /// The raw 32-bit key (a mapping value for mapping entries).
    constexpr uint32_t GetKey() const { return mKey; }
    /// The flag bits.
    constexpr uint32_t GetFlags() const { return mFlags; }
    /// True when the index is not 0.
    constexpr bool IsValid() const { return GetIndex() != 0; }

    /// Equal keys are equal, whatever the flags.
    friend constexpr bool operator==(const VIndexSubIndex& a, const VIndexSubIndex& b) {
        return a.mKey == b.mKey;
    }
    /// Dictionary order: by index; at equal index an entry without sub-index first; then by
    /// sub-index. The low byte takes no part.
    friend constexpr bool operator<(const VIndexSubIndex& a, const VIndexSubIndex& b) {
        if (a.GetIndex() != b.GetIndex())
            return a.GetIndex() < b.GetIndex();
        if (a.HasSubIndex() != b.HasSubIndex())
            return !a.HasSubIndex();
        return a.GetSubIndex() < b.GetSubIndex();
    }
    friend constexpr bool operator>(const VIndexSubIndex& a, const VIndexSubIndex& b) {
        return b < a;
    }

private:
    static constexpr uint32_t MakeKey(uint16_t index, uint8_t subIndex, uint32_t low) {
        return static_cast<uint32_t>(index) << 16 | static_cast<uint32_t>(subIndex) << 8 |
               (low & 0xFFu);
    }

    uint32_t mKey = 0;
    uint32_t mFlags = 0;
};
