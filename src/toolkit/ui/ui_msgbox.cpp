#include "toolkit/ui/ui_msgbox.h"

#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <cstdio>

namespace ui {
namespace {

long IconFlags(unsigned style) {
    switch (style & kMbIconMask) {
    case kMbIconHand:
        return wxICON_ERROR;
    case kMbIconQuestion:
        return wxICON_QUESTION;
    case kMbIconExclamation:
        return wxICON_WARNING;
    case kMbIconAsterisk:
        return wxICON_INFORMATION;
    default:
        return 0;
    }
}

int ShowWithToolkit(const MessageBoxRequest& r) {
    unsigned kind = r.style & kMbButtonMask;
    bool second = (r.style & kMbDefButtonMask) == kMbDefButton2;
    long flags = IconFlags(r.style) | wxCENTRE;
    switch (kind) {
    case kMbOkCancel:
    case kMbRetryCancel:
        flags |= wxOK | wxCANCEL | (second ? wxCANCEL_DEFAULT : 0);
        break;
    case kMbAbortRetryIgnore:
    case kMbYesNoCancel:
        flags |= wxYES_NO | wxCANCEL | (second ? wxNO_DEFAULT : 0);
        break;
    case kMbYesNo:
        flags |= wxYES_NO | (second ? wxNO_DEFAULT : 0);
        break;
    default:
        flags |= wxOK;
        break;
    }
    wxMessageDialog dlg(r.owner, wxString::FromUTF8(r.text), wxString::FromUTF8(r.caption), flags);
    if (kind == kMbAbortRetryIgnore)
        dlg.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    else if (kind == kMbRetryCancel)
        dlg.SetOKCancelLabels("&Retry", "Cancel");
    int res = dlg.ShowModal();
    switch (res) {
    case wxID_OK:
        return kind == kMbRetryCancel ? kIdRetry : kIdOk;
    case wxID_YES:
        return kind == kMbAbortRetryIgnore ? kIdAbort : kIdYes;
    case wxID_NO:
        return kind == kMbAbortRetryIgnore ? kIdRetry : kIdNo;
    case wxID_CANCEL:
        if (kind == kMbAbortRetryIgnore)
            return kIdIgnore;
        return kind == kMbOk ? kIdOk : kIdCancel;
    default:
        return kIdCancel;
    }
}

} // namespace

int ShowMessageBox(const MessageBoxRequest& request) {
    if (TestHook* hook = ActiveTestHook())
        return hook->AnswerMessageBox(request);
    if (!ToolkitReady()) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return DefaultMessageBoxAnswer(request.style);
    }
    return ShowWithToolkit(request);
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style,
                   wxWindow* owner, int level) {
    MessageBoxRequest r;
    r.text = text;
    r.caption = caption;
    r.style = style;
    r.owner = owner;
    r.level = level;
    return ShowMessageBox(r);
}

} // namespace ui
