// Report collector.

#include "frame/reports/report.h"

#include "frame/reports/report_text.h"
#include "model/channel/channel.h"
#include "model/types/index_sub_index.h"

#include <cstdio>

VReport gReport;

namespace {

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(v));
    return buf;
}

} // namespace

void VReport::Clear() {
    mText.clear();
    mFull = false;
    mErrorCount = 0;
    mIndent = 0;
}

void VReport::Add(int32_t count, std::string_view piece) {
    mErrorCount += count;
    if (mFull)
        return;
    if (mText.size() + piece.size() > kMaxLength - 1) {
        mText += ReportText(kResReportFull);
        mFull = true;
        return;
    }
    if (mIndent <= 0 || piece.find('\n') == std::string_view::npos) {
        mText.append(piece);
        return;
    }
    const std::string tabs(static_cast<size_t>(mIndent), '\t');
    for (char c : piece) {
        mText += c;
        if (c == '\n')
            mText += tabs;
    }
}

void VReport::Add(int32_t count, const VResStr& piece) {
    Add(count, ReportText(piece));
}

void VReport::IncIndent() {
    ++mIndent;
    if (mText.empty() || mText.back() == '\t' || mText.back() == '\n')
        mText += '\t';
}

void VReport::DecIndent() {
    --mIndent;
    if (!mText.empty() && mText.back() == '\t')
        mText.pop_back();
}

size_t VReport::GetMaxLineLength() const {
    size_t longest = 0;
    size_t last = 0;
    for (size_t i = mText.find('\n'); i != std::string::npos; i = mText.find('\n', i + 1)) {
        longest = std::max(longest, i - last);
        last = i;
    }
    return longest;
}

void VReport::AddSourcePosition(const std::string& file, int line) {
    Add(1, ReportText(kResReportFileBefore) + file + ReportText(kResReportFileAfter) +
               std::to_string(line) + ReportText(kResReportLineAfter));
    if (mErrorCount > 1)
        Add(0, ReportText(kResReportFollowUp));
    NewLine();
}

void VReport::AddNode(const VChannelOwner* node) {
    const std::string id = node ? node->GetNodeId().GetText() : std::string();
    Add(0, ReportText(kResReportNode) + id + " ");
}

void VReport::AddNodeLine(const VChannelOwner* node) {
    AddNode(node);
    Add(0, (node ? node->GetName() : std::string()) + " ");
}

void VReport::AddIndexSubIndex(const VIndexSubIndex& key) {
    std::string s = " (" + Hex(key.GetIndex());
    if (key.HasSubIndex())
        s += "," + Hex(key.GetSubIndex());
    Add(0, s + ")");
}

void VReport::AddChannel(const VChannel& channel, bool withNode) {
    if (withNode) {
        AddNode(channel.GetOwner());
        Add(0, ".");
    }
    std::string s = channel.GetName() + " (" + Hex(channel.GetIndex());
    if (channel.HasSubIndex())
        s += "," + Hex(channel.GetSubIndex());
    Add(0, s + ")");
}

void VReport::AddConnection(const VChannel& sender, const VChannel& receiver) {
    Add(0, ReportText(kResReportConnection));
    AddChannel(sender, true);
    Add(0, "\n -> ");
    AddChannel(receiver, true);
}

void PrependText(std::string& text, const VResStr& prefix) {
    text.insert(0, ReportText(prefix));
}

void ReportChannel(const VChannel& channel, bool withNode) {
    gReport.AddChannel(channel, withNode);
}
