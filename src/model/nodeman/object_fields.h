#pragma once
// The fields of the single-object editors of the network-management sheet and
// their way back into the node's device values. Each editor loads its fields,
// the user changes them, the checks refuse values out of range, and only the
// parts that differ from what was loaded are written: an editor closed with OK
// and no change leaves every text as it was.
//
//     VPdoCommFields loaded;
//     LoadPdoCommFields(node, 0x1800, false, loaded);
//     VPdoCommFields edited = loaded;
//     edited.valid = false;
//     if (CheckPdoCommFields(edited) == 0)
//         StorePdoCommFields(node, 0x1800, loaded, edited); // bit 31 set, nothing else

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VChannel;
class VNetNode;

// ---- PDO communication parameter (0x1400..0x15FF, 0x1800..0x19FF) ----

/// The kinds of transmission in the order of the editor's choice box.
enum class VTransmissionKind {
    Synchronous0 = 0, ///< 0: synchronous, acyclic
    Cyclic = 1,       ///< 1..240: synchronous every n-th SYNC
    RtrSync = 2,      ///< 252
    RtrEvent = 3,     ///< 253
    EventMaker = 4,   ///< 254
    EventProfile = 5, ///< 255
    Other = 6,        ///< any other number (241..251), kept as it stands
};
/// The kind of a transmission-type text; 241..251 and texts that are no number are Other.
VTransmissionKind TransmissionKindOf(std::string_view text);
/// The type text a kind gives: the fixed number, or for Cyclic and Other the typed text
/// (Cyclic turns a typed fixed number into "1").
std::string TransmissionTextFor(VTransmissionKind kind, const std::string& typed);
/// True for the kinds whose number is typed (Cyclic, Other).
bool TransmissionTypeTyped(VTransmissionKind kind);

struct VPdoCommFields {
    std::string name;
    uint32_t entries = 2; ///< sub-index 0's value
    bool hasCobId = false, hasType = false, hasInhibit = false;
    bool cobIdEditable = false, typeEditable = false, inhibitEditable = false;
    std::string cobIdText; ///< the identifier without flag bits, "0x%x"
    bool valid = false, remoteAllowed = false, extended = false;
    std::string typeText, inhibitText;
    friend bool operator==(const VPdoCommFields&, const VPdoCommFields&) = default;
};
/// Loads the fields of the parameter object `index`; false when none of its parts exists.
bool LoadPdoCommFields(const VNetNode& node, uint16_t index, bool locked, VPdoCommFields& f);
/// 0 when every field holds a value in range, else the number of the message text.
int CheckPdoCommFields(const VPdoCommFields& f);
/// The transmission type of the fields (valid after CheckPdoCommFields).
uint32_t PdoCommTransmissionType(const VPdoCommFields& f);
/// Writes the parts whose fields differ from the loaded ones into the device values.
void StorePdoCommFields(VNetNode& node, uint16_t index, const VPdoCommFields& loaded,
                        const VPdoCommFields& edited);

// ---- PDO mapping entry (0x1600..0x17FF, 0x1A00..0x1BFF, sub-index 1 and above) ----

struct VMapEntryFields {
    std::string index;  ///< "%04x"
    std::string sub;    ///< "%02x"
    std::string length; ///< "%d" bits
    friend bool operator==(const VMapEntryFields&, const VMapEntryFields&) = default;
};
VMapEntryFields LoadMapEntryFields(const VChannel& entry);
/// The object the fields name in the node (the object itself for sub-index 0 of an
/// object without sub-objects), or null.
VChannel* MappedObject(const VNetNode& node, const VMapEntryFields& f);
/// 0 when the fields read as a mapping (index 0..FFFF, sub-index 0..FF, length 0..64), else
/// the number of the message text; `value` is the mapping value.
int CheckMapEntryFields(const VMapEntryFields& f, uint32_t& value);
/// The numbers of the warnings for that mapping value in the mapping object `mapIndex`.
std::vector<int> MapEntryWarnings(const VNetNode& node, uint16_t mapIndex, uint32_t value);
/// Writes the mapping value when the fields differ from the loaded ones.
void StoreMapEntryFields(VChannel& entry, const VMapEntryFields& loaded,
                         const VMapEntryFields& edited);
/// Every object the mapping object may map, as "%04x,%02x name" lines.
std::vector<std::string> MappableObjectLines(const VNetNode& node, uint16_t mapIndex);
