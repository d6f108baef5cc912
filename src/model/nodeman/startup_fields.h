#pragma once
// The fields of the editors of the device type (0x1000), the PDO counts (0x1004)
// and the NMT start-up object (0x1F80 of a programmable device) and their way
// back into the device values: only what differs from what was loaded is
// written, and values out of range are refused.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VChannel;
class VNetNode;

// ---- device type 0x1000 ----

/// Reads the profile number at the start of a choice text ("401 Generic I/O modules");
/// false when it holds none or one above 65535.
bool ReadProfileText(std::string_view text, uint32_t& profile);
/// Reads an additional information text: "0x" and hexadecimal digits, or any "%i" form;
/// false when it holds more or a number above 0xFFFF.
bool ReadAdditionalInfo(std::string_view text, uint32_t& info);
/// The choices of the additional information of profile 402 or 406 (empty for others).
std::vector<std::string> AdditionalInfoChoices(uint32_t profile);
/// The profile choices: every known profile 401..499 with its number.
std::vector<std::string> ProfileChoices();

// ---- PDO counts 0x1004 ----

struct VPdoCountFields {
    std::array<bool, 3> present{};  ///< sub-index 0, 1, 2 exists
    std::array<bool, 3> editable{}; ///< and may be changed
    std::array<std::string, 3> upper, lower;
    friend bool operator==(const VPdoCountFields&, const VPdoCountFields&) = default;
};
VPdoCountFields LoadPdoCountFields(const VNetNode& node, bool locked);
/// 0 when every changed field holds a number from 0 to 65535, else the message number.
int CheckPdoCountFields(const VPdoCountFields& f);
void StorePdoCountFields(VNetNode& node, const VPdoCountFields& loaded,
                         const VPdoCountFields& edited);

// ---- NMT start-up 0x1F80 of a programmable device ----

struct VStartupFields {
    bool master = false;       ///< this node is the network's master
    bool startSelf = false;    ///< the own entry's bit 1
    bool sameGuarding = false; ///< every slave gets the guard time and factor below
    std::string guardTime, lifeTimeFactor;
    friend bool operator==(const VStartupFields&, const VStartupFields&) = default;
};
/// `projectIds`: the valid ids of the project's nodes.
VStartupFields LoadStartupFields(const VChannel& startup, uint16_t ownId,
                                 const std::vector<uint16_t>& projectIds);
int CheckStartupFields(const VStartupFields& f);
/// Writes the own entry and the entries of the project's other nodes when the fields
/// changed; entries of nodes outside the project are left as they are.
void StoreStartupFields(VChannel& startup, uint16_t ownId, const std::vector<uint16_t>& projectIds,
                        const VStartupFields& loaded, const VStartupFields& edited);
