#include "frame/options/concise_page.h"

#include "base/gconfig/global_net_config.h"
#include "base/reports/report.h"
#include "exports/concise/concise_list.h"
#include "model/channel/channel_owner.h"
#include "model/channel/channel_report.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/button.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::function<void(const VConciseOptions&, wxWindow*)>& Statistics() {
    static std::function<void(const VConciseOptions&, wxWindow*)> s;
    return s;
}

std::function<bool()>& MasterSelf() {
    static std::function<bool()> s;
    return s;
}

bool MasterConfiguresItself() {
    return MasterSelf() && MasterSelf()();
}

/// The six boxes and the flags they stand for.
struct ConciseBox {
    int id;
    uint8_t VConciseOptions::*flag;
};
constexpr ConciseBox kBoxes[] = {
    {kCtlConciseIncludeMapable, &VConciseOptions::mIncludeMapable},
    {kCtlConciseOnlyDiffToDefault, &VConciseOptions::mOnlyDiffToDefault},
    {kCtlConciseFreeUnusedNodes, &VConciseOptions::mFreeUnusedNodes},
    {kCtlConciseDiagnosisMessages, &VConciseOptions::mDiagnosisMessages},
    {kCtlConciseTryLocalStorage, &VConciseOptions::mTryLocalStorage},
    {kCtlConciseIncludeMaster, &VConciseOptions::mIncludeMaster},
};

} // namespace

void SetMasterConfiguresItself(std::function<bool()> test) {
    MasterSelf() = std::move(test);
}

void SetConciseStatistics(std::function<void(const VConciseOptions&, wxWindow*)> s) {
    Statistics() = std::move(s);
}

VConciseOptionDlg::VConciseOptionDlg(ui::PropertySheet& sheet, VConciseOptions& options)
    : VOptionPage(sheet, kDlgConcisePage, "Concise", kHelpConcisePage), mOptions(options),
      mWorking(options) {
    Bind(wxEVT_BUTTON, &VConciseOptionDlg::EvStatistics, this, ui::WxId(kCtlConciseStatistics));
}

void VConciseOptionDlg::SetupWindow() {
    for (const ConciseBox& box : kBoxes)
        SetControlChecked(box.id, mWorking.*box.flag != 0);
    bool masterSelf = MasterConfiguresItself();
    if (masterSelf)
        SetControlChecked(kCtlConciseIncludeMaster, true);
    if (wxWindow* master = FindControl(kCtlConciseIncludeMaster))
        master->Enable(!masterSelf);
    if (wxWindow* button = FindControl(kCtlConciseStatistics))
        button->Enable(static_cast<bool>(Statistics()));
    SetChanged();
}

void VConciseOptionDlg::FromControls() {
    for (const ConciseBox& box : kBoxes)
        mWorking.*box.flag = ControlChecked(box.id) ? 1 : 0;
}

void VConciseOptionDlg::EvStatistics(wxCommandEvent&) {
    FromControls();
    if (Statistics())
        Statistics()(mWorking, this);
}

bool VConciseOptionDlg::Apply() {
    FromControls();
    mOptions.Assign(mWorking);
    return VOptionPage::Apply();
}

namespace {

std::string NodeHeading(const VChannelOwner& node) {
    VReport heading;
    ReportNodeLine(heading, &node);
    return heading.GetText();
}

bool HasValidId(const VChannelOwner& node) {
    const int id = node.GetNodeId().GetId();
    return id >= 1 && id <= 127;
}

} // namespace

void FormatConciseSizes(const std::vector<VChannelOwner*>& nodes,
                        const std::function<uint32_t(VChannelOwner&)>& sizeOf, bool masterIncluded,
                        int masterNodeId, VReport& report) {
    report.Clear();
    int width = 0;
    for (const VChannelOwner* node : nodes)
        if (HasValidId(*node))
            width = std::max(width, static_cast<int>(NodeHeading(*node).size()));
    unsigned long total = 0;
    bool masterLeftOut = false;
    unsigned long masterSize = 0;
    for (VChannelOwner* node : nodes) {
        if (!HasValidId(*node))
            continue;
        const unsigned long size = sizeOf(*node);
        const std::string label = NodeHeading(*node);
        char line[512];
        if (!masterIncluded && node->GetNodeId().GetId() == masterNodeId) {
            std::snprintf(line, sizeof line, "%-*s (%5lu)\n", width + 1, label.c_str(), size);
            masterLeftOut = true;
            masterSize = size;
        } else {
            std::snprintf(line, sizeof line, "%-*s %5lu\n", width + 2, label.c_str(), size);
        }
        report.Add(0, line);
        total += size;
    }
    report.Add(0, "------------------------\n");
    std::string last = "Total max. " + std::to_string(total);
    if (masterLeftOut)
        last += " (" + std::to_string(total - masterSize) + ")";
    report.Add(0, last + " Byte\n");
}

void InstallConciseStatistics() {
    SetMasterConfiguresItself([] { return GetMasterSelfFlag(); });
    SetConciseStatistics([](const VConciseOptions& options, wxWindow*) {
        std::vector<VChannelOwner*> nodes;
        VNodeIdIterator it;
        while (VChannelOwner* node = it.NextOwner())
            nodes.push_back(node);
        FormatConciseSizes(
            nodes,
            [&](VChannelOwner& node) {
                const VNetNode* net = node.AsNetNode();
                return net ? GetConciseSize(*net, options) : 4u;
            },
            IsMasterIncluded(options), gGetMasterNodeId(), gReport);
        gReport.Show(true);
    });
}
