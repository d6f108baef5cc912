#include "toolkit/ui/ui_sheet.h"

#include "toolkit/ui/ui_controls.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_testhook.h"

#include <wx/notebook.h>

#include <algorithm>

namespace ui {
// ---- PropertyPage ----

PropertyPage::PropertyPage(PropertySheet& sheet, int resourceId, const std::string& title)
    : mSheet(&sheet), mResourceId(resourceId), mTitle(title) {
    {
        wxLogNull quiet;
        mLoaded = HasResourceObject(resourceId) &&
                  wxXmlResource::Get()->LoadPanel(this, sheet.PageParent(),
                                                  wxString::Format("%d", resourceId));
    }
    if (!mLoaded)
        Create(sheet.PageParent(), wxID_ANY);
    ConvertWindowIds(this);
    sheet.AddPage(this);
}

PropertyPage::~PropertyPage() {
    if (mSheet)
        mSheet->RemovePage(this);
}

bool PropertyPage::Apply() {
    SetChanged(false);
    return true;
}

void PropertyPage::SetChanged(bool changed) {
    mChanged = changed;
    mSheet->PageChanged();
}

void PropertyPage::EnsureSetUp() {
    if (mSetUp)
        return;
    mSetUp = true;
    SetupWindow();
}

// ---- PropertySheet ----

PropertySheet::PropertySheet(wxWindow* parent, const std::string& caption, SheetStyle style)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      mStyle(style) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    mBook = new wxNotebook(this, wxID_ANY);
    top->Add(mBook, 1, wxEXPAND | wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto addButton = [&](int id, const char* label) {
        auto* b = new wxButton(this, WxId(id), label);
        row->Add(b, 0, wxALL, 4);
        return b;
    };
    mOk = addButton(kIdOk, "OK");
    mOk->SetDefault();
    mCancel = addButton(kIdCancel, "Cancel");
    if (style.hideCancel)
        mCancel->Hide();
    if (!style.noApply) {
        mApply = addButton(kIdApplyNow, "&Apply");
        mApply->Disable();
    }
    if (style.hasHelp)
        mHelp = addButton(kIdHelp, "Help");
    top->Add(row, 0, wxALIGN_RIGHT | wxALL, 2);
    SetSizer(top);
    SetAffirmativeId(WxId(kIdOk));
    SetEscapeId(style.hideCancel ? wxID_NONE : WxId(kIdCancel));
    Bind(wxEVT_BUTTON, &PropertySheet::EvButton, this);
    mBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertySheet::EvPageChanging, this);
    mBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertySheet::EvPageChanged, this);
}

PropertySheet::~PropertySheet() {
    PopModalRun(this);
    for (PropertyPage* p : mPages)
        p->mSheet = nullptr;
    mPages.clear();
}

wxWindow* PropertySheet::PageParent() const {
    return mBook;
}

void PropertySheet::AddPage(PropertyPage* page) {
    mPages.push_back(page);
    mBook->AddPage(page, wxString::FromUTF8(page->Title()), false);
}

void PropertySheet::RemovePage(PropertyPage* page) {
    auto it = std::find(mPages.begin(), mPages.end(), page);
    if (it == mPages.end())
        return;
    int index = static_cast<int>(it - mPages.begin());
    mPages.erase(it);
    mSwitching = true;
    mBook->RemovePage(static_cast<size_t>(index));
    mSwitching = false;
    if (mActive >= PageCount())
        mActive = PageCount() - 1;
}

PropertyPage* PropertySheet::Page(int index) const {
    if (index < 0 || index >= PageCount())
        return nullptr;
    return mPages[static_cast<size_t>(index)];
}

PropertyPage* PropertySheet::PageByResource(int resourceId) const {
    for (PropertyPage* p : mPages)
        if (p->ResourceId() == resourceId)
            return p;
    return nullptr;
}

void PropertySheet::Activate(int index) {
    mActive = index;
    if (mBook->GetSelection() != index) {
        mSwitching = true;
        mBook->ChangeSelection(static_cast<size_t>(index));
        mSwitching = false;
    }
    PropertyPage* page = Page(index);
    page->EnsureSetUp();
    page->SetActive();
}

