#include "linking/recalc/recalc.h"

#include "base/lang/resstr.h"
#include "base/diag/assertion.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/commreport/comm_report.h"
#include "linking/netaccess/link_network.h"
#include "linking/pdomap/map_struct.h"
#include "base/seams/msgbox_ids.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {

VMapNodeFactory& Factory() {
    static VMapNodeFactory s;
    return s;
}

/// The maps of one run, in visiting order.
struct RunMaps {
    std::vector<VChannelOwner*> nodes;
    std::vector<std::unique_ptr<VPdoMapNode>> views;
    std::vector<std::unique_ptr<VMapStruct>> maps;
    std::map<const VChannelOwner*, VMapStruct*> byNode;
};

} // namespace

void SetMapNodeFactory(VMapNodeFactory factory) {
    Factory() = std::move(factory);
}

int Recalculate(VCnxnMgr& mgr, VReport& report, const VRecalcOptions& options) {
    const bool showReport = options.confirmReport;
    const bool reassignAll = options.reassignAll;
    FILE* file = options.file;
    int* counter = options.counter;
    // 1., 2.
    report.Clear();
    if (counter) {
        ++*counter;
        report.Add(0, std::to_string(options.section) + "." + std::to_string(*counter));
        report.Add(0, VResStr(kResRecalcHeading));
    }
    mgr.GetTable().ResetKeyCounter();
    // The run adds and removes no link: walks over one node's links cost only its own links.
    VCnxnRunScope linksOfNodes(mgr);
    // 3. A map for every node.
    RunMaps run;
    LinkForEachNode([&run](VChannelOwner& node) { run.nodes.push_back(&node); });
    auto resolver = [&run](const VChannelOwner* node) -> VMapStruct* {
        auto it = run.byNode.find(node);
        return it == run.byNode.end() ? nullptr : it->second;
    };
    for (VChannelOwner* node : run.nodes) {
        std::unique_ptr<VPdoMapNode> view = Factory() ? Factory()(*node) : nullptr;
        if (!view)
            continue;
        auto map = std::make_unique<VMapStruct>(view.get(), &mgr, &report);
        map->SetMapResolver(resolver);
        map->ReadFromNode();
        run.byNode[node] = map.get();
        run.views.push_back(std::move(view));
        run.maps.push_back(std::move(map));
    }
    // 4., 5., 6.
    {
        VCnxnIterator it(&mgr);
        while (VCnxn* c = it.Next())
            c->SetAssigned(false);
    }
    mgr.LoadReservedIds(LinkProjectDirectory());
    if (!reassignAll)
        KeepExistingCobIds(mgr, resolver);
    // 7., 8.
    for (auto& m : run.maps)
        m->EstablishLinks();
    for (auto& m : run.maps)
        m->WarnNoRealSender();
    // 9. Identifiers by node id; nodes without a valid id allocate nothing.
    for (int id = VNodeId::kMinValid; id <= VNodeId::kMaxValid; ++id)
        for (auto& m : run.maps)
            if (m->Owner().GetNodeId().GetId() == id)
                m->AllocateCobIds();
    // 10., 11.
    for (auto& m : run.maps)
        m->ResolveCobIds();
    for (int i = 0; i < kMaxPDO; ++i) {
        const VPDOAssign& slot = mgr.GetTable().GetSlot(i);
        if (slot.IsUsed() && slot.mCobId.GetId() != static_cast<uint32_t>(i)) {
            report.AddSourcePosition(__FILE__, __LINE__);
            char buf[64];
            std::snprintf(buf, sizeof buf, "\tPDO[%d] Value %lx\n", i,
                          static_cast<unsigned long>(slot.mCobId.GetValue()));
            report.Add(0, buf);
        }
    }
    // 12., 13.
    for (auto& m : run.maps)
        WriteNodeCommReport(*m, report);
    int n = report.GetCount();
    if (n == 0) {
        std::string text = report.GetText();
        report.Clear();
        report.Add(0, VResStr(kResRecalcNoFindings));
        report.Add(0, text);
    }
    // 14., 15.
    bool writeBack = false;
    if (file) {
        const std::string& text = report.GetText();
        std::fwrite(text.data(), 1, text.size(), file);
    } else if (n > 0) {
        LinkShowReport(report);
    } else {
        writeBack = showReport ? LinkConfirmReport(report) : true;
    }
    // 16.
    if (writeBack) {
        report.Clear();
        report.Add(0, VResStr(kResRecalcWritten));
        const size_t heading = report.GetText().size();
        for (auto& m : run.maps)
            m->WriteToNode();
        if (report.GetCount() > 0)
            n = 1;
        if (report.GetCount() > 0 || report.GetText().size() > heading)
            LinkShowReport(report);
        if (reassignAll)
            mgr.MarkUsedPdos(false);
    }
    // 17.
    report.Clear();
    return n;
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
                        .section = section,
                        .counter = counter});
}
