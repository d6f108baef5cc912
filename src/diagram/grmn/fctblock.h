#pragma once
// The node box: a framed box that takes its size, texts, context menu and
// commands from its node's configuration, draws the node's icon and extra
// texts, and writes and reads its node's section of the project file.

#include "diagram/grmn/gbox.h"
#include "diagram/grmn/popup_menu.h"
#include "res/res_ids.h"

#include <memory>

class VChannelOwner;
class VNetNode;
class VNodeBoxConfiguration;

/// Room below a node box for the two extra text lines.
constexpr int32_t kNodeBoxTextRoom = 44;

/// A node box of the diagram.
class VDAOGBFunctionBlock : public VDAOGeneralBox {
public:
    /// A box of that kind (1) owning the configuration.
    VDAOGBFunctionBlock(int32_t kind, std::unique_ptr<VConfigurationRoot> configuration);
    ~VDAOGBFunctionBlock() override;

    VDAOGBFunctionBlock* AsNodeBox() override { return this; }
    VConfigurationRoot* GetConfiguration() const override { return mConfiguration.get(); }
    /// The configuration as a node configuration, or null.
    VNodeBoxConfiguration* GetNodeConfiguration() const;
    /// The node, or null when the configuration is no node configuration.
    VNetNode* GetNetNode() const;
    const VChannelOwner* GetNodeOwner() const;
    /// The node id's number (0 without node).
    uint16_t GetNodeIdNumber() const;

    /// Takes size, flags and texts from the configuration again and repaints.
    void UpdateFromConfiguration();

    void InitSize() override;
    void CalcExtent() override;
    void DrawSelf() override;

    void OnActivated() override;
    void PopupMenu(ui::Point screen) override;
    void OpenDialog(ui::Point screen) override;
    bool Drop() override;
    void OnCommand(int k) override;
    void Delete(bool force) override;

    /// The context menu as PopupMenu shows it (enable states recorded with the network
    /// window); an empty menu when nothing but separators would show.
    VPopupMenu BuildMenu();

    bool HasNodeId(uint16_t id) const override;
    bool HasNodeName(const std::string& name) const override;
    bool HasDcfName(const std::string& name) const override;
    int CountNode(int32_t& counter) override;
    int AddToComboBox(std::vector<VComboItem>& combo) override;
    int FilterForConnection(VConnectionFilterRecord& record) override;
    bool HasReceiveCnxnToActive() const override;
    bool HasSendCnxnToActive() const override;
    bool IsConnected() const override;
    bool HasToolFlag() override;
    int ReportNodeIdList(VReportRecord& record) override;
    int ReportNodeLine(VReportRecord& record) override;
    int ReportNodeDetails(VReportRecord& record) override;
    int ReportNodeTools(VReportRecord& record) override;
    int WriteNodeSection(VDOStoreParam& param) override;
    int ReadSection(VDOStoreParam& param) override;

    /// Section name of the n-th node of group g: "NODE_<g>_<n>".
    static std::string SectionName(int32_t group, int32_t member);

private:
    /// The widths of the extra texts widen the box when it shows an icon.
    void WidenForExtraTexts();

    std::unique_ptr<VConfigurationRoot> mConfiguration;
};
