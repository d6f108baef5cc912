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
    BitString = 0x000E, ///< a bit string in this program's type table
    Domain = 0x000F,
    Integer24 = 0x0010,
    Real64 = 0x0011,
    /// The old name of code 0x11 ("Int32_2" in the type table); its values are REAL64.
    Integer32Second = 0x0011,
    Integer40 = 0x0012,
    Integer48 = 0x0013,
    Integer56 = 0x0014,
    Integer64 = 0x0015,
    Unsigned24 = 0x0016,
    /// This program reads code 0x17 as a second 32-bit unsigned integer ("UInt32_2").
    Unsigned32Second = 0x0017,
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

/// Codes between UNSIGNED64 and the PDO parameter records that name no type.
constexpr uint32_t kDataTypeReservedFirst = 0x001C;
constexpr uint32_t kDataTypeReservedLast = 0x001F;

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
