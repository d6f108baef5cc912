#include "uikit/asyncerr/async_error_window.h"

#include "base/diag/assertion.h"
#include "toolkit/util/app_windows.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/listbox.h>

namespace {
VAsyncErrorWindow* sTheAsyncErrorWindow = nullptr;
} // namespace

VAsyncErrorWindow::VAsyncErrorWindow(wxWindow* parent) : VSizeDialog(parent, kDlgAsyncErrors) {
    sTheAsyncErrorWindow = this;
    Bind(wxEVT_CLOSE_WINDOW, &VAsyncErrorWindow::OnClose, this);
}

VAsyncErrorWindow::~VAsyncErrorWindow() {
    if (sTheAsyncErrorWindow == this)
        sTheAsyncErrorWindow = nullptr;
}

VAsyncErrorWindow* VAsyncErrorWindow::Instance() {
    return sTheAsyncErrorWindow;
}

void VAsyncErrorWindow::OnClose(wxCloseEvent& event) {
    Destroy();
}

bool VAsyncErrorWindow::Destroy() {
    // The placement is saved by the base; the next error text makes a new window.
    if (sTheAsyncErrorWindow == this)
        sTheAsyncErrorWindow = nullptr;
    return VSizeDialog::Destroy();
}

void VAsyncErrorWindow::ResizeControls(const wxPoint&, const wxPoint&) {
    MoveControl(kCtlAsyncErrorList, kStretchBoth);
}

void VAsyncErrorWindow::AddLine(const std::string& text) {
    AppendLogLine(Control<wxListBox>(kCtlAsyncErrorList), text);
}

void AppendLogLine(wxListBox* list, const std::string& text, int maxLines) {
    if (!list)
        return;
    if (static_cast<int>(list->GetCount()) > maxLines)
        list->Clear();
    list->Append(wxString::FromUTF8(text));
    if (list->GetCount() > 0)
        list->EnsureVisible(static_cast<int>(list->GetCount()) - 1);
}

int VAsyncErrorWindow::LineCount() const {
    auto* list = Control<wxListBox>(kCtlAsyncErrorList);
    return list ? static_cast<int>(list->GetCount()) : 0;
}

std::string VAsyncErrorWindow::Line(int index) const {
    auto* list = Control<wxListBox>(kCtlAsyncErrorList);
    if (!list || index < 0 || index >= static_cast<int>(list->GetCount()))
        return {};
    return list->GetString(index).utf8_string();
}

void AddAsyncErrorText(const std::string& text) {
    if (!sTheAsyncErrorWindow) {
        auto* window = new VAsyncErrorWindow(GetNetworkWindow());
        if (!sTheAsyncErrorWindow)
            FailAssertion("sTheAsyncErrorWindow", __FILE__, __LINE__);
        window->Show();
    }
    sTheAsyncErrorWindow->AddLine(text);
}
