// PDO linking on real nodes of the device model: the map reads and writes a
// VNetNode, the channel filter asks the connection manager, new default PDOs
// get their COB-IDs from the identifier table.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/nodelink/node_link.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/node/netnode.h"

#include <gtest/gtest.h>

namespace {

VChannel* AddVar(VNetNode& node, uint16_t index, int32_t access, uint32_t type) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, 0, false);
    ch->SetAccessType(access);
    ch->GetValue().SetDataType(type);
    ch->SetPdoMapping(1);
    ch->SetName("var");
    node.AddObject(ch);
    return ch;
}

TEST(NodeLink, MapWritesIntoARealNode) {
    VNetNode node(3);
    node.GetHeader()->mNrOfTxPdo = 2;
    node.GetHeader()->mNrOfRxPdo = 1;
    AddVar(node, 0x6000, kAccessRO, 5);
    VNetNodeMapNode mapNode(node);
    int rx = 0, tx = 0;
    mapNode.GetPdoCounts(rx, tx);
    EXPECT_EQ(1, rx);
    EXPECT_EQ(2, tx);
    VIndexSubIndex mapped;
    mapped.SetMappingValue(0x60000000);
    EXPECT_EQ(8u, mapNode.GetBitLengthAt(mapped));

    VCnxnMgr mgr;
    VReport report;
    VMapStruct map(&mapNode, &mgr, &report);
    map.ReadFromNode();
    VPDOCobId c = VPDOCobId::FromValue(0x1A5);
    map.TxComPar(0).mCobId = c;
    map.TxMappings().At(0).SetCount(1);
    map.TxMappings().At(0).GetEntry(0).SetMappingValue(0x60000000);
    map.WriteToNode();
    VChannel* cob = node.FindObject(0x1800, 1, true);
    ASSERT_NE(nullptr, cob);
    EXPECT_EQ("0x1a5", cob->GetValue().GetParameterValue());
    VChannel* entry = node.FindObject(0x1A00, 1, true);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("0x60000008", entry->GetValue().GetParameterValue());
    EXPECT_EQ(0, report.GetCount()) << report.GetText();
}

TEST(NodeLink, LinkQueryOfTheChannelFilter) {
    VNetNode a(1), b(2);
    VChannel* s = AddVar(a, 0x6000, kAccessRO, 5);
    VChannel* r1 = AddVar(b, 0x6200, kAccessWO, 5);
    VChannel* r2 = AddVar(b, 0x6201, kAccessWO, 5);
    VCnxnMgr mgr;
    mgr.Add(new VCnxn(s, r1, VPDOTransmissionType(), 3));
    VCnxnLinkQuery query(mgr);
    EXPECT_FALSE(query.IsLinkedToOtherThan(r1, s));
    EXPECT_TRUE(query.IsLinkedToOtherThan(r1, r2));
    EXPECT_TRUE(query.IsLinkedToOtherThan(s, nullptr));
    EXPECT_FALSE(query.IsLinkedToOtherThan(r2, nullptr));
    EXPECT_FALSE(query.IsLinkedToOtherThan(nullptr, nullptr));
}

TEST(NodeLink, DefaultPdosTakeTheirIdentifiersFromTheTable) {
    InstallPdoLinking();
    gCnxnMgr.GetTable().Clear();
    ASSERT_TRUE(NodeServices().mAllocateDefaultPdoCobId);
    EXPECT_EQ(0x80000181u, NodeServices().mAllocateDefaultPdoCobId(1, 0x1800, 0));
    EXPECT_EQ(0x80000528u,
              NodeServices().mAllocateDefaultPdoCobId(1, 0x1800, 0)); // taken: highest free
    EXPECT_NE(nullptr, GetLinkNetwork());
    SetLinkNetwork(nullptr);
}

} // namespace

namespace {

TEST(NodeLink, MappedObjectsAreInsertedIntoTheNode) {
    VNetNode node(4);
    VNetNodeObjects objects;
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(0x2000, 1, true);
    ch->SetName("C2000_1");
    objects.InsertObject(node, ch);
    EXPECT_EQ(ch, node.FindObject(0x2000, 1, true));
    EXPECT_FALSE(objects.IsNetVarEntry(node, 0x1600, 0x20000108));
}

} // namespace

#include "linking/recalc/recalc.h"

