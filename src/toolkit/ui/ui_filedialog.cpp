#include "toolkit/ui/ui_filedialog.h"

#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_testhook.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>

#include <filesystem>

namespace ui {

namespace {
/// The preview line under the file list, brought up to date as the selection moves,
/// and the Help button.
class PreviewHook : public wxFileDialogCustomizeHook {
public:
    PreviewHook(wxFileDialog& dialog, const FileDialogRequest& request)
        : mDialog(dialog), mRequest(request) {}
    void AddCustomControls(wxFileDialogCustomize& customizer) override {
        if (mRequest.help) {
            wxFileDialogButton* button = customizer.AddButton(_("&Help"));
            button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mRequest.help(); });
        }
        if (mRequest.preview)
            mLine = customizer.AddStaticText(wxString(' ', 80));
    }
    void UpdateCustomControls() override {
        if (!mLine)
            return;
        std::string name = mDialog.GetCurrentlySelectedFilename().utf8_string();
        mLine->SetLabelText(wxString::FromUTF8(name.empty() ? "" : mRequest.preview(name)));
    }

private:
    wxFileDialog& mDialog;
    const FileDialogRequest& mRequest;
    wxFileDialogStaticText* mLine = nullptr;
};
} // namespace

std::string ToolkitWildcard(const std::string& filter) {
    std::string w = filter;
    while (!w.empty() && w.back() == '|')
        w.pop_back();
    return w;
}

std::optional<std::string> RunFileDialog(wxWindow* parent, const FileDialogRequest& request) {
    if (TestHook* hook = ActiveTestHook()) {
        std::string path;
        if (hook->AnswerFileDialog(request, path) != kIdOk)
            return std::nullopt;
        return path;
    }
    if (request.directory) {
        wxDirDialog chooser(parent, wxString::FromUTF8(request.title),
                            wxString::FromUTF8(request.initialDir),
                            wxDD_DEFAULT_STYLE | (request.pathMustExist ? wxDD_DIR_MUST_EXIST : 0));
        if (chooser.ShowModal() != wxID_OK)
            return std::nullopt;
        return chooser.GetPath().utf8_string();
    }
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (request.fileMustExist)
        style |= wxFD_FILE_MUST_EXIST;
    if (request.overwritePrompt)
        style |= wxFD_OVERWRITE_PROMPT;
    std::string dir = request.initialDir;
    std::string file = request.initialFile;
    std::filesystem::path given(file);
    if (given.has_parent_path() && dir.empty()) {
        dir = given.parent_path().string();
        file = given.filename().string();
    }
    wxFileDialog dialog(parent, wxString::FromUTF8(request.title), wxString::FromUTF8(dir),
                        wxString::FromUTF8(file),
                        wxString::FromUTF8(ToolkitWildcard(request.filter)), style);
    PreviewHook preview(dialog, request);
    if (request.preview || request.help)
        dialog.SetCustomizeHook(preview);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string path = dialog.GetPath().utf8_string();
    if (request.save && !request.defaultExt.empty() && !std::filesystem::path(path).has_extension())
        path += "." + request.defaultExt;
    return path;
}

} // namespace ui
