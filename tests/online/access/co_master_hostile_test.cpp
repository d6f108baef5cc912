// The CAN access object's synchronous and asynchronous SDO calls against
// nodes that answer wrongly, twice, late or not at all, reset or send
// emergencies in the middle of a transfer, flood the bus, or share their id
// with another node: every call ends within the SDO time-out with the node's
// true result, ends once, and the channel serves the next transfer.

#include "online/access/co_master.h"

#include "access_rig.h"
#include "include/canopen/canopen_defs.h"
#include "online/access/net_commands.h"
#include "master/coa/coaevent.h"
#include "master/frames/mclock.h"
#include "source_texts.h"

#include <gtest/gtest.h>

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kNode = 5;
constexpr uint16_t kObject = 0x2000; ///< sub-index 1: 4 bytes read-write, 2: 2 bytes read-only
constexpr uint16_t kDomain = 0x2001; ///< up to 64 bytes
constexpr long kTimeoutMs = 500;
/// A transfer ends within the SDO time-out and the SDO tick on top, far below the access
/// object's own last resort (twice the time-out and two seconds).
constexpr uint32_t kBoundMs = 2 * kTimeoutMs;
/// Time the test gives late and repeated answers to arrive after a call ended.
constexpr uint32_t kAfterMs = 2000;
/// A call still waiting after this long is stopped: the test fails instead of hanging.
constexpr uint32_t kWatchdogMs = 30000;

const std::vector<uint8_t> kObjectValue = {0x44, 0x33, 0x22, 0x11};
const std::vector<uint8_t> kDomainValue = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<uint8_t> kExpeditedData = {0xA1, 0xA2, 0xA3, 0xA4};
const std::vector<uint8_t> kSegmentedData = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6,
                                             0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC};

void Furnish(VSimNode& n) {
    n.Dictionary().AddNumber(kObject, 1, VSimAccess::ReadWrite, 4, 0x11223344);
    n.Dictionary().AddNumber(kObject, 2, VSimAccess::ReadOnly, 2, 0x5566);
    n.Dictionary().AddDomain(kDomain, 0, VSimAccess::ReadWrite, kDomainValue, 64);
}

/// The transfer a case runs: 4 bytes go expedited, the domain's 10 or 12 in two segments.
enum class VTransfer { ExpeditedDownload, SegmentedDownload, ExpeditedUpload, SegmentedUpload };

bool IsUpload(VTransfer t) {
    return t == VTransfer::ExpeditedUpload || t == VTransfer::SegmentedUpload;
}
bool IsSegmented(VTransfer t) {
    return t == VTransfer::SegmentedDownload || t == VTransfer::SegmentedUpload;
}

using namespace zelsim::sdofault;

using Script = std::function<void(VAccessRig&, VSimNode&)>;

Script Commits(VSdoFault f) {
    return [f](VAccessRig&, VSimNode& n) { n.ScriptSdoFault(f); };
}

