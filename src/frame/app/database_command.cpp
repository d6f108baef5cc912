#include "frame/app/database_command.h"

#include "base/lang/resstr.h"
#include "exports/dbc/dbc_export.h"
#include "frame/app/app_seams.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"

#include <wx/utils.h>

std::optional<std::filesystem::path> ChooseExportFile(wxWindow* parent,
                                                      ui::FileDialogRequest& request) {
    const std::filesystem::path dir = appseam::IsProjectNamed()
                                          ? std::filesystem::path(appseam::ProjectName())
                                          : sys::CurrentDirectory();
    if (request.initialDir.empty())
        request.initialDir = dir.string();
    std::optional<std::string> chosen = ui::RunFileDialog(parent, request);
    if (!chosen || chosen->empty())
        return std::nullopt;
    std::filesystem::path file = *chosen;
    if (!file.has_extension())
        file.replace_extension("." + request.defaultExt);
    if (file.is_relative())
        file = dir / file;
    request.initialDir = file.parent_path().string();
    request.initialFile = file.filename().string();
    return file;
}

bool ExportDatabaseCommand(wxWindow* parent) {
    // The dialog starts where the last export went.
    static ui::FileDialogRequest request = [] {
        ui::FileDialogRequest r;
        r.save = true;
        r.title = VResStr(kResSigdexSaveTitle).GetText();
        r.filter = VResStr(kResSigdexFilter).GetText();
        r.defaultExt = "DBC";
        r.pathMustExist = true;
        return r;
    }();
    const std::optional<std::filesystem::path> file = ChooseExportFile(parent, request);
    if (!file)
        return false;
    wxBusyCursor wait;
    return ExportSigdexDatabase(file->string());
}
