// The configuration download against a node that answers wrongly, twice, late
// or not at all, resets, sends emergencies or floods the bus in the middle of
// its download, or shares its id with another node: the run ends in time, the
// other nodes receive everything, the summary counts every entry once and as
// written only when the node confirmed it, and a PDO whose mapping did not
// reach the node is left disabled.

#include "online/download/download_dlg.h"
#include "online/download/download_run.h"

#include "access_rig.h"
#include "download_support.h"
#include "include/canopen/canopen_defs.h"
#include "include/canopen/object_index.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "master/frames/mclock.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <wx/frame.h>
#include <wx/listbox.h>

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kHostile = 4;
constexpr uint8_t kGood[] = {2, 3};
constexpr long kTimeoutMs = 500;
/// The whole download of the three nodes ends within this, one time-out included.
constexpr uint32_t kBoundMs = 5000;
/// A download still running after this long is stopped: the test fails instead of hanging.
constexpr uint32_t kWatchdogMs = 120000;

using namespace zelsim::sdofault;

class VHostileDownload;
using Script = std::function<void(VHostileDownload&, VSimNode&)>;

/// How the hostile node's download ends.
enum class VEnd {
    AllWritten, ///< every entry confirmed
    Refused,    ///< the entry of the case fails, the node gets the rest
    Dropped,    ///< the entry of the case times out, the node gets nothing after it
};

struct VRunCase {
    const char* name;
    Script node; ///< what the hostile node does
    /// The entry that fails: the first write of this object.
    uint16_t index;
    uint8_t subIndex;
    VEnd end;
    /// Part of the failing entry's log line (null: any).
    const char* says = nullptr;
};

/// One download of three nodes, 2 and 3 well-behaved, on a rig of its own.
class VHostileDownload {
public:
    VHostileDownload() {
        // The program's main window: without one the access object takes the program for
        // ending once a window has been open in this process.
        mainWindow = new wxFrame(nullptr, wxID_ANY, "main");
        VAccessRigOptions o;
        o.sdoTimeoutMs = kTimeoutMs;
        rig = std::make_unique<VAccessRig>(o);
        for (uint8_t id : {kGood[0], kGood[1], kHostile}) {
            project[id] = MakeProjectNode(id);
            selection.entries[id] = {1, 0, project[id].get()};
            node[id] = &Sim(id, received[id]);
        }
    }
    ~VHostileDownload() {
        VCOMaster::SetPumpHook(nullptr);
        rig.reset();
        mainWindow->Destroy();
    }

    /// A simulated node that takes the writes of the project node of its id.
    VSimNode& Sim(uint8_t id, std::vector<VWrite>& into) {
        VSimNode& sim = rig->AddNode(id);
        AcceptWrites(sim.Dictionary(), ExpectedWrites(*project[id]));
        RecordWrites(sim.Dictionary(), into);
        return sim;
    }

    void Run() {
        ASSERT_TRUE(rig->GoOnline());
        VDownloadRun run(&selection, true, [this](const std::string& l) { log.push_back(l); });
        const uint32_t t0 = mclk_TickCount();
        VCOMaster::SetPumpHook([&] {
            rig->Loop().PollNodes();
            if (onPump)
                onPump();
            if (mclk_TickCount() - t0 > kWatchdogMs && !run.Done()) {
                hung = true;
                run.Stop();
            }
        });
        run.Run();
        tookMs = mclk_TickCount() - t0;
        done = run.Done();
        summary = run.Summary();
        VCOMaster::SetPumpHook([this] { rig->Loop().PollNodes(); });
    }