/// Frames on every identifier of the node: answers naming no object it was asked for, of
/// either direction, emergencies, a transmit PDO and heartbeats.
std::vector<QbxFrame> OwnIdentifierFrames(uint8_t id) {
    return {MakeFrame(kCobSdoTxBase + id, {0x60, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
            MakeFrame(kCobSdoTxBase + id, {0x43, 0xFE, 0xFF, 0x07, 1, 2, 3, 4}),
            MakeFrame(kCobEmcyBase + id, {0x00, 0x10, 0x01, 0, 0, 0, 0, 0}),
            MakeFrame(0x180 + id, {1, 2, 3, 4, 5, 6, 7, 8}),
            MakeFrame(kCobErrCtlBase + id, {kNmtStatePreOperational})};
}

Script Floods(bool thenSilent) {
    return [thenSilent](VAccessRig&, VSimNode& n) {
        n.SetResponseDelay(5); // the flood runs between request and answer
        n.SetFlood(OwnIdentifierFrames(n.NodeId()), 2);
        if (thenSilent)
            n.ScriptSdoFault(Fault(K::GoSilent));
    };
}

Script Twin() {
    return [](VAccessRig& rig, VSimNode& n) { Furnish(rig.AddNode(n.NodeId())); };
}

struct VHostileCase {
    const char* name;
    Script node;        ///< what the node does
    VTransfer transfer; ///< the transfer it does it in
    bool done;          ///< the node completed the transfer as asked
    bool recovers;      ///< the node serves the next transfer
};

constexpr VTransfer kED = VTransfer::ExpeditedDownload;
constexpr VTransfer kSD = VTransfer::SegmentedDownload;
constexpr VTransfer kEU = VTransfer::ExpeditedUpload;
constexpr VTransfer kSU = VTransfer::SegmentedUpload;

const VHostileCase kCases[] = {
    {"upload answer to a download", Commits(Command(0x43)), kED, false, true},
    {"segment answer to an expedited download", Commits(Command(0x20)), kED, false, true},
    {"segment answer to an upload request", Commits(Command(0x00)), kEU, false, true},
    {"download answer to an upload request", Commits(Command(0x60)), kEU, false, true},
    {"initiate answer to a segment", Commits(Command(0x60, 1)), kSD, false, true},
    {"invalid command specifier", Commits(Fault(K::Garbage)), kSD, false, true},
    {"wrong index", Commits(Fault(K::WrongIndex)), kED, false, true},
    {"wrong index of an upload", Commits(Fault(K::WrongIndex)), kEU, false, true},
    {"wrong sub-index", Commits(Fault(K::WrongSubIndex)), kSD, false, true},
    {"wrong sub-index of a segmented upload", Commits(Fault(K::WrongSubIndex)), kSU, false, true},
    {"toggle error in a download", Commits(Fault(K::WrongToggle, 1)), kSD, false, true},
    {"toggle error in an upload", Commits(Fault(K::WrongToggle, 2)), kSU, false, true},
    {"abort code zero", Commits(Abort(0)), kED, false, true},
    {"abort code zero in an upload", Commits(Abort(0, 1)), kSU, false, true},
    {"unknown abort code", Commits(Abort(0x12345678)), kEU, false, true},
    {"unknown abort code in a download", Commits(Abort(0xFFFFFFFF, 2)), kSD, false, true},
    {"boot-up before the answer", Commits(Fault(K::BootUp)), kED, true, true},
    {"boot-up in a download", Commits(Fault(K::BootUp, 1)), kSD, false, true},
    {"boot-up in an upload", Commits(Fault(K::BootUp, 1)), kSU, false, true},
    {"emergency in a download", Commits(Fault(K::Emergency, 1)), kSD, true, true},
    {"emergency before an upload answer", Commits(Fault(K::Emergency)), kEU, true, true},
    {"answer twice", Commits(Fault(K::Twice)), kED, true, true},
    {"answer twice, the second late", Commits(Delayed(K::Twice, 100)), kED, true, true},
    {"upload answered twice, the second late", Commits(Delayed(K::Twice, 100)), kEU, true, true},
    {"segment answered twice", Commits(Fault(K::Twice, 1)), kSD, false, true},
    {"upload segment answered twice", Commits(Fault(K::Twice, 1)), kSU, false, true},
    {"answer after the time-out", Commits(Delayed(K::Late, 700)), kED, false, true},
    {"upload answer after the time-out", Commits(Delayed(K::Late, 700)), kEU, false, true},
    {"segmented answer after the time-out", Commits(Delayed(K::Late, 700)), kSU, false, true},
    {"silent in a download", Commits(Fault(K::Silence, 1)), kSD, false, true},
    {"silent in an upload", Commits(Fault(K::Silence, 2)), kSU, false, true},
    {"silent for good", Commits(Fault(K::GoSilent, 1)), kSD, false, false},
    {"segmented answer to a small upload",
     [](VAccessRig&, VSimNode& n) { n.SetExpeditedUploads(false); }, kEU, true, true},
    {"segmented answer to a small upload, indicating less",
     [](VAccessRig&, VSimNode& n) {
         n.SetExpeditedUploads(false);
         n.ScriptSdoFault(Size(-2));
     },
     kEU, false, true},
    {"upload indicating more than it sends", Commits(Size(3)), kSU, false, true},
    {"upload indicating less than it sends", Commits(Size(-3)), kSU, false, true},
    {"upload indicating an expedited size and sending segments", Commits(Size(-8)), kSU, false,
     true},
    {"floods its identifiers", Floods(false), kED, true, true},
    {"floods its identifiers in a download", Floods(false), kSD, true, true},
    {"floods its identifiers in an upload", Floods(false), kEU, true, true},
    {"floods its identifiers in a segmented upload", Floods(false), kSU, true, true},
    {"floods its identifiers and falls silent", Floods(true), kED, false, false},
    {"floods its identifiers and falls silent in an upload", Floods(true), kSU, false, false},
    {"shares its id", Twin(), kED, true, true},
    {"shares its id in a download", Twin(), kSD, false, true},
    {"shares its id in an upload", Twin(), kEU, true, true},
    {"shares its id in a segmented upload", Twin(), kSU, false, true},
};

/// How a transfer ended.
struct VOutcome {
    bool done = false;
    uint32_t tookMs = 0;
    std::vector<uint8_t> data; ///< uploaded bytes
};

/// One case on a rig of its own: the node, online, the access object's pump watched.
class VHostileRun {
public:
    explicit VHostileRun(const VHostileCase& c) {
        VAccessRigOptions o;
        o.sdoTimeoutMs = kTimeoutMs;
        rig = std::make_unique<VAccessRig>(o);
        VSimNode& n = rig->AddNode(kNode);
        Furnish(n);
        node = &n;
        ok = rig->GoOnline();
        c.node(*rig, n);
        VCOMaster::SetPumpHook([this] {
            rig->Loop().PollNodes();
            if (mclk_TickCount() - watchFrom > kWatchdogMs && rig->Can().IsOnline()) {
                hung = true;
                rig->Can().Disconnect();
            }
        });
    }

    VOutcome Sync(VTransfer t) {
        VCOMaster& can = rig->Can();
        VOutcome out;
        const uint32_t t0 = Watch();
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        switch (t) {
        case VTransfer::ExpeditedDownload:
            out.done = can.SdoDownload(kNode, kObject, 1, kExpeditedData.data(), 4, false);
            break;
        case VTransfer::SegmentedDownload:
            out.done = can.SdoDownload(kNode, kDomain, 0, kSegmentedData.data(),
                                       static_cast<uint32_t>(kSegmentedData.size()), false);
            break;
        case VTransfer::ExpeditedUpload:
            out.done = can.SdoUpload(kNode, kObject, 1, &data, &length, false);
            break;
        case VTransfer::SegmentedUpload:
            out.done = can.SdoUpload(kNode, kDomain, 0, &data, &length, false);
            break;
        }
        out.tookMs = mclk_TickCount() - t0;
        if (out.done && data)
            out.data.assign(data, data + length);
        return out;
    }

    VOutcome Async(VTransfer t) {
        VCOMaster& can = rig->Can();
        ends.clear();
        can.SetEventReceiver([this](CoaEvent* e) {
            if (e->type == kCoaEvSdoDone && e->node == kNode) {
                ends.push_back(e->subCode);
                VCOMaster::CopySdoData(e, endData);
            }
            VCOMaster::ReleaseEvent(e);
        });
        const uint32_t t0 = Watch();
        bool started = false;
        switch (t) {
        case VTransfer::ExpeditedDownload:
            started = can.StartSdoDownload(kNode, kObject, 1, kExpeditedData.data(), 4);
            break;
        case VTransfer::SegmentedDownload:
            started = can.StartSdoDownload(kNode, kDomain, 0, kSegmentedData.data(),
                                           static_cast<uint32_t>(kSegmentedData.size()));
            break;
        case VTransfer::ExpeditedUpload:
            started = can.StartSdoUpload(kNode, kObject, 1);
            break;
        case VTransfer::SegmentedUpload:
            started = can.StartSdoUpload(kNode, kDomain, 0);
            break;
        }
        EXPECT_TRUE(started);
        while (started && ends.empty() && can.IsOnline())
            can.PumpMessages();
        VOutcome out;
        out.tookMs = mclk_TickCount() - t0;
        const uint32_t done = IsUpload(t) ? kCoaSdoUploadDone : kCoaSdoDownloadDone;
        out.done = ends.size() == 1 && ends[0] == done;
        if (out.done && IsUpload(t))
            out.data = endData;
        return out;
    }

    /// The next transfer, started at once: a read of another object.
    VOutcome Next() {
        const uint32_t t0 = Watch();
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        VOutcome out;
        out.done = rig->Can().SdoUpload(kNode, kObject, 2, &data, &length, false);
        out.tookMs = mclk_TickCount() - t0;
        if (out.done && data)
            out.data.assign(data, data + length);
        return out;
    }

    /// Lets whatever the node still sends arrive.
    void Settle() {
        const uint32_t t0 = Watch();
        while (mclk_TickCount() - t0 < kAfterMs && rig->Can().IsOnline())
            rig->Can().PumpMessages();
    }

    ~VHostileRun() {
        rig->Can().SetEventReceiver(nullptr);
        VCOMaster::SetPumpHook(nullptr);
    }

    std::unique_ptr<VAccessRig> rig;
    VSimNode* node = nullptr;
    bool ok = false;
    bool hung = false;
    std::vector<uint32_t> ends;
    std::vector<uint8_t> endData;

private:
    uint32_t Watch() {
        watchFrom = mclk_TickCount();
        return watchFrom;
    }
    uint32_t watchFrom = 0;
};

/// What the node's object holds after a download, and what an upload must give.
std::vector<uint8_t> Expected(VTransfer t) {
    switch (t) {
    case VTransfer::ExpeditedDownload:
        return kExpeditedData;
    case VTransfer::SegmentedDownload:
        return kSegmentedData;
    case VTransfer::ExpeditedUpload:
        return kObjectValue;
    case VTransfer::SegmentedUpload:
        return kDomainValue;
    }
    return {};
}

void CheckCase(const VHostileCase& c, bool async) {
    SCOPED_TRACE(std::string(c.name) + (async ? " (asynchronous)" : " (synchronous)"));
    zeltest::SourceTexts texts;
    VHostileRun run(c);
    ASSERT_TRUE(run.ok);
    VOutcome first = async ? run.Async(c.transfer) : run.Sync(c.transfer);
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(first.done, c.done);
    EXPECT_LE(first.tookMs, kBoundMs);
    if (first.done && IsUpload(c.transfer)) {
        EXPECT_EQ(first.data, Expected(c.transfer));
    }
    if (first.done && !IsUpload(c.transfer)) {
        const VSimObject* o = run.node->Dictionary().Find(
            IsSegmented(c.transfer) ? kDomain : kObject, IsSegmented(c.transfer) ? 0 : 1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->value, Expected(c.transfer));
    }
    // Whatever the node sent for the first transfer is not taken for the next one.
    VOutcome next = run.Next();
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(next.done, c.recovers);
    EXPECT_LE(next.tookMs, kBoundMs);
    if (next.done) {
        EXPECT_EQ(next.data, (std::vector<uint8_t>{0x66, 0x55}));
    }
    run.Settle();
    EXPECT_FALSE(run.hung);
    EXPECT_TRUE(run.rig->Can().IsReady());
    EXPECT_EQ(run.rig->Can().GetSdoState(kNode), 1); // idle again
    if (async) {
        EXPECT_EQ(run.ends.size(), 1u); // one end, whatever the node sent afterwards
    }
}

TEST(CanAccessHostileNodes, SynchronousCallsEndInTimeWithTheNodesTrueResult) {
    for (const VHostileCase& c : kCases)
        CheckCase(c, false);
}

TEST(CanAccessHostileNodes, AsynchronousTransfersEndOnceInTimeWithTheNodesTrueResult) {
    for (const VHostileCase& c : kCases)
        CheckCase(c, true);
}

TEST(CanAccessHostileNodes, NmtCommandsReachNodesThatFloodOrShareTheirId) {
    zeltest::SourceTexts texts;
    VAccessRig rig;
    VSimNode& flooding = rig.AddNode(3);
    flooding.SetFlood(OwnIdentifierFrames(3), 2);
    VSimNode& first = rig.AddNode(7);
    VSimNode& second = rig.AddNode(7);
    ASSERT_TRUE(rig.GoOnline());
    const uint64_t frames = rig.Bus().FrameCount();
    NodeSelection s;
    s.entries[3].selected = 1;
    s.entries[7].selected = 1;
    const uint32_t t0 = mclk_TickCount();
    NetStartNodes(&s);
    EXPECT_LT(mclk_TickCount() - t0, 10u); // nothing waits for an answer
    EXPECT_EQ(flooding.NmtState(), kNmtStateOperational);
    EXPECT_EQ(first.NmtState(), kNmtStateOperational);
    EXPECT_EQ(second.NmtState(), kNmtStateOperational);
    EXPECT_EQ(rig.Bus().FrameCount() - frames, 2u);
    NetEnterPreOperational(nullptr);
    EXPECT_EQ(flooding.NmtState(), kNmtStatePreOperational);
    EXPECT_EQ(second.NmtState(), kNmtStatePreOperational);
}

} // namespace

namespace {

TEST(CanAccessHostileNodes, AbortOfANodeWhoseLastRecordIsStillHeldCarriesItsOwnCode) {
    // The receiver keeps the record of the node's first end; the second end comes in another
    // record and still names the node's abort code.
    zeltest::SourceTexts texts;
    VAccessRig rig;
    VSimNode& n = rig.AddNode(kNode);
    Furnish(n);
    ASSERT_TRUE(rig.GoOnline());
    VCOMaster& can = rig.Can();
    std::vector<CoaEvent*> held;
    can.SetEventReceiver([&](CoaEvent* e) {
        if (e->type == kCoaEvSdoDone)
            held.push_back(e); // given back below
        else
            VCOMaster::ReleaseEvent(e);
    });
    ASSERT_TRUE(can.StartSdoUpload(kNode, kObject, 1));
    for (int i = 0; i < 100 && held.empty(); ++i)
        can.PumpMessages();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->subCode, kCoaSdoUploadDone);
    n.ScriptSdoFault(Abort(0x06090030));
    ASSERT_TRUE(can.StartSdoUpload(kNode, kObject, 1));
    for (int i = 0; i < 100 && held.size() < 2; ++i)
        can.PumpMessages();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_NE(held[1], held[0]);
    EXPECT_EQ(held[1]->subCode, kCoaSdoAborted);
    EXPECT_EQ(held[1]->error.errClass, kErrClassSdoAbort);
    EXPECT_EQ(held[1]->error.code, 0x06090030u);
    for (CoaEvent* e : held)
        VCOMaster::ReleaseEvent(e);
    can.SetEventReceiver(nullptr);
}

} // namespace
