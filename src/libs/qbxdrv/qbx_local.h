#pragma once
// In-process CAN bus for tests ("inproc:<n>"): the test owns the bus and
// attaches simulated nodes to it; the driver channel is one more station.
// Frames are delivered synchronously and in order, one at a time, so a station
// that answers from OnFrame never recurses into another station.

#include "libs/qbxdrv/qbxdrv.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace qbx {

/// A participant of an in-process bus.
class VLocalStation {
public:
    virtual ~VLocalStation() = default;
    /// Called for every frame another station sent at this station's bit rate.
    virtual void OnFrame(const QbxFrame& frame) = 0;
    /// Bit rate in bit/s this station listens at; 0 hears every rate.
    virtual uint32_t BitRate() const = 0;
};

/// One in-process bus.
class VLocalBus {
public:
    /// Bus number 0..kMaxBusNumber; numbers outside are clamped to 0.
    static VLocalBus& Get(int number);

    /// Adds or removes a station; a station must be detached before it is destroyed.
    void Attach(VLocalStation* station);
    void Detach(VLocalStation* station);

    /// Puts a frame on the bus at the given bit rate; every other station hears it.
    void Send(const VLocalStation* from, const QbxFrame& frame, uint32_t bitRate);

    /// Makes the driver channel refuse its next `count` sends with `code` (e.g. kQbxErrBusy).
    void RefuseSends(unsigned count, uint32_t code);
    /// Makes the driver channel's next receive fail once with `code`.
    void InjectReceiveError(uint32_t code);
    /// Capacity of the driver channel's receive queue (default 8192 frames).
    void SetReceiveCapacity(size_t frames);

    /// Number of frames that went over the bus since the last Reset.
    uint64_t FrameCount() const { return mFrameCount; }
    /// Detaches every station and clears the test controls.
    void Reset();

    // Used by the driver channel of this bus.
    bool TakeRefusal(uint32_t& code);
    bool TakeReceiveError(uint32_t& code);
    size_t ReceiveCapacity() const { return mReceiveCapacity; }

private:
    struct Pending {
        const VLocalStation* from;
        QbxFrame frame;
        uint32_t bitRate;
    };
    std::vector<VLocalStation*> mStations;
    std::deque<Pending> mPending;
    bool mDelivering = false;
    unsigned mRefusals = 0;
    uint32_t mRefusalCode = kQbxErrBusy;
    uint32_t mReceiveError = 0;
    size_t mReceiveCapacity = 8192;
    uint64_t mFrameCount = 0;
};

} // namespace qbx
