// The diagram as a whole: factory, node iteration, default network, sections.

#include "editor/network/network.h"

#include "base/memini/memini.h"
#include "editor/grmn/cross.h"
#include "editor/grmn/fctblock.h"
#include "editor/grmn/info.h"
#include "editor/grmn/line.h"
#include "editor/group/group.h"
#include "editor/group/groupcfg.h"
#include "editor/nodecfg/nodecfg.h"
#include "model/nodeiter/node_iter.h"

#include <algorithm>

namespace {

/// Upper bound of node boxes read into one group from a file.
constexpr int32_t kMaxNodesPerGroup = 1024;

class VFactory : public VDiagramFactory {
public:
    VDisplayableObject* MakeNodeBox() override {
        return new VDAOGBFunctionBlock(1, std::make_unique<VNodeConfiguration>());
    }
    VDisplayableObject* MakeGroupBox() override {
        auto cfg = std::make_unique<VGroupConfiguration>();
        AllocateGroupId(*cfg);
        return new VDAOGroupBox(1, std::move(cfg));
    }
};

class VDiagram : public VNodeDiagram {
public:
    void VisitNodes(const std::function<void(VChannelOwner*)>& f) const override {
        if (!gIS->mRoot)
            return;
        gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
            if (VDAOGBFunctionBlock* box = o.AsNodeBox())
                if (VNetNode* node = box->GetNetNode())
                    f(node);
            return 0;
        });
    }
    VChannelOwner* NodeOfBox(const VDisplayableObject* box) const override {
        auto* b = box ? const_cast<VDisplayableObject*>(box)->AsNodeBox() : nullptr;
        return b ? b->GetNetNode() : nullptr;
    }
    bool IsBoxInGroup(const VDisplayableObject* box, int32_t groupAddress) const override {
        auto* b = box ? const_cast<VDisplayableObject*>(box)->AsNodeBox() : nullptr;
        if (!b || !gIS->mRoot)
            return false;
        const uint16_t id = b->GetNodeIdNumber();
        return gIS->mRoot->FirstThat([&](const VDisplayableObject& o) {
            auto* g = dynamic_cast<VDAOGroupBox*>(const_cast<VDisplayableObject*>(&o));
            return g && g->GroupHoldsNode(groupAddress, id);
        }) != nullptr;
    }
};

VFactory gFactory;
VDiagram gDiagram;

} // namespace

void InstallDiagram() {
    SetDiagramFactory(&gFactory);
    SetNodeDiagram(&gDiagram);
}

void UninstallDiagram() {
    SetNodeDiagram(nullptr);
    SetDiagramFactory(nullptr);
}

void DeleteNetwork() {
    if (gIS->mRoot) {
        VDisplayableObject* root = gIS->mRoot;
        root->DeleteChain();
        gIS->mRoot = nullptr;
        delete root;
    }
    gIS->Reset();
}

VDisplayableObject* CreateEmptyRoot() {
    DeleteNetwork();
    // The root of a new network keeps group id 0.
    auto* root = new VDAOGroupBox(1, std::make_unique<VGroupConfiguration>());
    root->InitSize();
    return root;
}

void CreateDefaultNetwork() {
    VDisplayableObject* root = CreateEmptyRoot();
    AppendNodeToGroup(root);
    gIS->SetNeedsRedraw();
}

void LayoutNetwork() {
    if (!gIS->mRoot)
        return;
    gIS->mRoot->CalcExtent();
    gIS->mRoot->SetPosition(0, 0);
}

void WriteNetworkSections(VMemIniFile& file, const std::string* dcfPath) {
    if (!gIS->mRoot)
        return;
    VDOStoreParam param{&file, 0, 0, dcfPath};
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.WriteGroupSection(param); });
    file.GetSection("STATISTICS")->SetInt("Groups", param.mGroupNumber, false);
}

void ReadNetworkSections(VMemIniFile& file, const std::string* dcfPath) {
    VDisplayableObject* root = CreateEmptyRoot();
    VDisplayableObject* group = root;
    for (int32_t g = 1;; ++g) {
        VSection* section = file.FindSection(VDAOGroupBox::SectionName(g));
        if (!section)
            break;
        if (g > 1) {
            auto* line = new VDOLine(VDOLine::kVertical);
            auto* next = new VDAOGroupBox(1, std::make_unique<VGroupConfiguration>());
            group->SetNext(line);
            line->SetNext(next);
            line->InitSize();
            group = next;
        }
        const int32_t nodes = std::clamp(section->GetInt("Nodes", 0), 0, kMaxNodesPerGroup);
        for (int32_t n = 0; n < nodes; ++n)
            AppendNodeToGroup(group);
    }
    VDOStoreParam param{&file, 0, 0, dcfPath};
    root->ForEachUntil([&](VDisplayableObject& o) { return o.ReadSection(param); });
    gIS->SetNeedsRedraw();
}

bool IsNetworkUntouched(bool projectNamed) {
    if (projectNamed)
        return false;
    int count = 0;
    bool blank = true;
    ForEachNetNode([&](VNetNode* node) {
        ++count;
        blank = blank && node->IsBlank();
    });
    return count == 0 || (count == 1 && blank);
}