namespace {

/// A record with writable subs 0..n of the given values.
void AddRecord(VNetNode& node, uint16_t index, const std::vector<std::string>& values) {
    auto* top = new VChannel(&node);
    top->SetIndexSubIndex(index, 0, false);
    top->SetObjectType(kOTRecord);
    for (size_t i = 0; i < values.size(); ++i) {
        auto* sub = new VChannel(&node);
        sub->SetIndexSubIndex(index, static_cast<uint8_t>(i), true);
        sub->SetAccessType(kAccessRW);
        sub->SetValue(i == 0 ? 5 : 7, values[i]);
        top->AddElement(sub);
    }
    node.AddObject(top);
}

/// The network of the test: real nodes behind the linking network interface.
class RealNetwork : public VLinkNetwork {
public:
    void ForEachNode(const std::function<void(VChannelOwner&)>& visit) override {
        for (VNetNode* n : mNodes)
            visit(*n);
    }
    std::vector<VNetNode*> mNodes;
};

TEST(NodeLink, RecalculationWritesLinkedPdosIntoRealNodes) {
    InstallPdoLinking();
    std::string shown;
    LinkServices().mShowReport = [&shown](VReport& r) { shown += r.GetText(); };
    LinkServices().mConfirmReport = nullptr;
    LinkServices().mRedrawNetwork = nullptr;
    VNetNode a(1), b(2);
    for (VNetNode* n : {&a, &b}) {
        n->GetHeader()->mNrOfTxPdo = 4;
        n->GetHeader()->mNrOfRxPdo = 4;
        n->MapFac().SetValue(1);
    }
    VChannel* s = AddVar(a, 0x6000, kAccessRO, 5);
    VChannel* r = AddVar(b, 0x6200, kAccessWO, 5);
    AddRecord(a, 0x1800, {"2", "0x80000181", "255"});
    AddRecord(a, 0x1A00, {"0", "0"});
    AddRecord(b, 0x1400, {"2", "0x80000202", "255"});
    AddRecord(b, 0x1600, {"0", "0"});
    RealNetwork net;
    net.mNodes = {&a, &b};
    SetLinkNetwork(&net);
    VCnxnMgr mgr;
    mgr.Add(new VCnxn(s, r, VPDOTransmissionType(), 3));
    VReport report;
    const int n = Recalculate(mgr, report, {});
    SetLinkNetwork(nullptr);
    LinkServices().mShowReport = nullptr;
    LinkServices().mConfirmReport = nullptr;
    LinkServices().mRedrawNetwork = nullptr;
    EXPECT_EQ(0, n);
    EXPECT_EQ("", shown);
    VChannel* tx = a.FindObject(0x1800, 1, true);
    VChannel* rx = b.FindObject(0x1400, 1, true);
    ASSERT_NE(nullptr, tx);
    ASSERT_NE(nullptr, rx);
    EXPECT_EQ("0x181", tx->GetValue().GetParameterValue()); // node 1's predefined one
    EXPECT_EQ("0x181", rx->GetValue().GetParameterValue());
    EXPECT_EQ("0x60000008", a.FindObject(0x1A00, 1, true)->GetValue().GetParameterValue());
    EXPECT_EQ("0x62000008", b.FindObject(0x1600, 1, true)->GetValue().GetParameterValue());
}

} // namespace

#include "model/node/node_env.h"
#include "test_env.h"

namespace {

// The map's view asks the device model whether a module lists an object, so the fixed
// receive mapping of a modular node may name objects the plugged modules do not bring.
TEST(NodeLink, ModuleObjectsAreAnsweredFromTheDeviceModel) {
    const std::string modular = "[MandatoryObjects]\nSupportedObjects=1\n1=0x1000\n"
                                "[1000]\nParameterName=Device type\nDataType=7\n"
                                "AccessType=ro\nDefaultValue=0\n"
                                "[SupportedModules]\nNrOfEntries=1\n1=1\n"
                                "[M1ModuleInfo]\nProductName=IO\n"
                                "[M1FixedObjects]\nNrOfEntries=1\n1=0x2100\n"
                                "[M1Fixed2100]\nParameterName=In\nDataType=5\nAccessType=ro\n"
                                "[M1SubExtends]\nNrOfEntries=1\n1=0x6000\n";
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "D005.DCF", modular);
    zeltest::WriteFile(dir / "plain.eds", modular.substr(0, modular.find("[SupportedModules]")));
    NodeServices().mProjectDirectory = [&dir] { return dir.path().string(); };
    VNetNode withModules(5), plain(6);
    ASSERT_EQ(withModules.LoadFile((dir / "D005.DCF").string()), 1);
    ASSERT_EQ(plain.LoadFile((dir / "plain.eds").string()), 1);
    struct Case {
        VNetNode* node;
        VIndexSubIndex key;
        bool module;
    };
    const Case cases[] = {
        {&withModules, VIndexSubIndex(0x2100, 0, false), true},
        {&withModules, VIndexSubIndex(0x6000, 1, true), true},
        {&withModules, VIndexSubIndex(0x1000, 0, false), false},
        {&plain, VIndexSubIndex(0x2100, 0, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node->GetNodeId().GetId());
        SCOPED_TRACE(c.key.GetIndex());
        const VNetNodeMapNode view(*c.node);
        EXPECT_EQ(view.IsModuleObject(c.key), c.module);
    }
    NodeServices() = {};
}

} // namespace

