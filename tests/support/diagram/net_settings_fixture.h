#pragma once
// The network settings' tests over a diagram of nodes: a bus of nodes with given ids,
// a valid entry of the dialog's fields, and the settings they are taken over into.

#include "base/gconfig/global_configuration.h"
#include "diagram_fixture.h"
#include "model/netcfg/net_settings.h"
#include "node_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeltest {

class NetSettingsTest : public DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        gShowNodeIdHex = false;
        config = VGlobalNetConfig();
    }
    void TearDown() override {
        DiagramTest::TearDown();
        gShowNodeIdHex = true;
    }
    /// A bus of nodes with these ids, named "n<id>".
    std::vector<VNetNode*> Nodes(const std::vector<uint16_t>& ids) {
        DefaultNetwork();
        for (size_t i = 1; i < ids.size(); ++i)
            gIS->mRoot->AppendNode();
        UseDevice();
        std::vector<VNetNode*> nodes;
        auto boxes = NodeBoxes();
        for (size_t i = 0; i < ids.size(); ++i) {
            VNetNode& node = ConfigOf(boxes[i]).GetNetNode();
            node.SetNodeId(ids[i]);
            node.SetName("n" + std::to_string(ids[i]));
            for (uint32_t rate : kNetBaudrates)
                node.GetHeader()->SetBaudrate(rate, true);
            nodes.push_back(&node);
        }
        return nodes;
    }
    static VNetSettingsEntry Valid() {
        VNetSettingsEntry e;
        e.baudrate = " 125";
        e.netNumber = "1";
        e.comCycle = "0";
        e.syncWindow = "0";
        return e;
    }

    VGlobalNetConfig config;
};

} // namespace zeltest
