#pragma once
// A byte buffer for DOMAIN and octet-string values.

#include <cstddef>
#include <cstdint>
#include <vector>

/// An owned byte buffer; the length is 0 while there is no buffer.
class VDomain {
public:
    /// Length 0, no buffer.
    VDomain() = default;

    /// Length in bytes.
    uint32_t GetLength() const { return static_cast<uint32_t>(mData.size()); }
    /// The bytes, or null when there is no buffer.
    const uint8_t* GetData() const { return mData.empty() ? nullptr : mData.data(); }
    uint8_t* GetData() { return mData.empty() ? nullptr : mData.data(); }

    /// Replaces the contents by a copy of `length` bytes (none for a null pointer).
    void Assign(const uint8_t* data, size_t length);
    /// Appends bytes (used while a segmented transfer arrives).
    void Append(const uint8_t* data, size_t length);
    /// Frees the buffer.
    void Clear() {
        mData.clear();
        mData.shrink_to_fit();
    }

private:
    std::vector<uint8_t> mData;
};
