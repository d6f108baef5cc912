// The diagram as a whole: factory, node iteration, default network, sections.

#include "diagram/network/network.h"

#include "base/memini/memini.h"
#include "base/seams/node_diagram.h"
#include "base/seams/progress.h"
#include "diagram/grmn/cross.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/line.h"
#include "diagram/group/group.h"
#include "diagram/group/groupcfg.h"
#include "diagram/nodecfg/nodecfg.h"
#include "model/nodeiter/node_iter.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

namespace {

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

/// The nodes of the node boxes, as node iteration walks them (NodeDiagramServices()).
void VisitNodes(const std::function<void(VChannelOwner*)>& f) {
    if (!gIS->mRoot)
        return;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
        if (VDAOGBFunctionBlock* box = o.AsNodeBox())
            if (VNetNode* node = box->GetNetNode())
                f(node);
        return 0;
    });
}

VChannelOwner* NodeOfBox(const VDisplayableObject* box) {
    auto* b = box ? const_cast<VDisplayableObject*>(box)->AsNodeBox() : nullptr;
    return b ? b->GetNetNode() : nullptr;
}

bool IsBoxInGroup(const VDisplayableObject* box, int32_t groupAddress) {
    auto* b = box ? const_cast<VDisplayableObject*>(box)->AsNodeBox() : nullptr;
    if (!b || !gIS->mRoot)
        return false;
    const uint16_t id = b->GetNodeIdNumber();
    return gIS->mRoot->FirstThat([&](const VDisplayableObject& o) {
        auto* g = dynamic_cast<VDAOGroupBox*>(const_cast<VDisplayableObject*>(&o));
        return g && g->GroupHoldsNode(groupAddress, id);
    }) != nullptr;
}

VFactory gFactory;

} // namespace

void InstallDiagram() {
    SetDiagramFactory(&gFactory);
    VNodeDiagramServices& diagram = NodeDiagramServices();
    diagram.mVisitNodes = VisitNodes;
    diagram.mNodeOfBox = NodeOfBox;
    diagram.mIsBoxInGroup = IsBoxInGroup;
}

void UninstallDiagram() {
    NodeDiagramServices() = {};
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

namespace {

/// The number after `prefix` when the whole rest of `text` is a decimal without leading
/// zeros, else -1.
int64_t NumberAfter(std::string_view text, std::string_view prefix, size_t* used = nullptr) {
    if (text.size() <= prefix.size() || !MemIniNamesEqual(text.substr(0, prefix.size()), prefix))
        return -1;
    size_t i = prefix.size();
    if (text[i] == '0')
        return -1;
    int64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > INT32_MAX)
            return -1;
    }
    if (i == prefix.size())
        return -1;
    if (used)
        *used = i;
    else if (i != text.size())
        return -1;
    return v;
}

/// The highest group number of the GROUP_<g> sections and, per group, the highest node
/// number of its NODE_<g>_<n> sections.
struct VHeldSections {
    int32_t mMaxGroup = 0;
    std::set<int32_t> mGroups;
    std::map<int32_t, int32_t> mMaxNode;
    std::set<std::pair<int32_t, int32_t>> mNodes;
};

/// The most group and node boxes a network read from a file holds: the diagram's walks
/// recurse along its chains, and appending a node walks its group's chain.
constexpr int32_t kMaxNetworkBoxes = 2048;

/// What a read may still build. A missing section is filled with a default box, so that
/// the sections after it keep their places, but no more of them than the file holds
/// sections of the network: a number far out builds no endless run of empty boxes.
class VReadBudget {
public:
    explicit VReadBudget(const VHeldSections& held)
        : mMissingLeft(static_cast<int32_t>(held.mGroups.size() + held.mNodes.size())) {}
    /// Takes one box for the section `name` (held or missing); false, with the problem
    /// reported, when the box is not built and the count ends before it.
    bool Take(bool held, const std::string& name, std::vector<std::string>& problems) {
        if (mBoxesLeft == 0) {
            problems.push_back("[" + name + "] and the sections after it are not read: a network " +
                               "holds at most " + std::to_string(kMaxNetworkBoxes) + " boxes");
            return false;
        }
        if (!held && mMissingLeft == 0) {
            problems.push_back("[" + name + "] and the sections its count names after it are " +
                               "not read: more are missing than the file holds");
            return false;
        }
        --mBoxesLeft;
        if (!held)
            --mMissingLeft;
        return true;
    }
    bool Full() const { return mBoxesLeft == 0; }

private:
    int32_t mMissingLeft;
    int32_t mBoxesLeft = kMaxNetworkBoxes;
};

