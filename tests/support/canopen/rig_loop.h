#pragma once
// What both master rigs share: the fake clock installed in the master library,
// the simulated nodes on the rig's bus, and time moved the way the program's
// loop moves it (reception every millisecond, the main timer every 55 ms).

#include "sim_clock.h"
#include "sim_node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zelsim {

class VRigLoop {
public:
    /// Period of the program's main timer.
    static constexpr uint16_t kTimerPeriodMs = 55;

    /// With `fakeClock` the master library reads time from this loop's clock, which each
    /// step moves by one millisecond; without it the real clock runs.
    VRigLoop(uint32_t clockStart, bool fakeClock);
    ~VRigLoop();
    VRigLoop(const VRigLoop&) = delete;
    VRigLoop& operator=(const VRigLoop&) = delete;

    VSimClock& Clock() { return mClock; }

    /// Takes a node onto `bus`, powered on when asked; returns it.
    template <class Node> Node& Add(std::unique_ptr<Node> node, qbx::VLocalBus& bus, bool powerOn) {
        Node& n = *node;
        mNodes.push_back(std::move(node));
        n.AttachTo(bus);
        if (powerOn)
            n.PowerOn();
        return n;
    }
    /// Removes every node.
    void ClearNodes() { mNodes.clear(); }
    /// Lets every node handle what reached it.
    void PollNodes();

    /// The main timer's period counts from now.
    void RestartTimer();
    /// One millisecond: nodes, reception, and the main timer when its period is over.
    void Step();
    void Advance(uint32_t ms);
    /// Steps until `done` holds or `maxMs` passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, uint32_t maxMs);

private:
    VSimClock mClock;
    bool mFakeClock;
    uint32_t mLastTimer = 0;
    std::vector<std::unique_ptr<VSimNode>> mNodes;
};

} // namespace zelsim
