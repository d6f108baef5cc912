// PDO linking end to end over small networks of real device files: links are
// made between producing and consuming objects, the recalculation writes the
// PDO objects, which are checked on their own terms (one identifier per
// transmission shared by both sides, mappings that put every receiver at its
// sender's bit position, no reserved identifier); then every node is stored as
// a DCF and loaded again, the links are rebuilt from the reloaded nodes, and a
// second recalculation must leave every PDO object and every link as it was.

#include "source_texts.h"
#include "base/reports/report.h"
#include "base/util/hex.h"
#include "include/canopen/cob_id.h"
#include "include/canopen/object_index.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "linking/nodelink/node_link.h"
#include "linking/pdomap/pdo_mapping.h"
#include "linking/recalc/recalc.h"
#include "model/channel/channel.h"
#include "model/channel/channel_value.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

using canopen::kCobIdInvalid;
using canopen::kCobIdMask29;

/// The network handed to the linking: nodes in the order of the vector.
class TestNetwork : public VLinkNetwork {
public:
    void ForEachNode(const std::function<void(VChannelOwner&)>& visit) override {
        for (VNetNode* n : mNodes)
            visit(*n);
    }
    std::vector<VNetNode*> mNodes;
};

/// A number as a device file writes it ("%i"); false when the text holds none.
bool ReadNumber(const std::string& text, uint32_t& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (end == text.c_str())
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

uint32_t Value(const VChannel* entry, bool& ok) {
    uint32_t v = 0;
    ok = entry && ReadNumber(entry->GetValue().GetParameterValue(), v);
    return v;
}

std::string Where(const VNetNode& node, uint16_t index) {
    return "node " + std::to_string(node.GetNodeId().GetId()) + " object " + HexPrefixed(index);
}

/// One PDO of a node as its objects describe it.
struct NodePdo {
    bool transmit = false;
    uint16_t comm = 0;
    uint32_t cobId = kCobIdInvalid;
    bool cobReadable = false;
    bool cobChangeable = false;
    std::vector<uint32_t> entries; ///< packed mapping values 1..count
};

bool IsValidCob(const NodePdo& p) {
    return p.cobReadable && (p.cobId & kCobIdInvalid) == 0;
}

/// Every PDO communication object of the node with its mapping object's entries.
std::vector<NodePdo> ReadPdos(const VNetNode& node) {
    std::vector<NodePdo> out;
    for (bool transmit : {true, false}) {
        const uint16_t first = transmit ? canopen::kIdxTxPdoCommFirst : canopen::kIdxRxPdoCommFirst;
        for (uint16_t comm = first; comm < first + canopen::kPdoCountMax; ++comm) {
            const VChannel* cob = node.FindObject(comm, 1, true);
            if (!cob)
                continue;
            NodePdo p;
            p.transmit = transmit;
            p.comm = comm;
            p.cobId = Value(cob, p.cobReadable);
            p.cobChangeable = cob->IsChangeable();
            bool ok = false;
            const uint32_t count =
                Value(node.FindObject(comm + canopen::kPdoMapOffset, 0, true), ok);
            for (uint32_t i = 1; ok && i <= count && i <= 0xFF; ++i) {
                bool entryOk = false;
                const uint32_t e = Value(
                    node.FindObject(comm + canopen::kPdoMapOffset, static_cast<uint8_t>(i), true),
                    entryOk);
                p.entries.push_back(entryOk ? e : 0);
            }
            out.push_back(std::move(p));
        }
    }
    return out;
}

/// Bit offsets at which the PDO maps the entry (one object may be mapped more than once).
std::set<uint32_t> OffsetsOf(const NodePdo& pdo, const VChannel& entry) {
    std::set<uint32_t> out;
    uint32_t bits = 0;
    for (uint32_t e : pdo.entries) {
        if ((e >> 16) == entry.GetIndex() && ((e >> 8) & 0xFF) == entry.GetSubIndex())
            out.insert(bits);
        bits += e & 0xFF;
    }
    return out;
}

/// Every PDO object value of the network: (node id, index, sub-index or -1) -> value.
using PdoObjects = std::map<std::tuple<int, int, int>, std::string>;

PdoObjects SnapshotPdoObjects(const std::vector<VNetNode*>& nodes) {
    PdoObjects out;
    for (const VNetNode* node : nodes) {
        VChannelListIter it(node->GetObjects(), false, true, false, true);
        while (const VChannel* c = it.Next()) {
            if (!canopen::IsPdoParam(c->GetIndex()))
                continue;
            out[{node->GetNodeId().GetId(), c->GetIndex(),
                 c->HasSubIndex() ? c->GetSubIndex() : -1}] = c->GetValue().GetParameterValue();
        }
    }
    return out;
}

/// A link by its ends: (sender node id, index, sub-index, receiver node id, index, sub-index).
using LinkKey = std::tuple<int, int, int, int, int, int>;

LinkKey KeyOf(const VChannel& s, const VChannel& r) {
    return {s.GetOwner()->GetNodeId().GetId(), s.GetIndex(), s.GetSubIndex(),
            r.GetOwner()->GetNodeId().GetId(), r.GetIndex(), r.GetSubIndex()};
}

std::set<LinkKey> LinkSet(const VCnxnMgr& mgr) {
    std::set<LinkKey> out;
    VCnxnIterator it(&mgr);
    while (const VCnxn* c = it.Next())
        if (c->GetSrc() && c->GetDst())
            out.insert(KeyOf(*c->GetSrc(), *c->GetDst()));
    return out;
}

std::string Describe(const LinkKey& k) {
    std::ostringstream s;
    s << std::get<0>(k) << ":" << HexPrefixed(std::get<1>(k)) << "." << std::get<2>(k) << " -> "
      << std::get<3>(k) << ":" << HexPrefixed(std::get<4>(k)) << "." << std::get<5>(k);
    return s.str();
}

/// The plain mappable variables of a node, in key order.
std::vector<VChannel*> MappableEntries(const VNetNode& node) {
    std::vector<VChannel*> out;
    VChannelListIter it(node.GetObjects(), true, true, true, false);
    while (VChannel* c = it.Next()) {
        if (c->GetElements() || c->GetIndex() < canopen::kIdxDeviceType)
            continue;
        if (canopen::IsPdoParam(c->GetIndex()))
            continue;
        const uint32_t bits = GetBitLength(c->GetDataType());
        if (bits == 0 || bits > 32)
            continue;
        out.push_back(c);
    }
    return out;
}

/// The objects of the first PDO of the direction that a node of fixed mapping maps itself:
/// only these can be linked there (a fixed PDO goes out whole, so its every entry is linked).
/// Null for a node whose mapping is configurable.
std::unique_ptr<std::set<const VChannel*>> FixedMapped(const VNetNode& node, bool transmit) {
    if (node.MapFac().GetFac() != 0)
        return nullptr;
    auto out = std::make_unique<std::set<const VChannel*>>();
    for (const NodePdo& p : ReadPdos(node)) {
        if (p.transmit != transmit || p.entries.empty())
            continue;
        for (uint32_t e : p.entries) {
            const uint8_t sub = static_cast<uint8_t>((e >> 8) & 0xFF);
            if (const VChannel* c = node.FindObjectAt(
                    VIndexSubIndex(static_cast<uint16_t>(e >> 16), sub, sub != 0)))
                out->insert(c);
        }
        break;
    }
    return out;
}

/// Links planned between nodes: `senders` objects of node `from` (positions in the
/// network), each linked to one fresh receiver on every node of `to` (a node named twice
/// gets two receivers of the one sender).
struct PlannedLinks {
    int from;
    std::vector<int> to;
    int senders;
};

/// A network of real device files with its links.
struct NetworkCase {
    const char* name;
    std::vector<const char*> files; ///< node ids 1, 2, ... in this order
    std::vector<PlannedLinks> plan;
};

std::ostream& operator<<(std::ostream& os, const NetworkCase& c) {
    return os << c.name;
}

class NetworkLinking : public ::testing::TestWithParam<NetworkCase> {
protected:
    void SetUp() override {
        ZEL_REQUIRE_SHARED_EDS();
        // The report texts are the program's own.
        mTexts = std::make_unique<zeltest::SourceTexts>();
        InstallPdoLinking();
        SetLinkNetwork(&mNetwork);
        LinkServices().mProjectDirectory = [this] { return mProject.path(); };
        LinkServices().mShowReport = [this](VReport& r) { mShown += r.GetText(); };
        LinkServices().mConfirmReport = [](VReport&) { return true; };
        LinkServices().mRedrawNetwork = nullptr;
        LinkServices().mAsk = [this](int, const std::string& text) {
            mAsked += text + "\n";
            return false;
        };
        LinkServices().mMessage = [this](int, const std::string& text) { mAsked += text + "\n"; };
        // Reserved: node 1's and node 2's predefined first transmit identifiers and the
        // first two of the class-3 block.
        zeltest::WriteFile(mProject / "DBT.INI", "[RESERVED]\r\nCount=4\r\n1=0x181 node one\r\n"
                                                 "2=0x182 node two\r\n3=661\r\n4=0x296 last\r\n");
        mReserved = {0x181, 0x182, 661, 0x296};
    }

    void TearDown() override {
        SetLinkNetwork(nullptr);
        LinkServices().mProjectDirectory = nullptr;
        LinkServices().mShowReport = nullptr;
        LinkServices().mConfirmReport = nullptr;
        LinkServices().mRedrawNetwork = nullptr;
        LinkServices().mAsk = nullptr;
        LinkServices().mMessage = nullptr;
        mTexts.reset();
    }

    /// Loads the case's files as nodes 1, 2, ...
    std::vector<std::unique_ptr<VNetNode>> LoadNodes(const NetworkCase& c) {
        std::vector<std::unique_ptr<VNetNode>> nodes;
        const std::filesystem::path dir = zeltest::SharedEdsDir();
        for (size_t i = 0; i < c.files.size(); ++i) {
            auto node = std::make_unique<VNetNode>(static_cast<uint16_t>(i + 1));
            EXPECT_EQ(1, node->LoadFile((dir / c.files[i]).string())) << c.files[i];
            nodes.push_back(std::move(node));
        }
        return nodes;
    }

    /// Makes the planned links between the nodes' mappable objects (VChannel::IsSender and
    /// CanConnect choose the pairs, every receiver takes one link).
    void MakeLinks(const NetworkCase& c, const std::vector<std::unique_ptr<VNetNode>>& nodes,
                   VCnxnMgr& mgr) {
        std::set<const VChannel*> used;
        for (const PlannedLinks& p : c.plan) {
            const std::vector<VChannel*> from = MappableEntries(*nodes[p.from]);
            const auto fixedFrom = FixedMapped(*nodes[p.from], true);
            int made = 0;
            for (VChannel* s : from) {
                if (made == p.senders)
                    break;
                if (!VChannel::IsSender(s, nullptr) || used.count(s) ||
                    (fixedFrom && !fixedFrom->count(s)))
                    continue;
                std::vector<VChannel*> partners;
                std::set<const VChannel*> taken;
                for (int to : p.to) {
                    const auto fixedTo = FixedMapped(*nodes[to], false);
                    for (VChannel* r : MappableEntries(*nodes[to])) {
                        if (used.count(r) || taken.count(r) || VChannel::IsSender(r, nullptr) ||
                            (fixedTo && !fixedTo->count(r)))
                            continue;
                        if (VChannel::CanConnect(s, r) && VChannel::IsSender(s, r) &&
                            GetBitLength(s->GetDataType()) == GetBitLength(r->GetDataType())) {
                            partners.push_back(r);
                            taken.insert(r);
                            break;
                        }
                    }
                }
                if (partners.size() != p.to.size())
                    continue;
                used.insert(s);
                for (VChannel* r : partners) {
                    used.insert(r);
                    mgr.Add(new VCnxn(s, r, VPDOTransmissionType(), 3));
                    mLinks.insert(KeyOf(*s, *r));
                }
                ++made;
            }
            ASSERT_EQ(p.senders, made) << "not enough linkable objects from node " << p.from + 1;
        }
    }

    /// The recalculation writes back without findings.
    void RecalculateClean(VCnxnMgr& mgr, const char* when) {
        mShown.clear();
        const int n = Recalculate(mgr, mReport, {});
        EXPECT_EQ(0, n) << when << ":\n" << mShown;
        EXPECT_EQ("", mAsked) << when;
    }

    /// The PDO objects of every node carry every link, and nothing else is wrong with them.
    void CheckPdoObjects(const std::vector<VNetNode*>& nodes, const std::set<LinkKey>& links) {
        std::map<int, std::vector<NodePdo>> pdos;
        std::map<int, const VNetNode*> byId;
        for (const VNetNode* n : nodes) {
            pdos[n->GetNodeId().GetId()] = ReadPdos(*n);
            byId[n->GetNodeId().GetId()] = n;
        }
        // Every link: a transmit PDO of the sender and a receive PDO of the receiver with one
        // valid identifier, both mapping their object at the same bit offset.
        for (const LinkKey& k : links) {
            const VNetNode& sn = *byId.at(std::get<0>(k));
            const VNetNode& rn = *byId.at(std::get<3>(k));
            const VChannel* s = sn.FindObjectAt(
                VIndexSubIndex(std::get<1>(k), std::get<2>(k), std::get<2>(k) != 0));
            const VChannel* r = rn.FindObjectAt(
                VIndexSubIndex(std::get<4>(k), std::get<5>(k), std::get<5>(k) != 0));
            ASSERT_TRUE(s && r) << Describe(k);
            bool carried = false;
            for (const NodePdo& tx : pdos[std::get<0>(k)]) {
                if (!tx.transmit || !IsValidCob(tx))
                    continue;
                const std::set<uint32_t> sent = OffsetsOf(tx, *s);
                for (const NodePdo& rx : pdos[std::get<3>(k)]) {
                    if (rx.transmit || !IsValidCob(rx) ||
                        (rx.cobId & kCobIdMask29) != (tx.cobId & kCobIdMask29))
                        continue;
                    for (uint32_t at : OffsetsOf(rx, *r))
                        carried = carried || sent.count(at) != 0;
                }
            }
            EXPECT_TRUE(carried) << "link not carried by the PDOs: " << Describe(k);
        }
        std::map<uint32_t, std::string> transmitters;
        for (const VNetNode* n : nodes) {
            const int id = n->GetNodeId().GetId();
            for (const NodePdo& p : pdos[id]) {
                const std::string at = Where(*n, p.comm);
                // The communication object announces its highest sub-index.
                const VChannel* object = n->FindObject(p.comm, 0, false);
                uint8_t highest = 0;
                VChannelListIter subs(object->GetElements(), false, false, false, false);
                while (const VChannel* sub = subs.Next())
                    highest = std::max(highest, sub->GetSubIndex());
                bool ok = false;
                EXPECT_EQ(highest, Value(n->FindObject(p.comm, 0, true), ok)) << at;
                EXPECT_TRUE(ok) << at;
                // Mapping entries have the length of the object they map, within 64 bits.
                uint32_t bits = 0;
                for (uint32_t e : p.entries) {
                    const uint16_t index = static_cast<uint16_t>(e >> 16);
                    const uint8_t sub = static_cast<uint8_t>((e >> 8) & 0xFF);
                    bits += e & 0xFF;
                    if (index >= 1 && index <= 7)
                        continue; // dummy entries
                    const VChannel* mapped = n->FindObjectAt(VIndexSubIndex(index, sub, sub != 0));
                    ASSERT_NE(nullptr, mapped) << at << " maps " << HexPrefixed(e);
                    EXPECT_EQ(GetBitLength(mapped->GetDataType()), e & 0xFF)
                        << at << " " << HexPrefixed(e);
                }
                EXPECT_LE(bits, kMaxPdoBits) << at;
                if (!IsValidCob(p))
                    continue;
                const uint32_t cob = p.cobId & kCobIdMask29;
                EXPECT_EQ(0u, mReserved.count(cob)) << at << " uses reserved " << HexPrefixed(cob);
                if (p.cobChangeable) {
                    EXPECT_TRUE(cob >= kFirstAllocId && cob <= kLastAllocId)
                        << at << " " << HexPrefixed(cob);
                }
                if (p.transmit) {
                    auto [it, fresh] = transmitters.emplace(cob, at);
                    EXPECT_TRUE(fresh)
                        << at << " and " << it->second << " both send " << HexPrefixed(cob);
                }
            }
        }
        // A receive PDO in use listens to a transmit PDO of another node.
        for (const VNetNode* n : nodes)
            for (const NodePdo& p : pdos[n->GetNodeId().GetId()])
                if (!p.transmit && IsValidCob(p) && p.cobChangeable) {
                    auto it = transmitters.find(p.cobId & kCobIdMask29);
                    EXPECT_TRUE(it != transmitters.end())
                        << Where(*n, p.comm) << " listens to " << HexPrefixed(p.cobId)
                        << " that nobody sends";
                }
    }

    std::unique_ptr<zeltest::SourceTexts> mTexts;
    zeltest::TempDir mProject;
    std::set<uint32_t> mReserved;
    TestNetwork mNetwork;
    VReport mReport;
    std::string mShown;
    std::string mAsked;
    std::set<LinkKey> mLinks;
};

std::vector<VNetNode*> Raw(const std::vector<std::unique_ptr<VNetNode>>& nodes) {
    std::vector<VNetNode*> out;
    for (const auto& n : nodes)
        out.push_back(n.get());
    return out;
}

TEST_P(NetworkLinking, RecalculatedPdosCarryEveryLinkAndSurviveReloadAndRebuild) {
    const NetworkCase& c = GetParam();
    auto nodes = LoadNodes(c);
    mNetwork.mNodes = Raw(nodes);
    VCnxnMgr mgr;
    MakeLinks(c, nodes, mgr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(mLinks, LinkSet(mgr));

    RecalculateClean(mgr, "first recalculation");
    CheckPdoObjects(mNetwork.mNodes, mLinks);
    const PdoObjects written = SnapshotPdoObjects(mNetwork.mNodes);

    // A recalculation of the same links on the written nodes changes nothing.
    RecalculateClean(mgr, "recalculation on the written nodes");
    EXPECT_EQ(written, SnapshotPdoObjects(mNetwork.mNodes));

    // Project reload: every node stored as its DCF and loaded into a new node.
    std::vector<std::unique_ptr<VNetNode>> reloaded;
    for (const auto& n : nodes) {
        const std::string dcf = (mProject / n->GetDcfFileName()).string();
        ASSERT_EQ(1, n->StoreFile(dcf));
        auto again = std::make_unique<VNetNode>(n->GetNodeId().GetId());
        ASSERT_EQ(1, again->LoadFile(dcf)) << dcf;
        reloaded.push_back(std::move(again));
    }
    mNetwork.mNodes = Raw(reloaded);
    nodes.clear(); // the old nodes are gone, as after closing the project
    EXPECT_EQ(written, SnapshotPdoObjects(mNetwork.mNodes)) << "the DCFs keep the PDO objects";

    // The links come back from the PDO objects alone.
    mgr.RebuildFromNodes(mReport);
    EXPECT_EQ("", mShown) << "rebuild";
    EXPECT_EQ(mLinks, LinkSet(mgr));

    RecalculateClean(mgr, "recalculation after the rebuild");
    EXPECT_EQ(written, SnapshotPdoObjects(mNetwork.mNodes));
    CheckPdoObjects(mNetwork.mNodes, mLinks);
    mgr.RebuildFromNodes(mReport);
    EXPECT_EQ(mLinks, LinkSet(mgr));

    // With the PDOs in use marked, the rebuilt links carry their PDOs and a run that keeps
    // the identifiers takes them over from the nodes: again nothing changes.
    mgr.MarkUsedPdos(true);
    ASSERT_TRUE(mgr.HasMarkedPdos());
    mgr.RebuildFromNodes(mReport);
    EXPECT_EQ(mLinks, LinkSet(mgr));
    mShown.clear();
    EXPECT_EQ(0, Recalculate(mgr, mReport, {.reassignAll = false})) << mShown;
    EXPECT_EQ(written, SnapshotPdoObjects(mNetwork.mNodes));
    CheckPdoObjects(mNetwork.mNodes, mLinks);
}

TEST_F(NetworkLinking, ReservedIdentifierOfAFixedDeviceStopsTheWriteBack) {
    // Node 1 sends its fixed first PDO on the read-only identifier 0x181, which DBT.INI
    // reserves. No identifier can serve the sender and its receivers alike: the run reports
    // the conflict and no node is written.
    const NetworkCase c{"", {"605.3150.51-V-EK-2-60.eds", "cia402_slave.eds"}, {{0, {1}, 1}}};
    auto nodes = LoadNodes(c);
    mNetwork.mNodes = Raw(nodes);
    VCnxnMgr mgr;
    MakeLinks(c, nodes, mgr);
    ASSERT_FALSE(HasFatalFailure());
    const PdoObjects before = SnapshotPdoObjects(mNetwork.mNodes);
    const int n = Recalculate(mgr, mReport, {});
    EXPECT_GT(n, 0);
    EXPECT_NE(std::string::npos, mShown.find("(1800,1): 0x181 -/-> 0x")) << mShown;
    EXPECT_EQ(before, SnapshotPdoObjects(mNetwork.mNodes));
}

const NetworkCase kNetworks[] = {
    {"RingOfConfigurableDevices",
     {"DS401_Slave_Gui.eds", "cia402_slave.eds", "demoDevice.eds", "epos2_347717.eds", "e35.eds"},
     {{0, {1}, 3}, {1, {2}, 3}, {2, {3}, 3}, {3, {4}, 2}, {4, {0}, 2}}},
    {"OneSenderIntoSeveralNodes",
     {"cia402_slave.eds", "DS401_Slave_Gui.eds", "epos2_347717.eds", "prbt_0_1.dcf"},
     {{0, {1, 2, 3}, 2}, {1, {0}, 2}, {3, {0}, 1}}},
    {"OneSenderIntoTwoObjectsOfANode",
     {"demoDevice.eds", "cia402_slave.eds", "MM217_Y_0.eds"},
     {{0, {1, 1}, 1}, {0, {1}, 2}, {1, {2}, 2}, {2, {0}, 2}}},
    {"TransmitOnlyDevicesIntoOneReceiver",
     {"IoX4_8AI.eds", "IoX5_8RTD.eds", "cia402_slave.eds", "605.3150.67-B-EK-2-60.eds"},
     {{0, {2}, 2}, {1, {2}, 2}, {0, {3}, 1}, {3, {2}, 2}}},
    {"FixedMappingDevices",
     {"cia402_slave.eds", "epos2_347717.eds", "605.3150.51-V-EK-2-60.eds"},
     {{2, {0, 1}, 1}, {0, {2}, 1}, {0, {1}, 2}, {1, {0}, 2}}},
};

INSTANTIATE_TEST_SUITE_P(RealDevices, NetworkLinking, ::testing::ValuesIn(kNetworks),
                         [](const ::testing::TestParamInfo<NetworkCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
