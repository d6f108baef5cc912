#pragma once
// A simulated CANopen slave for the tests: NMT state machine with boot-up,
// guarding answers, emergencies and an SDO server (expedited and segmented,
// with and without size indication) whose faults a test can script. It talks
// through a frame sink, so it can sit on the in-process bus or behind any
// driver channel. Derived classes add services (LSS slave, store and restore,
// configuration-manager objects) through the virtual hooks.

#include "libs/qbxdrv/qbx_local.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "sim_clock.h"
#include "sim_od.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace zelsim {

/// A fault the SDO server commits once, at a chosen request of a transfer.
struct VSdoFault {
    enum class Kind {
        Abort,         ///< answer with an abort of `abortCode`
        Silence,       ///< do not answer this request
        WrongToggle,   ///< answer a segment with the toggle inverted
        Garbage,       ///< answer with an invalid command specifier (0xE0)
        ShortFrame,    ///< answer with a frame of 5 bytes
        WrongCommand,  ///< the answer carries byte 0 `command` instead of its own
        WrongIndex,    ///< the answer names the next index
        WrongSubIndex, ///< the answer names the next sub-index
        Twice,         ///< the answer goes out twice, the second `delayMs` after the first
        Late,          ///< the answer goes out `delayMs` late
        BootUp,        ///< the node resets first (boot-up, transfer lost), then handles it
        Emergency,     ///< an emergency goes out before the answer
        GoSilent,      ///< the node answers nothing from this request on
        WrongSize,     ///< a segmented upload indicates its size plus `sizeDelta`
    } kind = Kind::Abort;
    /// Request of the transfer it applies to: 0 = the initiate request, n = the n-th segment.
    unsigned request = 0;
    uint32_t abortCode = 0x08000000;
    /// Only a transfer of this object commits the fault (index 0: any object).
    uint16_t index = 0;
    uint8_t subIndex = 0;
    uint8_t command = 0;
    uint32_t delayMs = 0;
    int32_t sizeDelta = 0;
};

/// A fault committed at the transfer of one object.
VSdoFault FaultAt(VSdoFault::Kind kind, uint16_t index, uint8_t subIndex, unsigned request = 0);

/// Short builders of faults for tables of cases: `using namespace zelsim::sdofault;`.
namespace sdofault {
using K = VSdoFault::Kind;
/// `kind` at request `request` of any transfer.
inline VSdoFault Fault(K kind, unsigned request = 0) {
    VSdoFault f;
    f.kind = kind;
    f.request = request;
    return f;
}
/// `f` at the transfer of one object only.
inline VSdoFault At(VSdoFault f, uint16_t index, uint8_t subIndex) {
    f.index = index;
    f.subIndex = subIndex;
    return f;
}
/// An answer carrying `command` as its byte 0.
inline VSdoFault Command(uint8_t command, unsigned request = 0) {
    VSdoFault f = Fault(K::WrongCommand, request);
    f.command = command;
    return f;
}
inline VSdoFault Abort(uint32_t code, unsigned request = 0) {
    VSdoFault f = Fault(K::Abort, request);
    f.abortCode = code;
    return f;
}
/// A segmented upload indicating its size plus `delta`.
inline VSdoFault Size(int32_t delta) {
    VSdoFault f = Fault(K::WrongSize);
    f.sizeDelta = delta;
    return f;
}
/// `kind` (Twice, Late) with its delay.
inline VSdoFault Delayed(K kind, uint32_t ms, unsigned request = 0) {
    VSdoFault f = Fault(kind, request);
    f.delayMs = ms;
    return f;
}
} // namespace sdofault

/// One simulated node.
class VSimNode : public qbx::VLocalStation {
public:
    using Sink = std::function<void(const QbxFrame&)>;

    VSimNode(uint8_t nodeId, VSimClock& clock, uint32_t bitRate = 250000);
    ~VSimNode() override;
    VSimNode(const VSimNode&) = delete;
    VSimNode& operator=(const VSimNode&) = delete;

    /// Puts the node on an in-process bus (it detaches itself when destroyed).
    void AttachTo(qbx::VLocalBus& bus);
    /// Sends through a sink of the test's choice instead.
    void SetSink(Sink sink) { mSink = std::move(sink); }

    /// Switches the node on: boot-up frame, state pre-operational.
    void PowerOn();
    /// Sends frames whose delay has passed; call whenever the clock moved.
    void Poll();

    // qbx::VLocalStation
    void OnFrame(const QbxFrame& frame) override;
    uint32_t BitRate() const override { return mBitRate; }
    void SetBitRate(uint32_t bitRate) { mBitRate = bitRate; }

    uint8_t NodeId() const { return mNodeId; }
    void SetNodeId(uint8_t id) { mNodeId = id; }
    uint8_t NmtState() const { return mState; }
    bool Powered() const { return mPowered; }

    VSimObjectDictionary& Dictionary() { return mOd; }

