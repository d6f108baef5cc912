#include "linking/recalc/recalc.h"

#include "base/lang/resstr.h"
#include "base/diag/assertion.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/commreport/comm_report.h"
#include "linking/netaccess/link_network.h"
#include "linking/pdomap/map_struct.h"
#include "base/seams/msgbox_ids.h"
#include "base/util/hex.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {

VMapNodeFactory& Factory() {
    static VMapNodeFactory s;
    return s;
}

/// The maps of one run, in visiting order, and how to find a node's map.
class RunMaps {
public:
    RunMaps() = default;
    RunMaps(const RunMaps&) = delete;
    RunMaps& operator=(const RunMaps&) = delete;

    /// Finds the map of a node of this run (null when it has none).
    VMapOfNode Resolver() const {
        return [this](const VChannelOwner* node) -> VMapStruct* {
            auto it = mByNode.find(node);
            return it == mByNode.end() ? nullptr : it->second;
        };
    }
    /// Adds the map of a node with the view it reads the node through.
    void Add(VChannelOwner* node, std::unique_ptr<VPdoMapNode> view,
             std::unique_ptr<VMapStruct> map) {
        mByNode[node] = map.get();
        mViews.push_back(std::move(view));
        mMaps.push_back(std::move(map));
    }
    const std::vector<std::unique_ptr<VMapStruct>>& Maps() const { return mMaps; }

private:
    std::vector<std::unique_ptr<VPdoMapNode>> mViews;
    std::vector<std::unique_ptr<VMapStruct>> mMaps;
    std::map<const VChannelOwner*, VMapStruct*> mByNode;
};

/// Starts the report: empty, with the chapter heading when the run is a chapter of the
/// project report; the key counter starts again.
void StartReport(VCnxnMgr& mgr, VReport& report, const VRecalcOptions& options) {
    report.Clear();
    if (options.counter) {
        ++*options.counter;
        report.Add(0, std::to_string(options.section) + "." + std::to_string(*options.counter));
        report.Add(0, VResStr(kResRecalcHeading));
    }
    mgr.GetTable().ResetKeyCounter();
}

/// Building the maps: a map for every node of the network that the factory gives a view of,
/// read from its node and able to find the other nodes' maps.
void BuildMaps(VCnxnMgr& mgr, VReport& report, RunMaps& run) {
    std::vector<VChannelOwner*> nodes;
    LinkForEachNode([&nodes](VChannelOwner& node) { nodes.push_back(&node); });
    for (VChannelOwner* node : nodes) {
        std::unique_ptr<VPdoMapNode> view = Factory() ? Factory()(*node) : nullptr;
        if (!view)
            continue;
        auto map = std::make_unique<VMapStruct>(view.get(), &mgr, &report);
        map->SetMapResolver(run.Resolver());
        map->ReadFromNode();
        run.Add(node, std::move(view), std::move(map));
    }
}

/// Before the links are established: none counts as placed, the reserved identifiers are
/// loaded, and unless every identifier is given anew the identifiers the nodes use are kept.
void PrepareIdentifiers(VCnxnMgr& mgr, const RunMaps& run, bool reassignAll) {
    VCnxnIterator it(&mgr);
    while (VCnxn* c = it.Next())
        c->SetAssigned(false);
    mgr.LoadReservedIds(LinkProjectDirectory());
    if (!reassignAll)
        KeepExistingCobIds(mgr, run.Resolver());
}

/// Establishing the links: every map places the links its node produces, then every map warns
/// about its links without a real sender.
void EstablishLinks(const RunMaps& run) {
    for (auto& m : run.Maps())
        m->EstablishLinks();
    for (auto& m : run.Maps())
        m->WarnNoRealSender();
}

/// Identifier allocation: the maps place their keys in the order of their node ids; nodes
/// without a valid id allocate nothing.
void AllocateIdentifiers(const RunMaps& run) {
    for (int id = VNodeId::kMinValid; id <= VNodeId::kMaxValid; ++id)
        for (auto& m : run.Maps())
            if (m->Owner().GetNodeId().GetId() == id)
                m->AllocateCobIds();
}

