#pragma once
// What the generic access sheet reads and checks, without a window: the data
// types of its raw SDO access with their value texts, the request the sheet
// keeps for the program run, and the raw frame of its PDO page. Every value is
// checked against its type; nothing is truncated or quietly taken as 0.
//
//     std::optional<std::vector<uint8_t>> bytes = ParseGenAccValue(VGenAccType::kInt8, "-1");
//     // {0xFF}; "128" or "0x100" would be refused

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The text without the blanks and tabs around it (the sheets' fields are read that way).
std::string_view TrimBlanks(std::string_view text);

/// The data types of the sheet; the number is the CANopen data type index and the combo box
/// lists them in this order.
enum class VGenAccType : uint8_t {
    kBoolean = 1,
    kInt8,
    kInt16,
    kInt32,
    kUInt8,
    kUInt16,
    kUInt32,
    kFloat,
    kString,
};
constexpr uint8_t kGenAccTypeCount = 9;
/// The type the sheet selects when it opens.
constexpr VGenAccType kGenAccOpeningType = VGenAccType::kUInt32;

/// Most bytes of an uploaded value that are kept.
constexpr size_t kGenAccValueBytes = 500;
/// Most characters of a string value (the value edit's limit).
constexpr size_t kGenAccStringChars = 499;

/// The type's name in the combo box ("Boolean" .. "String").
const char* GenAccTypeText(VGenAccType type);
/// The type of combo entry `index` (0-based); the first type when out of range.
VGenAccType GenAccTypeOfEntry(int index);
/// Bytes a write of the type sends (0 for strings, which send their length).
unsigned GenAccTypeSize(VGenAccType type);

/// The value text of the bytes read as the type (missing bytes count as 0): decimal for
/// the signed types and Boolean, "0x.." for the unsigned ones, "%f" for Float, the text up
/// to its first zero byte (at most 499 characters) for String.
std::string FormatGenAccValue(VGenAccType type, const std::vector<uint8_t>& bytes);
/// The bytes a write of the text sends: a number ("0x" hexadecimal, else decimal) that
/// must fit the type (decimal within the type's range, hexadecimal within its bit width,
/// Boolean 0 or 1), a float, or the string's bytes (empty is a zero-length value).
/// Nothing when the text does not give a value of the type.
std::optional<std::vector<uint8_t>> ParseGenAccValue(VGenAccType type, std::string_view text);

/// The last request of the sheet, kept for the program run.
struct VGenAccRequest {
    std::string node;     ///< node id text ("" none; "0": all nodes, for NMT only)
    std::string index;    ///< hexadecimal
    std::string subIndex; ///< hexadecimal
    std::string value;
    VGenAccType type = VGenAccType::kUInt8;
};
/// The program's one request.
VGenAccRequest& GenAccRequest();

/// The object an SDO transfer of the request addresses.
struct VGenAccObject {
    uint8_t node = 0;
    uint16_t index = 0;
    uint8_t subIndex = 0;
};

/// Why a request cannot go out.
enum class VGenAccRefusal {
    kNone,
    kNoNode,      ///< SDO: no node 1..127; NMT: the node field is empty
    kBadIndex,    ///< the index is not a hexadecimal number 1..FFFF
    kBadSubIndex, ///< the sub-index is not a hexadecimal number 0..FF
    kBadValue,    ///< the value text does not fit the type
};

/// The object of an SDO read or write, or why there is none.
struct VGenAccCheck {
    VGenAccRefusal refusal = VGenAccRefusal::kNone;
    VGenAccObject object;
};
VGenAccCheck CheckSdoRequest(const VGenAccRequest& request);

/// The node of an NMT command: 1..127, or 0 (all nodes) only when "0" was typed; an empty
/// or unreadable field gives nothing.
std::optional<uint8_t> NmtTarget(std::string_view nodeText);

/// What the PDO/SYNC page holds.
struct VPdoFrameEntry {
    bool hexMode = false;
    std::string id;
    std::array<std::string, 8> data;
};

/// The frame of a PDO entry, or why there is none.
struct VPdoFrame {
    enum class Refusal { kNone, kInvalidId, kInvalidData } refusal = Refusal::kNone;
    uint32_t id = 0;
    uint16_t length = 0;
    std::array<uint8_t, 8> data{};
};
/// Highest identifier the page sends: the last 11-bit identifier.
constexpr uint32_t kPdoHighestId = 0x7FF;
/// The identifier must be one number 0..0x7FF and every data field empty or one number
/// 0..255, in the page's notation; the data end at the first empty field.
VPdoFrame ParsePdoFrame(const VPdoFrameEntry& entry);
