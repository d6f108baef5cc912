#include "frame/options/filter_page.h"

#include "base/diag/assertion.h"
#include "base/gconfig/global_configuration.h"
#include "base/gconfig/option_checks.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

namespace {
std::function<VFilterChoices(int32_t)>& ChoiceProvider() {
    static std::function<VFilterChoices(int32_t)> s;
    return s;
}
} // namespace

void SetFilterChoiceProvider(std::function<VFilterChoices(int32_t kind)> provider) {
    ChoiceProvider() = std::move(provider);
}

VGlobalOptionDlg::VGlobalOptionDlg(ui::PropertySheet& sheet, VGlobalConfiguration& config,
                                   int variant)
    : VOptionPage(sheet, kDlgFilterPage, "Filter"), mConfig(config), mVariant(variant) {
    mXfer.mode = config.GetFilterMode();
    mXfer.kind = config.GetNodeFilterKind();
    mXfer.value = config.GetNodeFilterValue();
    // A project file may hold any number as the kind; the page offers only the three.
    if (mXfer.kind != VFilterOptions::kSpaceGroup && mXfer.kind != VFilterOptions::kSpaceNode) {
        mXfer.kind = VFilterOptions::kSpaceNone;
        mXfer.value = 0;
    }
    mXfer.matchSize = config.GetMatchSize();
    if (auto* kind = Control<wxChoice>(kCtlFilterKind))
        kind->Bind(wxEVT_CHOICE, &VGlobalOptionDlg::EvKindChanged, this);
    // Any change of the user's enables the sheet's Apply button.
    auto changed = [this](wxCommandEvent& event) {
        SetChanged();
        event.Skip();
    };
    Bind(wxEVT_RADIOBUTTON, changed);
    Bind(wxEVT_CHECKBOX, changed);
    Bind(wxEVT_CHOICE, changed);
}

void VGlobalOptionDlg::SetupWindow() {
    if (auto* kind = Control<wxChoice>(kCtlFilterKind)) {
        kind->Clear();
        for (int id : {kResFilterKindNone, kResFilterKindGroup, kResFilterKindNode})
            kind->Append(wxString::FromUTF8(VResStr(id).GetText()));
    }
    FillValues(mXfer.kind);
    ToControls();
    if (mVariant == kDlgGraphicConnection) {
        for (int id :
             {kCtlFilterMode0, kCtlFilterMode1, kCtlFilterMode2, kCtlFilterKind, kCtlFilterValue})
            if (wxWindow* w = FindControl(id))
                w->Disable();
    }
}

void VGlobalOptionDlg::FillValues(int32_t kind) {
    auto* list = Control<wxChoice>(kCtlFilterValue);
    mValues.clear();
    if (list)
        list->Clear();
    VFilterChoices choices;
    if (kind == VFilterOptions::kSpaceNone) {
        choices.emplace_back(VResStr(kResFilterAllNodes).GetText(), 0);
    } else {
        if (kind != VFilterOptions::kSpaceGroup && kind != VFilterOptions::kSpaceNode)
            FailAssertion("0", __FILE__, __LINE__);
        if (ChoiceProvider())
            choices = ChoiceProvider()(kind);
    }
    for (const auto& [name, value] : choices) {
        mValues.push_back(value);
        if (list)
            list->Append(wxString::FromUTF8(name));
    }
    if (list)
        list->Enable(kind != VFilterOptions::kSpaceNone && mVariant != kDlgGraphicConnection);
}

void VGlobalOptionDlg::ToControls() {
    SetControlChecked(kCtlFilterMode0, mXfer.mode == 0);
    SetControlChecked(kCtlFilterMode1, mXfer.mode == 1);
    SetControlChecked(kCtlFilterMode2, mXfer.mode == 2);
    if (auto* kind = Control<wxChoice>(kCtlFilterKind))
        kind->SetSelection(mXfer.kind >= 0 && static_cast<unsigned>(mXfer.kind) < kind->GetCount()
                               ? mXfer.kind
                               : wxNOT_FOUND);
    if (auto* list = Control<wxChoice>(kCtlFilterValue)) {
        int selection = wxNOT_FOUND;
        if (mXfer.kind == VFilterOptions::kSpaceNone) {
            selection = mValues.empty() ? wxNOT_FOUND : 0;
        } else if (mXfer.value != 0) {
            for (size_t i = 0; i < mValues.size(); ++i)
                if (mValues[i] == mXfer.value)
                    selection = static_cast<int>(i);
        }
        list->SetSelection(selection);
    }
    SetControlChecked(kCtlFilterMatchSize, mXfer.matchSize);
}

void VGlobalOptionDlg::FromControls() {
    mXfer.mode =
        FilterModeFromButtons(ControlChecked(kCtlFilterMode0), ControlChecked(kCtlFilterMode1),
                              ControlChecked(kCtlFilterMode2), mXfer.mode);
    if (auto* kind = Control<wxChoice>(kCtlFilterKind); kind && kind->GetSelection() >= 0)
        mXfer.kind = kind->GetSelection();
    mXfer.value = 0;
    if (auto* list = Control<wxChoice>(kCtlFilterValue)) {
        int selection = list->GetSelection();
        if (selection >= 0 && static_cast<size_t>(selection) < mValues.size())
            mXfer.value = mValues[static_cast<size_t>(selection)];
    }
    mXfer.matchSize = ControlChecked(kCtlFilterMatchSize);
}

void VGlobalOptionDlg::EvKindChanged(wxCommandEvent&) {
    int32_t before = mXfer.kind;
    FromControls();
    if (mXfer.kind == before)
        return;
    FillValues(mXfer.kind);
    ToControls();
}

bool VGlobalOptionDlg::Apply() {
    FromControls();
    if (int refusal = NodeFilterRefusal(mXfer.kind, mXfer.value)) {
        gMessageBoxOk(0, VResStr(refusal));
        return false;
    }
    VFilterOptions& filter = mConfig.GetFilter();
    filter.SetMode(mXfer.mode);
    filter.SetSpace(mXfer.kind);
    filter.SetId(mXfer.value);
    filter.SetMatchSize(mXfer.matchSize);
    return VOptionPage::Apply();
}
