#pragma once
// Test rig that opens the master library the way the CAN access object does:
// through coa_SetSettings and coa_Init over an in-process bus, under a fake
// clock. It records every event record, gives each back at once (unless told
// to hold them), and moves time as the program's loop does: the idle pump's
// reception every millisecond and the main timer entry every 55 ms.

#include "master/coa/coa.h"
#include "rig_loop.h"
#include "sim_clock.h"
#include "sim_lss.h"
#include "sim_node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelsim {

/// Options of the core rig.
struct VCoaRigOptions {
    int bus = 1;
    uint32_t kbit = 250;
    uint16_t sdoTimeoutMs = 4000;
    uint16_t ownNodeId = 127;
    std::string deviceName = "zel test tool";
    std::string softwareVersion = "1.2.3";
    std::string fileDirectory; ///< empty: no file directory
    uint32_t clockStart = 1000;
};

/// A copy of one event record with the bytes its SDO data pointed to.
struct VCoaSeen {
    CoaEvent record;
    std::vector<uint8_t> data;
    uint32_t time;
};

class VCoaRig {
public:
    explicit VCoaRig(const VCoaRigOptions& options = VCoaRigOptions());
    ~VCoaRig();
    VCoaRig(const VCoaRig&) = delete;
    VCoaRig& operator=(const VCoaRig&) = delete;

    /// True when coa_Init succeeded.
    bool Ok() const { return mOk; }
    VSimClock& Clock() { return mLoop.Clock(); }
    qbx::VLocalBus& Bus();
    const VCoaRigOptions& Options() const { return mOptions; }

    /// Starts the core on the bus and answers the start query with `proceed` when it comes
    /// (within about 3 s); true when the core then runs as master.
    bool StartAsMaster(bool proceed = true);

    VSimNode& AddNode(uint8_t id);
    VSimLssNode& AddLssNode(uint8_t id, const VLssAddress& address);

    void Advance(uint32_t ms);
    bool RunUntil(const std::function<bool()>& done, uint32_t maxMs);

    /// Events seen, in order.
    std::vector<VCoaSeen> events;
    /// Events of one type.
    std::vector<VCoaSeen> Of(uint32_t type) const;
    /// Records are kept in use (as a slow receiver would) instead of being given back.
    bool holdRecords = false;
    /// Called for every event after it was recorded.
    std::function<void(CoaEvent*)> onEvent;

private:
    static void EventCallback(CoaEvent* event);

    VCoaRigOptions mOptions;
    VRigLoop mLoop;
    bool mOk = false;
};

} // namespace zelsim
