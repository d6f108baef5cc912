#pragma once
// CANopen data type codes as device files and object 0x0001.. name them.

#include <cstdint>

namespace canopen {

/// Data type codes (DataType= in device files).
enum class DataType : uint16_t {
    Boolean = 0x0001,
    Integer8 = 0x0002,
    Integer16 = 0x0003,
    Integer32 = 0x0004,
    Unsigned8 = 0x0005,
    Unsigned16 = 0x0006,
    Unsigned32 = 0x0007,
    Real32 = 0x0008,
    VisibleString = 0x0009,
    OctetString = 0x000A,
    UnicodeString = 0x000B,
    TimeOfDay = 0x000C,
    TimeDifference = 0x000D,
    Domain = 0x000F,
    Integer24 = 0x0010,
    Real64 = 0x0011,
    Integer40 = 0x0012,
    Integer48 = 0x0013,
    Integer56 = 0x0014,
    Integer64 = 0x0015,
    Unsigned24 = 0x0016,
    Unsigned40 = 0x0018,
    Unsigned48 = 0x0019,
    Unsigned56 = 0x001A,
    Unsigned64 = 0x001B,
    PdoCommParameter = 0x0020,
    PdoMapping = 0x0021,
    SdoParameter = 0x0022,
    Identity = 0x0023,
};

/// The code as the program stores it in its objects.
constexpr uint32_t Code(DataType type) {
    return static_cast<uint32_t>(type);
}

/// Object codes (ObjectType= in device files).
enum class ObjectCode : uint8_t {
    Null = 0x0,
    Domain = 0x2,
    DefType = 0x5,
    DefStruct = 0x6,
    Var = 0x7,
    Array = 0x8,
    Record = 0x9,
};

constexpr uint32_t Code(ObjectCode code) {
    return static_cast<uint32_t>(code);
}

} // namespace canopen