VHeldSections ScanSections(VMemIniFile& file) {
    VHeldSections held;
    for (const auto& section : file.Sections().Raw()) {
        const std::string_view name = section->GetName();
        if (const int64_t g = NumberAfter(name, "GROUP_"); g > 0) {
            held.mMaxGroup = std::max<int32_t>(held.mMaxGroup, int32_t(g));
            held.mGroups.insert(int32_t(g));
            continue;
        }
        size_t used = 0;
        const int64_t g = NumberAfter(name, "NODE_", &used);
        if (g <= 0 || used >= name.size() || name[used] != '_')
            continue;
        const int64_t n = NumberAfter(name.substr(used + 1), "");
        if (n <= 0)
            continue;
        int32_t& maxNode = held.mMaxNode[int32_t(g)];
        maxNode = std::max<int32_t>(maxNode, int32_t(n));
        held.mNodes.insert({int32_t(g), int32_t(n)});
    }
    return held;
}

/// A count key of a section: 0 when missing; a text that is no number, or a negative one,
/// is reported and counts as 0.
int32_t ReadCount(VSection* section, const char* key, std::vector<std::string>& problems) {
    if (!section || !section->HasKey(key))
        return 0;
    const int32_t a = section->GetInt(key, -1);
    const int32_t b = section->GetInt(key, -2);
    if (a != b || a < 0) {
        problems.push_back("[" + std::string(section->GetName()) + "] " + key + "=" +
                           section->GetValueText(key) + " is no count; taken as 0");
        return 0;
    }
    return a;
}

} // namespace

VNetworkReadReport ReadNetworkSections(VMemIniFile& file, const std::string* dcfPath,
                                       bool showProgress) {
    VNetworkReadReport report;
    const VHeldSections held = ScanSections(file);
    int32_t groups = ReadCount(file.FindSection("STATISTICS"), "Groups", report.mProblems);
    if (groups > held.mMaxGroup) {
        report.mProblems.push_back("[STATISTICS] Groups=" + std::to_string(groups) +
                                   " but the file holds group sections up to GROUP_" +
                                   std::to_string(held.mMaxGroup) + "; read that many");
        groups = held.mMaxGroup;
    }
    VReadBudget budget(held);
    VDisplayableObject* root = CreateEmptyRoot();
    VDisplayableObject* group = root;
    int32_t g = 1;
    bool full = false;
    for (; g <= groups && !full; ++g) {
        const std::string name = VDAOGroupBox::SectionName(g);
        VSection* section = file.FindSection(name);
        if (!budget.Take(section != nullptr, name, report.mProblems))
            break;
        if (g > 1) {
            auto* line = new VDOLine(VDOLine::kVertical);
            auto* next = new VDAOGroupBox(1, std::make_unique<VGroupConfiguration>());
            group->SetNext(line);
            line->SetNext(next);
            line->InitSize();
            group = next;
        }
        if (!section)
            report.mProblems.push_back("[" + name + "] is missing; the group is left empty");
        int32_t nodes = ReadCount(section, "Nodes", report.mProblems);
        const auto maxNode = held.mMaxNode.find(g);
        const int32_t heldNodes = maxNode == held.mMaxNode.end() ? 0 : maxNode->second;
        if (nodes > heldNodes) {
            report.mProblems.push_back("[" + name + "] Nodes=" + std::to_string(nodes) +
                                       " but the file holds node sections up to NODE_" +
                                       std::to_string(g) + "_" + std::to_string(heldNodes) +
                                       "; read that many");
            nodes = heldNodes;
        }
        for (int32_t n = 1; n <= nodes; ++n) {
            const std::string node = VDAOGBFunctionBlock::SectionName(g, n);
            const bool present = held.mNodes.count({g, n}) != 0;
            if (!budget.Take(present, node, report.mProblems)) {
                full = budget.Full();
                break;
            }
            if (!present)
                report.mProblems.push_back("[" + node +
                                           "] is missing; the node keeps its defaults");
            AppendNodeToGroup(group);
            ++report.mNodes;
        }
    }
    report.mGroups = g - 1;
    if (showProgress)
        ProgressPush(report.mNodes, 1, false);
    VDOStoreParam param{&file, 0, 0, dcfPath};
    root->ForEachUntil([&](VDisplayableObject& o) {
        const int result = o.ReadSection(param);
        if (o.AsNodeBox() && showProgress)
            ProgressStep();
        return result;
    });
    if (showProgress)
        ProgressPop();
    gIS->SetNeedsRedraw();
    return report;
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
