#pragma once
// Access types of object-dictionary entries, as the program stores them and
// device files spell them (AccessType=rw, wo, ro, const, rwr, rww).

#include <cstdint>

namespace canopen {

enum class AccessType : int32_t {
    ReadWrite = 0,      ///< "rw"
    WriteOnly = 1,      ///< "wo"
    ReadOnly = 2,       ///< "ro"
    Const = 3,          ///< "const"
    ReadWriteRead = 4,  ///< "rwr": read-write, mapped into transmit PDOs
    ReadWriteWrite = 5, ///< "rww": read-write, mapped into receive PDOs
};

constexpr int32_t Code(AccessType type) {
    return static_cast<int32_t>(type);
}

/// Number of named access types: the codes 0 .. kAccessTypeCount - 1.
constexpr int32_t kAccessTypeCount = 6;

} // namespace canopen