/// Identifier resolution: every key becomes its identifier; a table slot that holds another
/// identifier than its own is an internal error.
void ResolveIdentifiers(const VCnxnMgr& mgr, const RunMaps& run, VReport& report) {
    for (auto& m : run.Maps())
        m->ResolveCobIds();
    for (int i = 0; i < kMaxPDO; ++i) {
        const VPDOAssign& slot = mgr.GetTable().GetSlot(i);
        if (slot.IsUsed() && slot.mCobId.GetId() != static_cast<uint32_t>(i)) {
            report.AddSourcePosition(__FILE__, __LINE__);
            report.Add(0, "\tPDO[" + std::to_string(i) + "] Value " +
                              HexLower(slot.mCobId.GetValue()) + "\n");
        }
    }
}

/// The report: every node's communication; a report without entries begins with the text
/// that nothing was found. Returns the number of entries.
int WriteReport(const RunMaps& run, VReport& report) {
    for (auto& m : run.Maps())
        WriteNodeCommReport(*m, report);
    const int findings = report.GetCount();
    if (findings == 0) {
        std::string text = report.GetText();
        report.Clear();
        report.Add(0, VResStr(kResRecalcNoFindings));
        report.Add(0, text);
    }
    return findings;
}

/// Hands the report on: into the file, or shown; a report without findings is confirmed by
/// the user when asked for, and one with warnings only is shown before the nodes are
/// written. True when the nodes are to be written.
bool HandOverReport(VReport& report, int findings, bool warnings, const VRecalcOptions& options) {
    if (options.file) {
        const std::string& text = report.GetText();
        std::fwrite(text.data(), 1, text.size(), options.file);
        return false;
    }
    if (options.reportOnly)
        return false;
    if (findings > 0) {
        LinkShowReport(report);
        return false;
    }
    if (options.confirmReport)
        return LinkConfirmReport(report);
    if (warnings)
        LinkShowReport(report);
    return true;
}

/// Write-back: every map writes its PDOs into its node, under a report of its own that is
/// shown when the write-back added to it; a run that gave every identifier anew clears the
/// PDO marks. True when the write-back had findings.
bool WriteBack(VCnxnMgr& mgr, const RunMaps& run, VReport& report, bool reassignAll) {
    report.Clear();
    report.Add(0, VResStr(kResRecalcWritten));
    const size_t heading = report.GetText().size();
    for (auto& m : run.Maps())
        m->WriteToNode();
    const bool findings = report.GetCount() > 0;
    if (findings || report.GetText().size() > heading)
        LinkShowReport(report);
    if (reassignAll)
        mgr.MarkUsedPdos(false);
    return findings;
}

} // namespace

void SetMapNodeFactory(VMapNodeFactory factory) {
    Factory() = std::move(factory);
}

int Recalculate(VCnxnMgr& mgr, VReport& report, const VRecalcOptions& options) {
    StartReport(mgr, report, options);
    const size_t heading = report.GetText().size();
    // The run adds and removes no link: walks over one node's links cost only its own links.
    VCnxnRunScope linksOfNodes(mgr);
    RunMaps run;
    BuildMaps(mgr, report, run);
    PrepareIdentifiers(mgr, run, options.reassignAll);
    EstablishLinks(run);
    AllocateIdentifiers(run);
    ResolveIdentifiers(mgr, run, report);
    // What the steps before the node reports added without counting it are warnings.
    const bool warnings = report.GetText().size() > heading;
    int findings = WriteReport(run, report);
    if (HandOverReport(report, findings, warnings, options) &&
        WriteBack(mgr, run, report, options.reassignAll))
        findings = 1;
    report.Clear();
    return findings;
}

void RecalculateAsk(VCnxnMgr& mgr, VReport& report) {
    bool reassignAll = true;
    if (mgr.HasMarkedPdos()) {
        const int answer = LinkAskYesNoCancel(0, VResStr(kResRecalcKeepIds).GetText());
        if (answer == msgbox::kIdCancel)
            return;
        reassignAll = answer == msgbox::kIdYes;
    }
    Recalculate(mgr, report, {.confirmReport = true, .reassignAll = reassignAll});
}

int WriteConsistencyReport(VCnxnMgr& mgr, VReport& report, FILE* file, int section, int* counter) {
    if (!file)
        ReportAssertion("fp", __FILE__, __LINE__);
    return Recalculate(mgr, report,
                       {.confirmReport = true,
                        .reassignAll = true,
                        .file = file,
                        .reportOnly = true,
                        .section = section,
                        .counter = counter});
}
