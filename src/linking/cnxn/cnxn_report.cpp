// The project report's chapter of the PDO links.

#include "base/lang/resstr.h"
#include "model/channel/channel_report.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "model/channel/channel.h"
#include "res/res_ids.h"

#include <algorithm>
#include <cstdio>
#include <vector>

std::string VCnxnMgr::FormatReport(int section, int* counter, VReport& report) const {
    int n = 1;
    if (counter)
        n = ++*counter;
    report.Clear();
    report.Add(0, std::to_string(section) + "." + std::to_string(n) + " ");
    report.Add(0, VResStr(kResLinkReportHeading));
    // Nodes in node-id order; equal ids in reverse visiting order.
    std::vector<VChannelOwner*> nodes;
    LinkForEachNode([&nodes](VChannelOwner& node) { nodes.push_back(&node); });
    std::reverse(nodes.begin(), nodes.end());
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const VChannelOwner* a, const VChannelOwner* b) {
                         return a->GetNodeId().GetId() < b->GetNodeId().GetId();
                     });
    for (const VChannelOwner* node : nodes) {
        bool any = false;
        VNodeCnxnIterator it(this, node);
        while (const VCnxn* c = it.Next()) {
            const VChannel* end = c->GetChannelOnNode(node);
            const VChannel* partner = c->GetPartnerOnNode(node);
            if (!end || !partner || !VChannel::IsSender(end, partner))
                continue;
            if (!any) {
                ReportNode(report, node);
                report.Add(0, "\n");
                any = true;
            }
            VReportIndent indent(report);
            ReportChannel(report, *end, false);
            report.Add(0, "\n -> ");
            ReportChannel(report, *partner, true);
            report.Add(0, "\n");
        }
        if (any)
            report.Add(0, "\n");
    }
    report.Add(0, "\n");
    std::string text = report.GetText();
    report.Clear();
    return text;
}

void VCnxnMgr::WriteReport(FILE* file, int section, int* counter) const {
    std::string text = FormatReport(section, counter, gReport);
    if (file)
        std::fwrite(text.data(), 1, text.size(), file);
}