namespace {

// A fixed receive mapping of a modular node that names an object of a module not plugged
// ends there instead of being reported as a bad entry.
TEST(NodeLink, FixedReceiveMappingEndsAtAModuleObject) {
    const std::string receiver =
        "[DeviceInfo]\nNrOfRxPdo=1\nNrOfTxPdo=0\nGranularity=0\n"
        "[MandatoryObjects]\nSupportedObjects=1\n1=0x1000\n"
        "[1000]\nParameterName=Device type\nDataType=7\nAccessType=ro\nDefaultValue=0\n"
        "[OptionalObjects]\nSupportedObjects=3\n1=0x1400\n2=0x1600\n3=0x6200\n"
        "[1400]\nParameterName=RPDO 1\nObjectType=9\nSubNumber=3\n"
        "[1400sub0]\nParameterName=n\nDataType=5\nAccessType=ro\nDefaultValue=2\n"
        "[1400sub1]\nParameterName=COB-ID\nDataType=7\nAccessType=ro\n"
        "DefaultValue=$NODEID+0x200\n"
        "[1400sub2]\nParameterName=Type\nDataType=5\nAccessType=ro\nDefaultValue=255\n"
        "[1600]\nParameterName=RPDO 1 mapping\nObjectType=9\nSubNumber=3\n"
        "[1600sub0]\nParameterName=n\nDataType=5\nAccessType=ro\nDefaultValue=2\n"
        "[1600sub1]\nParameterName=e1\nDataType=7\nAccessType=ro\nDefaultValue=0x62000008\n"
        "[1600sub2]\nParameterName=e2\nDataType=7\nAccessType=ro\nDefaultValue=0x21000008\n"
        "[6200]\nParameterName=Out\nDataType=5\nAccessType=wo\nPDOMapping=1\nDefaultValue=0\n"
        "[SupportedModules]\nNrOfEntries=1\n1=1\n"
        "[M1ModuleInfo]\nProductName=IO\n"
        "[M1FixedObjects]\nNrOfEntries=1\n1=0x2100\n"
        "[M1Fixed2100]\nParameterName=In\nDataType=5\nAccessType=wo\nPDOMapping=1\n";
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "D002.DCF", receiver);
    NodeServices().mProjectDirectory = [&dir] { return dir.path().string(); };
    InstallPdoLinking();
    std::string shown;
    LinkServices().mShowReport = [&shown](VReport& r) { shown += r.GetText(); };
    LinkServices().mConfirmReport = nullptr;
    LinkServices().mRedrawNetwork = nullptr;
    VNetNode a(1), b(2);
    ASSERT_EQ(b.LoadFile((dir / "D002.DCF").string()), 1);
    ASSERT_TRUE(b.HasSupportedModules());
    b.MapFac().SetValue(0);
    a.GetHeader()->mNrOfTxPdo = 4;
    a.GetHeader()->mNrOfRxPdo = 4;
    a.MapFac().SetValue(1);
    VChannel* s = AddVar(a, 0x6000, kAccessRO, 5);
    AddRecord(a, 0x1800, {"2", "0x80000181", "255"});
    AddRecord(a, 0x1A00, {"0", "0"});
    RealNetwork net;
    net.mNodes = {&a, &b};
    SetLinkNetwork(&net);
    VCnxnMgr mgr;
    mgr.Add(new VCnxn(s, b.FindObject(0x6200, 0, false), VPDOTransmissionType(), 3));
    VReport report;
    const int n = Recalculate(mgr, report, {});
    SetLinkNetwork(nullptr);
    LinkServices().mShowReport = nullptr;
    LinkServices().mConfirmReport = nullptr;
    LinkServices().mRedrawNetwork = nullptr;
    NodeServices() = {};
    // The establishing found nothing, so the PDOs were written back; the write-back notes
    // only that the read-only count of the mapping keeps its value.
    EXPECT_EQ("0x202", a.FindObject(0x1800, 1, true)->GetValue().GetParameterValue()) << shown;
    EXPECT_EQ(1, n) << shown;
    EXPECT_NE(std::string::npos, shown.find("(1600,0)")) << shown;
}

} // namespace
