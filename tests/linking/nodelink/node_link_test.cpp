// PDO linking on real nodes of the device model: the map reads and writes a
// VNetNode, the channel filter asks the connection manager, new default PDOs
// get their COB-IDs from the identifier table.

#include "frame/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/nodelink/node_link.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "model/chlist/chlist.h"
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
    ASSERT_TRUE(gDefaultPdoCobIdAllocator);
    EXPECT_EQ(0x80000181u, gDefaultPdoCobIdAllocator(1, 0x1800, 0));
    EXPECT_EQ(0x80000528u, gDefaultPdoCobIdAllocator(1, 0x1800, 0)); // taken: highest free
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
