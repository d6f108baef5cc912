#include "frame/options/concise_page.h"

#include "toolkit/ui/ui_ids.h"

#include <wx/button.h>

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
