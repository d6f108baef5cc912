#include "uikit/dirpick/dir_dialog.h"

#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr const char* kSection = "PATHS";
constexpr const char* kLastKey = "LastDir";
constexpr const char* kParentEntry = "..";

bool IsDir(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string Clean(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

/// A text of the resources with its "%s" replaced by `what`.
void Tell(int text, const std::string& what) {
    std::string message = VResStr(text).GetText();
    const size_t at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, what);
    MessageBoxStr(0, message, msgbox::kMbOk | msgbox::kMbIconExclamation);
}

/// Where the picker opens: the start folder, else the last one chosen, else the projects
/// folder.
std::string StartFolder(const std::string& start) {
    std::error_code ec;
    if (!start.empty()) {
        const std::string abs = Clean(fs::absolute(start, ec));
        if (IsDir(abs))
            return abs;
    }
    const std::string last = LastPickedDirectory();
    if (IsDir(last))
        return Clean(last);
    const std::string base = gDirectory(VDirKind::kBase);
    return IsDir(base) ? Clean(base) : Clean(fs::current_path(ec));
}
} // namespace

std::string LastPickedDirectory() {
    return sys::ProfileGetString(kSection, kLastKey, "", gGlobalConfiguration->GetApplicationIni());
}

VDirPickDlg::VDirPickDlg(wxWindow* parent, int templateId, const std::string& start,
                         const std::string& title)
    : VHelpDialog(parent, templateId), mSaveAs(templateId == kDlgDirSaveAs),
      mFolder(StartFolder(start)) {
    if (!title.empty())
        SetTitle(wxString::FromUTF8(title));
    if (auto* list = Control<wxListBox>(kCtlDirList)) {
        list->Bind(wxEVT_LISTBOX, [this, list](wxCommandEvent&) {
            const int at = list->GetSelection();
            if (at != wxNOT_FOUND)
                SetControlText(kCtlDirPath,
                               Clean(fs::path(mFolder) / list->GetString(at).utf8_string()));
        });
        list->Bind(wxEVT_LISTBOX_DCLICK, [this, list](wxCommandEvent&) {
            const int at = list->GetSelection();
            if (at != wxNOT_FOUND)
                EnterEntry(list->GetString(at).utf8_string());
        });
    }
    if (auto* path = Control<wxTextCtrl>(kCtlDirPath))
        path->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
            const std::string typed = ControlText(kCtlDirPath);
            if (IsDir(Absolute(typed)))
                GoTo(typed);
            else
                CmOk();
        });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { NewFolder(); }, ui::WxId(kCtlDirNewFolder));
    Fill();
}

std::string VDirPickDlg::Absolute(const std::string& path) const {
    if (path.empty())
        return mFolder;
    fs::path p(path);
    return Clean(p.is_absolute() ? p : fs::path(mFolder) / p);
}

void VDirPickDlg::Fill() {
    SetControlText(kCtlDirPath, mFolder);
    auto* list = Control<wxListBox>(kCtlDirList);
    if (!list)
        return;
    list->Clear();
    for (const std::string& entry : GetEntries())
        list->Append(wxString::FromUTF8(entry));
}

std::vector<std::string> VDirPickDlg::GetEntries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(mFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirEc;
        const std::string name = it->path().filename().string();
        if (it->is_directory(dirEc) && !name.empty() && name[0] != '.')
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    if (fs::path(mFolder).has_relative_path())
        names.insert(names.begin(), kParentEntry);
    return names;
}

bool VDirPickDlg::EnterEntry(const std::string& name) {
    const std::vector<std::string> entries = GetEntries();
    if (std::find(entries.begin(), entries.end(), name) == entries.end())
        return false;
    return GoTo(name == kParentEntry ? fs::path(mFolder).parent_path().string() : name);
}

bool VDirPickDlg::GoTo(const std::string& folder) {
    const std::string abs = Absolute(folder);
    if (!IsDir(abs))
        return false;
    mFolder = abs;
    Fill();
    return true;
}

void VDirPickDlg::NewFolder() {
    ui::Dialog ask(this, kDlgNewFolder);
    if (ask.ShowModal() != ui::kIdOk)
        return;
    const std::string name = ask.ControlText(kCtlNewFolderName);
    if (name.empty())
        return;
    const std::string made = Absolute(name);
    std::error_code ec;
    fs::create_directories(made, ec);
    if (!IsDir(made)) {
        Tell(kResDirCannotCreate, made);
        return;
    }
    GoTo(made);
}

void VDirPickDlg::CmOk() {
    const std::string chosen = Absolute(ControlText(kCtlDirPath));
    std::error_code ec;
    if (fs::exists(chosen, ec) && !IsDir(chosen)) {
        Tell(kResDirIsFile, chosen);
        return;
    }
    if (!mSaveAs && !IsDir(chosen)) {
        Tell(kResDirNotFound, chosen);
        return;
    }
    mChosen = chosen;
    const std::string remembered = IsDir(chosen) ? chosen : Clean(fs::path(chosen).parent_path());
    sys::ProfileWriteString(kSection, kLastKey, remembered,
                            gGlobalConfiguration->GetApplicationIni());
    EndDialogWith(ui::kIdOk);
}

VDirectoryDialog::VDirectoryDialog(wxWindow* parent, bool saveAs, const std::string& start,
                                   const std::string& title)
    : mParent(parent), mTemplate(saveAs ? kDlgDirSaveAs : kDlgDirOpen), mStart(start),
      mTitle(title) {}

int VDirectoryDialog::Execute() {
    VDirPickDlg dialog(mParent, mTemplate, mStart, mTitle);
    if (dialog.ShowModal() != ui::kIdOk || dialog.GetChosen().empty())
        return kResultCancel;
    mDirectory = dialog.GetChosen();
    return kResultOk;
}
