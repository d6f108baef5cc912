#pragma once
// How nodes, objects and connections are named in a report.

class VChannel;
class VChannelOwner;
class VReport;

/// The node's id: text 3755, the id and a blank.
void ReportNode(VReport& report, const VChannelOwner* node);
/// ReportNode, the node's name and a blank.
void ReportNodeLine(VReport& report, const VChannelOwner* node);
/// [node.]name (index[,sub]) in lower-case hex.
void ReportChannel(VReport& report, const VChannel& channel, bool withNode);
/// Text 3756, the sender, "\n -> ", the receiver.
void ReportConnection(VReport& report, const VChannel& sender, const VChannel& receiver);
/// ReportChannel on gReport.
void ReportChannel(const VChannel& channel, bool withNode);
