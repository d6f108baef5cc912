#pragma once
// A simulated node with an LSS slave: switch mode global and selective by
// identity, configure node id, configure and activate bit timing, store
// configuration. A test scripts error answers and silence, and reads every LSS
// request the node heard.

#include "sim_node.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace zelsim {

/// LSS address of a node (the identity object's four values).
struct VLssAddress {
    uint32_t vendor = 0;
    uint32_t product = 0;
    uint32_t revision = 0;
    uint32_t serial = 0;
};

class VSimLssNode : public VSimNode {
public:
    VSimLssNode(uint8_t nodeId, VSimClock& clock, const VLssAddress& address,
                uint32_t bitRate = 250000);

    /// True while the LSS slave is in configuration mode.
    bool Configuring() const { return mConfiguring; }
    /// Node id given by configure node id, active after a reset communication.
    uint8_t PendingNodeId() const { return mPendingId; }
    /// Node id and bit-rate index stored by store configuration (0xFF = none stored).
    uint8_t StoredNodeId() const { return mStoredId; }
    uint8_t StoredBitIndex() const { return mStoredBitIndex; }
    /// Bit-rate table index given by configure bit timing (0xFF = none).
    uint8_t PendingBitIndex() const { return mPendingBitIndex; }

    /// Answers to this specifier carry `code` in byte 1 (an error answer).
    void SetErrorAnswer(uint8_t specifier, uint8_t code) { mErrors[specifier] = code; }
    /// The LSS slave hears but never answers.
    void SetLssSilent(bool on) { mLssSilent = on; }
    /// Bit-rate table indices the node supports (default: all nine).
    void SetSupportedBitIndices(std::set<uint8_t> indices) { mSupported = std::move(indices); }

    /// Every LSS request heard (8 data bytes each), in order.
    const std::vector<QbxFrame>& LssRequests() const { return mRequests; }

protected:
    bool OnOtherFrame(const QbxFrame& frame) override;
    void OnReset(bool resetNode) override;
    void OnPoll() override;

private:
    void Answer(uint8_t specifier, uint8_t code = 0);

    VLssAddress mAddress;
    bool mConfiguring = false;
    unsigned mSelectStep = 0; ///< how many of the four selective values matched in order
    uint8_t mPendingId;
    uint8_t mStoredId = 0xFF;
    uint8_t mPendingBitIndex = 0xFF;
    uint8_t mStoredBitIndex = 0xFF;
    bool mSwitchPending = false;
    uint32_t mSwitchAt = 0;
    std::map<uint8_t, uint8_t> mErrors;
    bool mLssSilent = false;
    std::set<uint8_t> mSupported{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<QbxFrame> mRequests;
};

/// Bit rate in bit/s of a standard bit timing table index (0 for an unknown index).
uint32_t LssBitRate(uint8_t index);

} // namespace zelsim
