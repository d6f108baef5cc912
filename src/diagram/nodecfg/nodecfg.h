#pragma once
// The configuration behind every node box: it holds the node, supplies the
// box's size, connector flags and texts, answers whether the node exchanges
// PDOs with the focused box's node, builds the box's context menu (which
// depends on the edition) and carries out its commands: the configuration
// sheet, the graphic connection, the PDO assignment, the network-management
// sheet, the variable-list editor and the user tools.

#include "base/seams/box_services.h"
#include "diagram/grmn/nodebox_cfg.h"
#include "model/node/netnode.h"
#include "res/res_ids.h"

#include <functional>

// The dialogs behind the node's commands come through NodeConfigurationServices()
// (base/seams/box_services.h), filled by the modules that own them; each empty one tells
// the user that the service is not available yet.

/// The configuration of one node box.
class VNodeConfiguration : public VNodeBoxConfiguration {
public:
    VNodeConfiguration();
    ~VNodeConfiguration() override;

    VNetNode& GetNetNode() override { return mNode; }
    const VNetNode& GetNetNode() const override { return mNode; }
    VNodeId GetNodeId() const { return mNode.GetNodeId(); }

    int GetBoxWidth() const override { return kBoxHalfWidth; }
    int GetBoxHeight() const override { return kBoxHalfHeight; }
    bool HasFrontConnector() const override { return true; }
    bool HasBackConnector() const override { return false; }
    std::string GetFirstLineText() const override { return GetTypeText(); }
    /// "ID " and the node id, or "ID ?" for node id 0.
    std::string GetSecondLineText() const override;
    bool HasReceiveCnxnToActive() const override;
    bool HasSendCnxnToActive() const override;
    const char* GetExtraText1() const override;
    const char* GetExtraText2() const override;
    void FirstMenuItem() override;
    bool NextMenuItem(VMenuItem& item) override;
    bool IsDeletable() const override { return true; }
    bool OnDoubleClick(const VScreenPoint& where) override;
    bool ConnectGraphically(VDActiveObject* target) override;
    bool OnMenuCommand0() override;
    bool OnMenuCommand1() override;
    bool OnMenuCommand2() override;
    bool OnMenuCommand3() override;
    bool OnMenuCommand4() override;
    bool OnMenuCommand5() override { return RunTool(0); }
    bool OnMenuCommand6() override { return RunTool(1); }
    bool OnMenuCommand7() override { return RunTool(2); }
    bool OnMenuCommand8() override { return RunTool(3); }
    bool OnMenuCommand9() override { return RunTool(4); }
    bool OnMenuCommand10() override { return RunTool(5); }
    bool OnBoxEvent(int, intptr_t) override { return true; }
    bool HasToolFlag() override;

    /// The sheet, then the lock flags, modules, links and master node brought up to date;
    /// true when it closed with OK.
    bool EditConfiguration();

    static constexpr int kBoxHalfWidth = 40;
    static constexpr int kBoxHalfHeight = 25;

private:
    /// Whether the node has a link of the wanted direction to the focused box's node.
    bool HasCnxnToActive(bool sending) const;
    bool RunTool(int index);

    int32_t mMenuCounter = 0;
    mutable std::string mExtraName; ///< the name as GetExtraText1 hands it out
    VNetNode mNode;
};
