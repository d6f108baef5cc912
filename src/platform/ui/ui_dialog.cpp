#include "platform/ui/ui_dialog.h"

#include "platform/ui/ui_ids.h"
#include "platform/ui/ui_pch.h"
#include "platform/ui/ui_resources.h"
#include "platform/ui/ui_testhook.h"

#include <algorithm>

namespace ui {
namespace {

std::vector<wxWindow*>& Running() {
    static std::vector<wxWindow*> s;
    return s;
}

void PushRunning(wxWindow* w) {
    Running().push_back(w);
}

void PopRunning(wxWindow* w) {
    auto& v = Running();
    auto it = std::find(v.rbegin(), v.rend(), w);
    if (it != v.rend())
        v.erase(std::next(it).base());
}

/// Sees every modal dialog of the toolkit: keeps the running list and lets the
/// test hook answer toolkit dialogs that are not of this layer.
class ModalTracker : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (!dynamic_cast<Dialog*>(dialog)) {
            if (TestHook* hook = ActiveTestHook()) {
                int answer = hook->AnswerToolkitDialog(*dialog);
                if (answer == kIdOk)
                    return wxID_OK;
                if (answer == kIdCancel)
                    return wxID_CANCEL;
                return WxId(answer);
            }
        }
        PushRunning(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { PopRunning(dialog); }
};

/// The program id for what the toolkit's modal run gave back.
int ToPartAnswer(int wxAnswer) {
    if (wxAnswer == wxID_OK)
        return kIdOk;
    if (wxAnswer == wxID_CANCEL)
        return kIdCancel;
    return PartId(wxAnswer);
}

} // namespace

Dialog::Dialog(wxWindow* parent, int resourceId) : mResourceId(resourceId) {
    {
        wxLogNull quiet;
        mLoaded =
            HasResourceObject(resourceId) &&
            wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", resourceId));
    }
    if (!mLoaded)
        Create(parent, wxID_ANY, wxString::Format("%d", resourceId));
    ConvertWindowIds(this);
    SetAffirmativeId(WxId(kIdOk));
    SetEscapeId(WxId(kIdCancel));
}

Dialog::~Dialog() {
    PopRunning(this);
}

wxWindow* Dialog::FindControl(int id) const {
    return FindWindow(WxId(id));
}

std::string Dialog::ControlText(int id) const {
    wxWindow* w = FindControl(id);
    if (!w)
        return {};
    if (auto* t = dynamic_cast<wxTextEntry*>(w))
        return t->GetValue().utf8_string();
    if (auto* c = dynamic_cast<wxItemContainer*>(w))
        return c->GetStringSelection().utf8_string();
    return w->GetLabel().utf8_string();
}

bool Dialog::SetControlText(int id, const std::string& text) {
    wxWindow* w = FindControl(id);
    if (!w)
        return false;
    wxString value = wxString::FromUTF8(text);
    if (auto* t = dynamic_cast<wxTextEntry*>(w))
        t->ChangeValue(value);
    else if (auto* c = dynamic_cast<wxItemContainer*>(w))
        return c->SetStringSelection(value);
    else
        w->SetLabel(value);
    return true;
}

bool Dialog::ControlChecked(int id) const {
    wxWindow* w = FindControl(id);
    if (auto* c = dynamic_cast<wxCheckBox*>(w))
        return c->GetValue();
    if (auto* r = dynamic_cast<wxRadioButton*>(w))
        return r->GetValue();
    return false;
}

bool Dialog::SetControlChecked(int id, bool checked) {
    wxWindow* w = FindControl(id);
    if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
        c->SetValue(checked);
        return true;
    }
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
        r->SetValue(checked);
        return true;
    }
    return false;
}

bool Dialog::PressButton(int id) {
    wxWindow* w = FindControl(id);
    wxCommandEvent ev(wxEVT_BUTTON, WxId(id));
    if (w) {
        ev.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ev);
        return true;
    }
    // Buttons without a window (the standard ids) still reach the dialog.
    ev.SetEventObject(this);
    GetEventHandler()->ProcessEvent(ev);
    return false;
}

int Dialog::ShowModal() {
    TestHook* hook = ActiveTestHook();
    if (!hook) {
        if (!mLoaded)
            return kIdCancel;
        return ToPartAnswer(wxDialog::ShowModal());
    }
    mHookedRun = true;
    mHookEnded = false;
    SetReturnCode(0);
    PushRunning(this);
    InitDialog();
    int answer = hook->AnswerDialog(*this);
    PopRunning(this);
    mHookedRun = false;
    if (mHookEnded)
        return ToPartAnswer(GetReturnCode());
    return answer;
}

void Dialog::EndModal(int retCode) {
    if (mHookedRun) {
        SetReturnCode(retCode);
        mHookEnded = true;
        return;
    }
    wxDialog::EndModal(retCode);
}

bool Dialog::IsModal() const {
    return mHookedRun || wxDialog::IsModal();
}

void Dialog::EndDialogWith(int id) {
    if (IsModal())
        EndModal(WxId(id));
    else
        Hide();
}

const std::vector<wxWindow*>& RunningModalDialogs() {
    return Running();
}

wxWindow* LastActivePopup(wxWindow* main) {
    const auto& v = Running();
    return v.empty() ? main : v.back();
}

void InstallModalTracking() {
    static ModalTracker* sTracker = nullptr;
    if (!sTracker) {
        sTracker = new ModalTracker;
        sTracker->Register();
    }
}

} // namespace ui
