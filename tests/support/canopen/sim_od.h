#pragma once
// Object dictionary of a simulated node: entries with access rights and byte
// values. Built from a small table, or entry by entry by any other source
// (for example a node of the device model).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace zelsim {

enum class VSimAccess { ReadOnly, WriteOnly, ReadWrite, Const };

/// One entry.
struct VSimObject {
    VSimAccess access = VSimAccess::ReadWrite;
    std::vector<uint8_t> value;
    /// Domains and strings take any length up to maxSize; 0 = the length of the value is fixed.
    uint32_t maxSize = 0;
};

/// One line of a dictionary table: a numeric entry of 1, 2 or 4 bytes.
struct VSimObjectSpec {
    uint16_t index;
    uint8_t subIndex;
    VSimAccess access;
    uint8_t size;
    uint32_t value;
};

/// The dictionary. Read and Write answer 0 or the SDO abort code of the refusal.
class VSimObjectDictionary {
public:
    VSimObjectDictionary() = default;
    /// Adds the lines of a table.
    void AddTable(const VSimObjectSpec* specs, size_t count);
    /// Adds or replaces one entry.
    void Add(uint16_t index, uint8_t subIndex, VSimAccess access, std::vector<uint8_t> value,
             uint32_t maxSize = 0);
    /// A numeric entry of `size` bytes, little-endian.
    void AddNumber(uint16_t index, uint8_t subIndex, VSimAccess access, uint8_t size,
                   uint32_t value);
    /// A domain of variable length up to maxSize.
    void AddDomain(uint16_t index, uint8_t subIndex, VSimAccess access, std::vector<uint8_t> value,
                   uint32_t maxSize);

    VSimObject* Find(uint16_t index, uint8_t subIndex);
    const VSimObject* Find(uint16_t index, uint8_t subIndex) const;
    bool HasIndex(uint16_t index) const;

    /// Checks that the object may be read, and gives its value.
    uint32_t Read(uint16_t index, uint8_t subIndex, std::vector<uint8_t>& out) const;
    /// Checks that `length` bytes may be written (before any data arrive).
    uint32_t CheckWrite(uint16_t index, uint8_t subIndex, uint32_t length, bool sized) const;
    /// Writes a value (after the checks).
    uint32_t Write(uint16_t index, uint8_t subIndex, const std::vector<uint8_t>& data);

    /// Value as a little-endian number (0 when absent).
    uint32_t Number(uint16_t index, uint8_t subIndex) const;

    /// Called after every successful write; may refuse it by returning an abort code.
    std::function<uint32_t(uint16_t index, uint8_t subIndex, const std::vector<uint8_t>&)> onWrite;

    const std::map<uint32_t, VSimObject>& Objects() const { return mObjects; }

private:
    static uint32_t Key(uint16_t index, uint8_t subIndex) {
        return uint32_t(index) << 8 | subIndex;
    }
    std::map<uint32_t, VSimObject> mObjects;
};

} // namespace zelsim
