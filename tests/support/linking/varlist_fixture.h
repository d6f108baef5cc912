#pragma once
// A node for the variable-list editor's tests: a device type, a record with two
// sub-objects, a mappable variable, and network variables of the default segments.

#include "base/lang/resstr.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/netvars/netvar_description.h"
#include "model/node/netnode.h"
#include "model/node/object_sections.h"
#include "node_builder.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace zeltest {

class VarListNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenBuiltResources());
        node.SetNodeId(5);
        node.SetName("Pump");
        node.GetHeader()->mDynamicChannelsSupported = 1;
        AddVar(node, 0x1000, -1, "0x191", 7, kAccessRO, "Device type", 0);
        record = AddRecord(node, 0x2100, "Settings");
        AddVar(node, 0x2100, 0, "2", 5, kAccessRO, "Count", 0);
        speed = AddVar(node, 0x2100, 1, "7", 6, kAccessRW, "Speed", 1);
        AddVar(node, 0x2100, 2, "9", 6, kAccessRW, "Torque", 1);
        level = AddVar(node, 0x6000, -1, "0", 5, kAccessRO, "Level", 1);
        node.GetNetVarDescription().InstallDefault(false);
        netvar = AddVar(node, 0x5000, 1, "0", 5, kAccessRO, "In1", 1);
        AddVar(node, 0x5000, 0, "1", 5, kAccessRO, "NrOfElements", 0);
    }
    void TearDown() override { gCnxnMgr.RemoveAll(); }

    /// Number of entries of the node (objects and sub-objects).
    int EntryCount() const {
        int n = 0;
        VNetNodeChListIterator it(node, false, true, false, true);
        while (it.Next())
            ++n;
        return n;
    }
    static std::string Text(int id) { return VResStr(id).GetText(); }

    VNetNode node;
    VChannel* record = nullptr;
    VChannel* speed = nullptr;
    VChannel* level = nullptr;
    VChannel* netvar = nullptr;
};

} // namespace zeltest
