#pragma once
// What the LSS sheet reads and checks, without a window: the switch delay kept
// for the program run, the node whose identity is read, and the LSS address
// with the new node id of a node-id configuration.
//
//     std::optional<VLssNodeIdRequest> r = ParseNodeIdRequest(entry);
//     if (r) GetCanAccess()->LssConfigureNodeId(r->vendor, r->product, r->revision,
//                                               r->serial, r->newNodeId);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The switch delay of the bit-rate page in ms, kept for the program run (500 at start).
uint32_t& LssSwitchDelay();
/// The delay the page shows: the kept one, raised to the least delay the LSS master uses.
std::string LssDelayText();
/// A delay text: one decimal number 0..65535; nothing otherwise.
std::optional<uint16_t> ParseLssDelay(std::string_view text);

/// The fields of the node-id page.
struct VLssIdentityEntry {
    std::string vendor;
    std::string product;
    std::string revision;
    std::string serial;
    std::string newNodeId;
    std::string readNode; ///< the node whose identity is read
};

/// The node of an identity read: one number 1..127.
std::optional<uint8_t> ParseLssNode(std::string_view text);
/// One value of an LSS address: a 32-bit number, decimal or "0x" hexadecimal.
std::optional<uint32_t> ParseLssValue(std::string_view text);
/// The text of a value read from the identity object (unsigned decimal).
std::string LssValueText(uint32_t value);

/// A node-id configuration: the LSS address of the node and its new id.
struct VLssNodeIdRequest {
    uint32_t vendor = 0;
    uint32_t product = 0;
    uint32_t revision = 0;
    uint32_t serial = 0;
    uint8_t newNodeId = 0;
};
/// The request of the entry: four values and a new id 1..127 (the node whose identity was
/// read plays no part); nothing when a field does not give one.
std::optional<VLssNodeIdRequest> ParseNodeIdRequest(const VLssIdentityEntry& entry);
