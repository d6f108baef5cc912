#include "editor/edsdlg/eds_dialogs.h"

#include "base/lang/resstr.h"
#include "base/gconfig/global_configuration.h"
#include "model/edsscan/eds_preview.h"
#include "platform/system/sys_profile.h"

#include <filesystem>

namespace {
constexpr const char* kSection = "PATHS";
constexpr const char* kLastKey = "LastEds";

std::optional<std::string> Run(wxWindow* parent, ui::FileDialogRequest request, bool save) {
    request.save = save;
    if (request.title.empty())
        request.title = VResStr(save ? kResSaveEdsCaption : kResOpenEdsCaption).GetText();
    request.preview = [save](const std::string& path) { return EdsPreviewLine(path, save); };
    if (request.initialDir.empty() && request.initialFile.empty())
        request.initialDir = LastEdsFolder();
    std::optional<std::string> chosen = ui::RunFileDialog(parent, request);
    if (chosen)
        RememberEdsFolder(*chosen);
    return chosen;
}
} // namespace

std::optional<std::string> RunOpenEdsDialog(wxWindow* parent, ui::FileDialogRequest request) {
    return Run(parent, std::move(request), false);
}

std::optional<std::string> RunSaveEdsDialog(wxWindow* parent, ui::FileDialogRequest request) {
    return Run(parent, std::move(request), true);
}

std::string LastEdsFolder() {
    std::string last =
        sys::ProfileGetString(kSection, kLastKey, "", gGlobalConfiguration->GetApplicationIni());
    std::error_code ec;
    return !last.empty() && std::filesystem::is_directory(last, ec) ? last : std::string();
}

void RememberEdsFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p(path);
    std::string folder =
        std::filesystem::is_directory(p, ec) ? p.string() : p.parent_path().string();
    if (!folder.empty())
        sys::ProfileWriteString(kSection, kLastKey, folder,
                                gGlobalConfiguration->GetApplicationIni());
}