bool PropertySheet::SelectPage(int index) {
    if (!Page(index))
        return false;
    if (index == mActive)
        return true;
    if (PropertyPage* current = ActivePage(); current && !current->KillActive())
        return false;
    Activate(index);
    return true;
}

void PropertySheet::EvPageChanging(wxBookCtrlEvent& event) {
    if (mSwitching)
        return;
    if (PropertyPage* current = ActivePage(); current && !current->KillActive())
        event.Veto();
}

void PropertySheet::EvPageChanged(wxBookCtrlEvent& event) {
    if (mSwitching)
        return;
    int index = event.GetSelection();
    if (index != mActive && Page(index))
        Activate(index);
}

bool PropertySheet::ApplyPages() {
    if (PropertyPage* current = ActivePage(); current && !current->KillActive())
        return false;
    for (int i = 0; i < PageCount(); ++i) {
        PropertyPage* page = Page(i);
        if (!page->IsSetUp())
            continue;
        if (!page->Apply()) {
            if (i != mActive)
                Activate(i);
            return false;
        }
    }
    return true;
}

void PropertySheet::OnOk() {
    if (ApplyPages())
        EndModal(WxId(kIdOk));
}

void PropertySheet::OnApply() {
    if (ApplyPages())
        PageChanged();
}

void PropertySheet::CancelToClose() {
    mCancelIsClose = true;
    mCancel->SetLabel("Close");
    if (mApply)
        mApply->Disable();
}

bool PropertySheet::ApplyEnabled() const {
    return mApply && mApply->IsEnabled();
}

void PropertySheet::PageChanged() {
    if (!mApply)
        return;
    bool any =
        std::any_of(mPages.begin(), mPages.end(), [](PropertyPage* p) { return p->IsChanged(); });
    mApply->Enable(any);
}

std::string PropertySheet::ButtonLabel(int id) const {
    for (wxButton* b : {mOk, mCancel, mApply, mHelp})
        if (b && PartId(b->GetId()) == id)
            return b->GetLabel().utf8_string();
    return {};
}

bool PropertySheet::PressButton(int id) {
    wxButton* button = nullptr;
    for (wxButton* b : {mOk, mCancel, mApply, mHelp})
        if (b && PartId(b->GetId()) == id)
            button = b;
    if (!button || !button->IsShown())
        return false;
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(ev);
    return true;
}

void PropertySheet::EvButton(wxCommandEvent& event) {
    switch (PartId(event.GetId())) {
    case kIdOk:
        OnOk();
        break;
    case kIdCancel:
        EndModal(WxId(kIdCancel));
        break;
    case kIdApplyNow:
        if (mApply && mApply->IsEnabled())
            OnApply();
        break;
    case kIdHelp:
        if (PropertyPage* page = ActivePage())
            page->Help();
        break;
    default:
        event.Skip();
    }
}

int PropertySheet::ShowModal() {
    if (PageCount() > 0 && mActive < 0)
        Activate(0);
    GetSizer()->SetSizeHints(this);
    Fit();
    TestHook* hook = ActiveTestHook();
    if (!hook)
        return PartAnswer(wxDialog::ShowModal());
    mHookedRun = true;
    mHookEnded = false;
    SetReturnCode(0);
    PushModalRun(this);
    int answer = hook->AnswerSheet(*this);
    PopModalRun(this);
    mHookedRun = false;
    if (mHookEnded)
        return PartAnswer(GetReturnCode());
    return answer;
}

void PropertySheet::EndModal(int retCode) {
    if (mHookedRun) {
        // A sheet that has ended takes no further button.
        if (mHookEnded)
            return;
        SetReturnCode(retCode);
        mHookEnded = true;
        return;
    }
    wxDialog::EndModal(retCode);
}

bool PropertySheet::IsModal() const {
    return mHookedRun || wxDialog::IsModal();
}

} // namespace ui
