#include "toolkit/ui/ui_dialog.h"

#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_controls.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_msgbox.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_sheet.h"
#include "toolkit/ui/ui_testhook.h"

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
        if (!dynamic_cast<Dialog*>(dialog) && !dynamic_cast<PropertySheet*>(dialog)) {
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

} // namespace

Dialog::Dialog(wxWindow* parent, int resourceId, long fallbackStyle, DialogContents contents)
    : mResourceId(resourceId), mDrawn(contents == DialogContents::kDrawn) {
    if (!mDrawn) {
        wxLogNull quiet;
        mLoaded =
            HasResourceObject(resourceId) &&
            wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", resourceId));
    }
    if (!mLoaded)
        Create(parent, wxID_ANY, wxString::Format("%d", resourceId), wxDefaultPosition,
               wxDefaultSize, fallbackStyle);
    ConvertWindowIds(this);
    SetAffirmativeId(WxId(kIdOk));
    SetEscapeId(WxId(kIdCancel));
}

Dialog::~Dialog() {
    PopRunning(this);
}

std::string MissingDialogText(int resourceId) {
    return "Dialog " + std::to_string(resourceId) +
           " is missing from the resource archive; the program's installation is damaged.";
}

int Dialog::ShowModal() {
    if (!mLoaded && !mDrawn) {
        // An empty window would look like a dialog the user cancelled.
        ShowMessageBox(MissingDialogText(mResourceId), "Error", kMbOk | kMbIconHand,
                       OwnerOrMainWindow(GetParent()), 0);
        return kIdCancel;
    }
    TestHook* hook = ActiveTestHook();
    if (!hook)
        return PartAnswer(wxDialog::ShowModal());
    mHookedRun = true;
    mHookEnded = false;
    SetReturnCode(0);
    PushRunning(this);
    InitDialog();
    int answer = hook->AnswerDialog(*this);
    PopRunning(this);
    mHookedRun = false;
    if (mHookEnded)
        return PartAnswer(GetReturnCode());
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

int PartAnswer(int wxAnswer) {
    if (wxAnswer == wxID_OK)
        return kIdOk;
    if (wxAnswer == wxID_CANCEL)
        return kIdCancel;
    return PartId(wxAnswer);
}

const std::vector<wxWindow*>& RunningModalDialogs() {
    return Running();
}

wxWindow* LastActivePopup(wxWindow* main) {
    const auto& v = Running();
    return v.empty() ? main : v.back();
}

void PushModalRun(wxWindow* window) {
    PushRunning(window);
}

void PopModalRun(wxWindow* window) {
    PopRunning(window);
}

void InstallModalTracking() {
    static ModalTracker* sTracker = nullptr;
    if (!sTracker) {
        sTracker = new ModalTracker;
        sTracker->Register();
    }
}

wxWindow* OwnerOrMainWindow(wxWindow* owner) {
    if (owner == nullptr && TheApplication())
        return TheApplication()->MainWindow();
    return owner;
}

} // namespace ui
