#include "model/channel/channel_report.h"

#include "base/reports/report.h"
#include "base/reports/report_text.h"
#include "base/util/hex.h"
#include "model/channel/channel.h"

#include <string>

void ReportNode(VReport& report, const VChannelOwner* node) {
    const std::string id = node ? node->GetNodeId().GetText() : std::string();
    report.Add(0, ReportText(kResReportNode) + id + " ");
}

void ReportNodeLine(VReport& report, const VChannelOwner* node) {
    ReportNode(report, node);
    report.Add(0, (node ? node->GetName() : std::string()) + " ");
}

void ReportChannel(VReport& report, const VChannel& channel, bool withNode) {
    if (withNode) {
        ReportNode(report, channel.GetOwner());
        report.Add(0, ".");
    }
    std::string s = channel.GetName() + " (" + HexLower(channel.GetIndex());
    if (channel.HasSubIndex())
        s += "," + HexLower(channel.GetSubIndex());
    report.Add(0, s + ")");
}

void ReportConnection(VReport& report, const VChannel& sender, const VChannel& receiver) {
    report.Add(0, ReportText(kResReportConnection));
    ReportChannel(report, sender, true);
    report.Add(0, "\n -> ");
    ReportChannel(report, receiver, true);
}

void ReportChannel(const VChannel& channel, bool withNode) {
    ReportChannel(gReport, channel, withNode);
}
