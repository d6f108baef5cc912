#pragma once
// Test rig for the master library: an in-process bus with simulated nodes, a
// fake clock installed as the library's tick count, the driver channel opened
// through the driver-access layer, the service timer and the SDO engine
// initialised. Advance() moves time the way the program's loop does: the idle
// pump's reception every millisecond and the main timer entry every 55 ms.

#include "master/services/sdo.h"
#include "rig_loop.h"
#include "sim_clock.h"
#include "sim_node.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zelsim {

/// An SDO buffer owned by a test; the rig's callback grows it for uploads.
struct VRigBuffer {
    std::vector<uint8_t> store;
    SdoData sdo{};
    explicit VRigBuffer(uint32_t size = 4) { Resize(size); }
    void Resize(uint32_t size);
    /// Puts data for a download (the buffer grows to hold it).
    void Set(const std::vector<uint8_t>& data);
    /// The data the buffer holds (length bytes).
    std::vector<uint8_t> Data() const;
};

/// Options of the rig.
struct VRigOptions {
    int bus = 0;
    uint32_t kbit = 250;
    uint16_t sdoTimeoutMs = 4000;
    bool fakeClock = true;
    uint32_t clockStart = 1000;
};

class VMasterRig {
public:
    struct SdoEvent {
        uint32_t status;
        uint16_t channel;
        uint32_t time;
    };

    explicit VMasterRig(const VRigOptions& options = VRigOptions());
    ~VMasterRig();
    VMasterRig(const VMasterRig&) = delete;
    VMasterRig& operator=(const VMasterRig&) = delete;

    /// True when the driver channel, timer and SDO engine came up.
    bool Ok() const { return mOk; }
    int32_t Handle() const { return mHandle; }
    VSimClock& Clock() { return mLoop.Clock(); }
    qbx::VLocalBus& Bus();

    /// A simulated node on the rig's bus at the rig's bit rate.
    VSimNode& AddNode(uint8_t id, bool powerOn = true);

    /// Opens an SDO client (server = false) or server channel for `node` on `buffer`.
    uint16_t Open(uint8_t node, VRigBuffer& buffer, bool server = false);

    /// Moves the fake clock by `ms`, running nodes, pump and main timer as the program would.
    void Advance(uint32_t ms);
    /// Advances until `done` holds or `maxMs` passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, uint32_t maxMs);
    /// One pass with the real clock: nodes, pump reception, idle tick.
    void PumpOnce();

    /// SDO events seen, in order.
    std::vector<SdoEvent> events;
    /// Replaces the default answer to SDO events (default: accept; grow upload buffers).
    std::function<int(uint32_t status, uint16_t channel)> onSdo;
    /// Events of one channel with a final status (3, 4, 9, 11, 12, 0 from the master).
    std::vector<uint32_t> EndsOf(uint16_t channel) const;

private:
    static int SdoCallback(uint32_t status, uint16_t channel);
    int DefaultSdo(uint32_t status, uint16_t channel);

    VRigOptions mOptions;
    VRigLoop mLoop;
    bool mOk = false;
    int32_t mHandle = 0;
    std::map<uint16_t, VRigBuffer*> mBuffers;
};

} // namespace zelsim