    /// The same download through the dialog, closed with OK once it has ended.
    void RunDialog() {
        ASSERT_TRUE(rig->GoOnline());
        zeltest::ScriptedHook hook;
        hook.AnswerNextDialog([this](ui::Dialog& dialog) {
            auto& dlg = dynamic_cast<VDownloadDlg&>(dialog);
            const uint32_t t0 = mclk_TickCount();
            VCOMaster::SetPumpHook([&] {
                rig->Loop().PollNodes();
                if (mclk_TickCount() - t0 > kWatchdogMs && !dlg.Run().Done()) {
                    hung = true;
                    dlg.Run().Stop();
                }
            });
            zeltest::PumpEvents(); // the dialog starts the download once shown
            tookMs = mclk_TickCount() - t0;
            done = dlg.Run().Done();
            summary = dlg.Run().Summary();
            for (unsigned i = 0; i < dlg.LogList()->GetCount(); ++i)
                log.push_back(dlg.LogList()->GetString(i).ToStdString());
            VCOMaster::SetPumpHook([this] { rig->Loop().PollNodes(); });
            dlg.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        RunDownloadDialog(&selection, true);
        closed = hook.Dialogs().size() == 1;
    }

    bool Logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    wxFrame* mainWindow;
    /// Called at every pump of a run (not of a dialog run).
    std::function<void()> onPump;
    std::unique_ptr<VAccessRig> rig;
    std::map<uint8_t, std::unique_ptr<VNetNode>> project;
    std::map<uint8_t, VSimNode*> node;
    std::map<uint8_t, std::vector<VWrite>> received;
    std::vector<VWrite> twinReceived;
    NodeSelection selection;
    std::vector<std::string> log;
    VDownloadSummary summary;
    uint32_t tookMs = 0;
    bool done = false;
    bool hung = false;
    bool closed = false;
};

Script Commits(VSdoFault f) {
    return [f](VHostileDownload&, VSimNode& n) { n.ScriptSdoFault(f); };
}

Script Floods(bool thenSilent) {
    return [thenSilent](VHostileDownload&, VSimNode& n) {
        const uint8_t id = n.NodeId();
        n.SetResponseDelay(5); // the flood runs between request and answer
        n.SetFlood({MakeFrame(kCobSdoTxBase + id, {0x60, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
                    MakeFrame(kCobSdoTxBase + id, {0x43, 0xFE, 0xFF, 0x07, 1, 2, 3, 4}),
                    MakeFrame(kCobEmcyBase + id, {0x00, 0x10, 0x01, 0, 0, 0, 0, 0}),
                    MakeFrame(0x180 + id, {1, 2, 3, 4, 5, 6, 7, 8}),
                    MakeFrame(kCobErrCtlBase + id, {kNmtStatePreOperational})},
                   2);
        if (thenSilent)
            n.ScriptSdoFault(Fault(K::GoSilent));
    };
}

Script Twin() {
    return [](VHostileDownload& d, VSimNode& n) { d.Sim(n.NodeId(), d.twinReceived); };
}

const VRunCase kCases[] = {
    {"upload answer to a write", Commits(Command(0x43)), 0x1400, 1, VEnd::Refused,
     "protocol error"},
    {"segment answer to an expedited write", Commits(Command(0x20)), 0x1400, 1, VEnd::Refused},
    {"invalid command specifier", Commits(Fault(K::Garbage)), 0x1400, 1, VEnd::Refused},
    {"wrong index", Commits(Fault(K::WrongIndex)), 0x1400, 1, VEnd::Dropped},
    {"wrong sub-index of a mapping entry", Commits(At(Fault(K::WrongSubIndex), 0x1600, 1)), 0x1600,
     1, VEnd::Dropped},
    {"toggle error", Commits(Fault(K::WrongToggle, 1)), 0x2000, 1, VEnd::Refused},
    {"abort code zero", Commits(Abort(0)), 0x1400, 1, VEnd::Refused, "Remote error: 0x00000000"},
    {"unknown abort code at a mapping entry", Commits(At(Abort(0x12345678), 0x1A00, 2)), 0x1A00, 2,
     VEnd::Refused, "Remote error: 0x12345678"},
    {"mapping entry answered with the wrong command", Commits(At(Command(0x43), 0x1601, 1)), 0x1601,
     1, VEnd::Refused},
    {"mapping count answered with a segment answer", Commits(At(Command(0x20), 0x1A01, 0)), 0x1A01,
     0, VEnd::Refused},
    {"boot-up at the first write", Commits(Fault(K::BootUp)), 0, 0, VEnd::AllWritten},
    {"boot-up in a segmented write", Commits(Fault(K::BootUp, 1)), 0x2000, 1, VEnd::Refused},
    {"emergency in a segmented write", Commits(Fault(K::Emergency, 1)), 0, 0, VEnd::AllWritten},
    {"emergency at a mapping entry", Commits(At(Fault(K::Emergency), 0x1600, 1)), 0, 0,
     VEnd::AllWritten},
    {"answer twice", Commits(Fault(K::Twice)), 0, 0, VEnd::AllWritten},
    {"answer twice, the second late", Commits(Delayed(K::Twice, 30)), 0, 0, VEnd::AllWritten},
    {"segment answered twice", Commits(Fault(K::Twice, 1)), 0x2000, 1, VEnd::Refused},
    {"answer after the time-out", Commits(Delayed(K::Late, 700)), 0x1400, 1, VEnd::Dropped},
    {"silent in a segmented write", Commits(Fault(K::Silence, 1)), 0x2000, 1, VEnd::Dropped},
    {"silent for good at a mapping entry", Commits(At(Fault(K::GoSilent), 0x1600, 2)), 0x1600, 2,
     VEnd::Dropped},
    {"floods its identifiers", Floods(false), 0, 0, VEnd::AllWritten},
    {"floods its identifiers and falls silent", Floods(true), 0x1400, 1, VEnd::Dropped},
    {"shares its id with another node", Twin(), 0x2000, 1, VEnd::Refused},
};

std::string Hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

void CheckCase(const VRunCase& c) {
    SCOPED_TRACE(c.name);
    VHostileDownload d;
    c.node(d, *d.node[kHostile]);
    d.Run();
    EXPECT_FALSE(d.hung);
    EXPECT_TRUE(d.done);
    EXPECT_LE(d.tookMs, kBoundMs);
    EXPECT_TRUE(d.Logged("Configuration download finished."));

    // The well-behaved nodes receive everything.
    size_t total = 0;
    for (uint8_t id : kGood) {
        EXPECT_EQ(d.received[id], ExpectedWrites(*d.project[id])) << int(id);
        total += ExpectedWrites(*d.project[id]).size();
    }
    const std::vector<VWrite> expected = ExpectedWrites(*d.project[kHostile]);
    total += expected.size();

    // The failing entry, and the PDO it leaves disabled.
    size_t at = expected.size();
    for (size_t i = 0; i < expected.size() && at == expected.size(); ++i)
        if (expected[i].index == c.index && expected[i].subIndex == c.subIndex)
            at = i;
    ASSERT_TRUE(c.end == VEnd::AllWritten || at < expected.size());
    const bool breaksPdo =
        c.end == VEnd::Refused && ((IsPdoComm(c.index) && c.subIndex == 1) || IsPdoMap(c.index));
    const uint16_t pdo =
        IsPdoMap(c.index) ? static_cast<uint16_t>(c.index - kPdoMapOffset) : c.index;
    size_t enable = expected.size();
    for (size_t i = 0; breaksPdo && i < expected.size(); ++i)
        if (expected[i].index == pdo && expected[i].subIndex == 1)
            enable = i; // the last write of the PDO's COB-ID enables it

    unsigned failed = 0;
    switch (c.end) {
    case VEnd::AllWritten:
        EXPECT_EQ(d.received[kHostile], expected);
        break;
    case VEnd::Refused: {
        failed = breaksPdo ? 2 : 1;
        // What the node took: everything but the failed entry (which the node may have
        // stored before it answered wrongly) and the enable of a PDO it breaks.
        std::vector<VWrite> want;
        for (size_t i = 0; i < expected.size(); ++i)
            if (i != at && i != enable)
                want.push_back(expected[i]);
        std::vector<VWrite> got = d.received[kHostile];
        auto stored = std::find(got.begin(), got.end(), expected[at]);
        if (stored != got.end())
            got.erase(stored);
        EXPECT_EQ(got, want);
        EXPECT_TRUE(d.Logged("Node 4 [" + Hex(c.index) + "," + Hex(c.subIndex) + "] " +
                             (c.says ? c.says : "")));
        if (breaksPdo) {
            EXPECT_TRUE(d.Logged("Node 4 [" + Hex(pdo) + ",1] left disabled"));
        }
        break;
    }
    case VEnd::Dropped: {
        failed = static_cast<unsigned>(expected.size() - at);
        const std::vector<VWrite>& got = d.received[kHostile];
        const std::vector<VWrite> before(expected.begin(), expected.begin() + at);
        const std::vector<VWrite> with(expected.begin(), expected.begin() + at + 1);
        EXPECT_TRUE(got == before || got == with);
        EXPECT_TRUE(d.Logged("Node 4 [" + Hex(c.index) + "," + Hex(c.subIndex) + "] time out"));
        break;
    }
    }
    EXPECT_EQ(d.summary.failed, failed);
    EXPECT_EQ(d.summary.written, total - failed);
    EXPECT_EQ(d.summary.nodesDropped, c.end == VEnd::Dropped ? 1u : 0u);
    EXPECT_TRUE(d.Logged("failed: " + std::to_string(failed)));
}

TEST(DownloadHostileNodes, RunEndsInTimeAndCountsEveryEntryAsTheNodeAnswered) {
    zeltest::OpenBuiltResources();
    for (const VRunCase& c : kCases)
        CheckCase(c);
}

TEST(DownloadHostileNodes, DialogEndsAndClosesWhileOneNodeFloodsAndFallsSilentAndTwoShareAnId) {
    zeltest::OpenBuiltResources();
    VHostileDownload d;
    Floods(false)(d, *d.node[kHostile]);
    d.node[kHostile]->ScriptSdoFault(At(Fault(K::GoSilent), 0x2000, 1));
    Twin()(d, *d.node[3]);
    d.RunDialog();
    EXPECT_TRUE(d.closed);
    EXPECT_FALSE(d.hung);
    EXPECT_TRUE(d.done);
    EXPECT_LE(d.tookMs, kBoundMs);
    EXPECT_EQ(d.received[2], ExpectedWrites(*d.project[2]));
    // Node 3 and its twin: the segmented write fails, everything else reaches both.
    const std::vector<VWrite> expected3 = ExpectedWrites(*d.project[3]);
    std::vector<VWrite> want3;
    for (const VWrite& w : expected3)
        if (!(w.index == 0x2000 && w.subIndex == 1))
            want3.push_back(w);
    EXPECT_EQ(d.received[3], want3);
    EXPECT_EQ(d.twinReceived, want3);
    // Node 4 took everything up to the write it fell silent at, and is dropped there.
    const std::vector<VWrite> expected4 = ExpectedWrites(*d.project[kHostile]);
    size_t silentAt = 0;
    while (silentAt < expected4.size() &&
           !(expected4[silentAt].index == 0x2000 && expected4[silentAt].subIndex == 1))
        ++silentAt;
    ASSERT_LT(silentAt, expected4.size());
    EXPECT_EQ(d.received[kHostile],
              std::vector<VWrite>(expected4.begin(), expected4.begin() + silentAt));
    const unsigned failed = 1 + static_cast<unsigned>(expected4.size() - silentAt);
    EXPECT_EQ(d.summary.failed, failed);
    EXPECT_EQ(d.summary.nodesDropped, 1u);
    EXPECT_EQ(d.summary.written, ExpectedWrites(*d.project[2]).size() + want3.size() + silentAt);
    EXPECT_TRUE(d.Logged("Node 4 [2000,1] time out"));
    EXPECT_TRUE(d.Logged("failed: " + std::to_string(failed)));
}

TEST(DownloadHostileNodes, ConnectionLostInTheRunEndsItWithEveryUnconfirmedEntryFailed) {
    zeltest::OpenBuiltResources();
    VHostileDownload d;
    // The interface goes while node 4 is in the middle of its list.
    d.onPump = [&d] {
        if (d.received[kHostile].size() >= 3 && GetCanAccess()->IsOnline())
            GetCanAccess()->Disconnect();
    };
    d.Run();
    EXPECT_FALSE(d.hung);
    EXPECT_TRUE(d.done);
    EXPECT_TRUE(d.Logged("Not online"));
    size_t total = 0;
    size_t received = 0;
    for (uint8_t id : {kGood[0], kGood[1], kHostile}) {
        total += ExpectedWrites(*d.project[id]).size();
        received += d.received[id].size();
    }
    ASSERT_LT(received, total); // the run did not get to the end
    // Every entry is counted once; written only what a node confirmed.
    EXPECT_EQ(d.summary.written + d.summary.failed, total);
    EXPECT_LE(d.summary.written, received);
    EXPECT_GT(d.summary.failed, 0u);
    EXPECT_TRUE(d.Logged("failed: " + std::to_string(d.summary.failed)));
}

} // namespace
