#include "frame/options/hardware_page.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "platform/system/sys_profile.h"
#include "online/access/net_commands.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/textctrl.h>

namespace {
/// The edit's text, at most the length of an interface text.
std::string Limited(std::string text) {
    if (text.size() > static_cast<size_t>(kHardwarePathChars))
        text.resize(kHardwarePathChars);
    return text;
}
} // namespace

VHardwareOptionDlg::VHardwareOptionDlg(ui::PropertySheet& sheet)
    : VOptionPage(sheet, kDlgHardwarePage, VResStr(kResHardwarePageTitle).GetText()) {
    mPath = Limited(gGetCanInterfaceFile());
    if (auto* edit = Control<wxTextCtrl>(kCtlHardwarePath))
        edit->SetMaxLength(kHardwarePathChars);
    Bind(wxEVT_BUTTON, &VHardwareOptionDlg::EvBrowse, this, ui::WxId(kCtlHardwareBrowse));
    Bind(wxEVT_BUTTON, &VHardwareOptionDlg::EvTest, this, ui::WxId(kCtlHardwareTest));
    mEdsFolder = Limited(
        sys::ProfileGetString("PATHS", "EDS", "", gGlobalConfiguration->GetApplicationIni()));
    if (auto* edit = Control<wxTextCtrl>(kCtlHardwareEdsFolder))
        edit->SetMaxLength(kHardwarePathChars);
    Bind(wxEVT_BUTTON, &VHardwareOptionDlg::EvBrowseEds, this, ui::WxId(kCtlHardwareEdsBrowse));
}

void VHardwareOptionDlg::SetupWindow() {
    SetControlText(kCtlHardwarePath, mPath);
    SetControlText(kCtlHardwareEdsFolder, mEdsFolder);
    SetChanged();
}

void VHardwareOptionDlg::EvBrowseEds(wxCommandEvent&) {
    ui::FileDialogRequest request;
    request.directory = true;
    request.title = "EDS folder";
    request.pathMustExist = true;
    std::string shown = ControlText(kCtlHardwareEdsFolder);
    request.initialDir = shown.empty() ? gGetEdsDirectory() : shown;
    std::optional<std::string> chosen = ui::RunFileDialog(this, request);
    if (!chosen)
        return;
    SetControlText(kCtlHardwareEdsFolder, Limited(*chosen));
    SetChanged();
}

void VHardwareOptionDlg::EvBrowse(wxCommandEvent&) {
    ui::FileDialogRequest request;
    request.title = "CAN Driver";
    request.filter = "Driver (*.DLL)|*.DLL|";
    request.pathMustExist = true;
    request.fileMustExist = true;
    request.initialFile = mPath;
    std::optional<std::string> chosen = ui::RunFileDialog(this, request);
    if (!chosen)
        return;
    mPath = Limited(*chosen);
    SetControlText(kCtlHardwarePath, mPath);
    SetChanged();
}

void VHardwareOptionDlg::EvTest(wxCommandEvent&) {
    NetTestDriver(Limited(ControlText(kCtlHardwarePath)));
}

bool VHardwareOptionDlg::Apply() {
    mPath = Limited(ControlText(kCtlHardwarePath));
    gSetCanInterfaceFile(mPath);
    std::string eds = Limited(ControlText(kCtlHardwareEdsFolder));
    if (eds != mEdsFolder) {
        mEdsFolder = eds;
        sys::ProfileWriteString("PATHS", "EDS", mEdsFolder,
                                gGlobalConfiguration->GetApplicationIni());
        gSetEdsDirectory(mEdsFolder);
    }
    return VOptionPage::Apply();
}
