#include "frame/options/concise_page.h"

#include "platform/ui/ui_ids.h"

#include <wx/button.h>

#include <utility>

namespace {

std::function<void(const VConciseOptions&, wxWindow*)>& Statistics() {
    static std::function<void(const VConciseOptions&, wxWindow*)> s;
    return s;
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
