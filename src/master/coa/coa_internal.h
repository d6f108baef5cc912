#pragma once
// Inner interface of the master core: the state its services share (the node
// table, the driver channel, the master state, the tool's own NMT state and
// the settings) and the helpers every service uses. Not for users of the
// library, who include coa.h.
//
// The services, each in its own file pair:
//   coa.cpp          life cycle (coa_Init, coa_Exit), raw frames, layer-2 reception
//   coa_startup      boot-up, start-up probe, start query, claim, delayed stop
//   coa_slave        the tool as a slave: own dictionary, guarding answers, NMT
//   coa_nodes        node table: buffers, NMT and guarding per node
//   coa_sdo          SDO channels and transfers into the node buffers
//   coa_events       event ring, posting, last error

#include "include/canopen/canopen_defs.h"
#include "master/coa/coa.h"

#include <cstdint>
#include <string>

namespace coacore {

/// One entry of the node table. Entry n serves node id n; entry 0 carries the records of events
/// that concern no node.
struct VCoaNode {
    uint16_t guardSlot;
    uint16_t channel;   ///< SDO channel, 0 = none
    uint32_t requested; ///< the node asked for an SDO channel that is not open yet
    SdoData sdo;        ///< the node's buffer record: inlineBuffer or heap
    uint8_t inlineBuffer[kCoaInlineBuffer];
    uint8_t* heap;  ///< owned; null while the inline buffer serves
    CoaEvent event; ///< the node's own record for the ends of its SDO transfers
};

/// State of the core that more than one service uses; coa_Init clears it.
struct VCoaCore {
    int boardInit = 0;
    int32_t handle = 0; ///< driver channel, 0 = none
    int masterState = kCoaMasterNone;
    uint8_t ownState = canopen::kNmtStatePreOperational; ///< the tool's NMT state as it answers
    uint8_t ownToggle = 0;                               ///< toggle of the next guarding answer
    VCoaNode nodes[canopen::kMaxNodeId + 1] = {};
};

/// What the access object configured (coa_SetSettings); kept across coa_Init.
struct VCoaSettings {
    uint16_t ownNodeId = 0;
    std::string deviceName;
    std::string softwareVersion;
    uint32_t appFlag = 0;
};

extern VCoaCore gCoa;
extern VCoaSettings gSettings;

/// A node id of a node on the bus, 1..127.
inline bool ValidNode(unsigned node) {
    return node >= canopen::kMinNodeId && node <= canopen::kMaxNodeId;
}

/// The tool's own node id, 0 without a valid one.
inline uint8_t OwnId() {
    return ValidNode(gSettings.ownNodeId) ? static_cast<uint8_t>(gSettings.ownNodeId) : 0;
}

/// Sends one raw frame through layer 2 (data may be null); 0 with the library's error as the
/// core's when it cannot be queued.
int SendL2(uint32_t id, uint16_t flags, uint16_t length, const uint8_t* data);

} // namespace coacore