    // ---- behaviour switches ----
    /// Delay of every answer in ms (0 = at once).
    void SetResponseDelay(uint32_t ms) { mDelay = ms; }
    /// The node answers nothing at all.
    void SetSilent(bool silent) { mSilent = silent; }
    /// Segmented uploads indicate their size (default) or not.
    void SetUploadSizeIndicated(bool on) { mSizeIndicated = on; }
    /// Values of up to 4 bytes are uploaded expedited (default) or segmented.
    void SetExpeditedUploads(bool on) { mExpeditedUploads = on; }
    /// Queues a fault; faults are committed in the order they were scripted.
    void ScriptSdoFault(const VSdoFault& fault) { mFaults.push_back(fault); }
    /// From now on the node sends `framesPerMs` frames in each millisecond of the clock, taking
    /// them from `frames` in turn, whatever else it does (silent or not); empty stops it.
    void SetFlood(std::vector<QbxFrame> frames, unsigned framesPerMs);
    /// Guarding: no answers, or answers without toggling, or a state other than the real one.
    void SetGuardSilent(bool on) { mGuardSilent = on; }
    void SetGuardToggleStuck(bool on) { mGuardToggleStuck = on; }
    void SetReportedStateOverride(int state) { mReportedOverride = state; }
    /// The next `count` guarding answers are lost on the way (the node toggles as if sent).
    void DropGuardAnswers(unsigned count) { mDropGuard = count; }

    /// Sends an emergency: error code, error register and five manufacturer bytes.
    void SendEmergency(uint16_t code, uint8_t errorRegister, const uint8_t* extra = nullptr);
    /// Sends any frame, after `delayMs`.
    void Transmit(const QbxFrame& frame, uint32_t delayMs = 0);

    /// Counters for the tests.
    unsigned SdoRequests() const { return mSdoRequests; }
    unsigned GuardRequests() const { return mGuardRequests; }
    /// Abort codes the node received from the client, in order.
    const std::vector<uint32_t>& AbortsReceived() const { return mAbortsReceived; }
    /// Bytes of the last completed download.
    const std::vector<uint8_t>& LastDownload() const { return mLastDownload; }

protected:
    /// Frames on identifiers the node does not handle itself; true when handled.
    virtual bool OnOtherFrame(const QbxFrame& frame) { return false; }
    /// NMT reset node / reset communication: the values revert before the boot-up.
    virtual void OnReset(bool resetNode) {}
    /// Called by Poll before the delayed frames go out (timed behaviour of derived nodes).
    virtual void OnPoll() {}
    VSimClock& Clock() { return mClock; }
    /// Sends an SDO response frame (subject to the scripted faults), `extraDelayMs` after the
    /// node's response delay.
    void SendSdo(const uint8_t data[8], uint32_t extraDelayMs = 0);

private:
    void HandleNmt(const QbxFrame& f);
    void HandleGuard(const QbxFrame& f);
    void HandleSdo(const QbxFrame& f);
    void SdoAbort(uint16_t index, uint8_t sub, uint32_t code);
    void EndTransfer();
    bool TakeFault(VSdoFault& out);
    /// True when the next scripted fault is for this request of a transfer of this object.
    bool FaultDue(unsigned request, uint16_t index, uint8_t subIndex) const;
    /// Sends the answer to a request with the fault of that request applied.
    void Answer(uint8_t r[8], const VSdoFault* fault);
    void Flood();
    void BootUp();

    struct Timed {
        uint32_t due;
        QbxFrame frame;
    };

    uint8_t mNodeId;
    VSimClock& mClock;
    uint32_t mBitRate;
    qbx::VLocalBus* mBus = nullptr;
    Sink mSink;
    VSimObjectDictionary mOd;
    std::deque<Timed> mOut;

    bool mPowered = false;
    uint8_t mState = 0;
    uint8_t mGuardToggle = 0;

    uint32_t mDelay = 0;
    bool mSilent = false;
    bool mSizeIndicated = true;
    bool mExpeditedUploads = true;
    bool mGuardSilent = false;
    bool mGuardToggleStuck = false;
    int mReportedOverride = -1;
    unsigned mDropGuard = 0;
    std::deque<VSdoFault> mFaults;
    std::vector<QbxFrame> mFlood;
    unsigned mFloodPerMs = 0;
    size_t mFloodNext = 0;
    uint32_t mFloodSince = 0;

    // SDO server transfer
    enum class Transfer { None, Download, Upload } mTransfer = Transfer::None;
    uint16_t mIndex = 0;
    uint8_t mSub = 0;
    uint8_t mToggle = 0;
    bool mSized = false;
    uint32_t mExpected = 0;
    uint32_t mOffset = 0;
    unsigned mRequest = 0;
    std::vector<uint8_t> mData;

    unsigned mSdoRequests = 0;
    unsigned mGuardRequests = 0;
    std::vector<uint32_t> mAbortsReceived;
    std::vector<uint8_t> mLastDownload;
};

/// A bus station that records every frame it hears and can send frames (for checking what the
/// master sent and for playing a peer frame by frame).
class VSimProbe : public qbx::VLocalStation {
public:
    explicit VSimProbe(qbx::VLocalBus& bus, uint32_t bitRate = 0);
    ~VSimProbe() override;
    void OnFrame(const QbxFrame& frame) override;
    uint32_t BitRate() const override { return mBitRate; }
    void Send(const QbxFrame& frame, uint32_t bitRate = 250000);
    std::vector<QbxFrame>& Frames() { return mFrames; }
    /// Frames heard on one identifier.
    std::vector<QbxFrame> On(uint32_t id) const;
    /// The data bytes of the frames heard on one identifier, frame by frame.
    std::vector<std::vector<uint8_t>> DataOn(uint32_t id) const;
    /// Called for every frame heard (after recording).
    std::function<void(const QbxFrame&)> onFrame;

private:
    qbx::VLocalBus& mBus;
    uint32_t mBitRate;
    std::vector<QbxFrame> mFrames;
};

/// A frame from bytes.
QbxFrame MakeFrame(uint32_t id, std::initializer_list<uint8_t> data, bool remote = false);

} // namespace zelsim
