#include "frame/app/database_command.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "exports/dbc/dbc_export.h"
#include "exports/idlist/id_list.h"
#include "exports/idlist/reserved_conflicts.h"
#include "exports/idlist/txpdo_list.h"
#include "frame/options/concise_page.h"
#include "frame/options/reserved_id_page.h"
#include "frame/app/app_seams.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_filedialog.h"

#include <wx/utils.h>

#include <filesystem>
#include <optional>

ui::FileDialogRequest SaveRequest(int title, int filter, const char* defaultExt) {
    ui::FileDialogRequest r;
    r.save = true;
    r.title = VResStr(title).GetText();
    r.filter = VResStr(filter).GetText();
    r.defaultExt = defaultExt;
    r.pathMustExist = true;
    return r;
}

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
    static ui::FileDialogRequest request =
        SaveRequest(kResSigdexSaveTitle, kResSigdexFilter, "DBC");
    const std::optional<std::filesystem::path> file = ChooseExportFile(parent, request);
    if (!file)
        return false;
    wxBusyCursor wait;
    return ExportSigdexDatabase(file->string());
}

bool WriteProjectDatabaseCommand() {
    const std::string dir = gGetProjectPath();
    if (dir.empty())
        return false;
    wxBusyCursor wait;
    return ExportSigdexDatabase(
        (std::filesystem::path(dir) / VGlobalConfiguration::kProjectDatabaseFile).string());
}

bool ExportTxPdoListCommand(wxWindow* parent) {
    static ui::FileDialogRequest request =
        SaveRequest(kResTxPdoListTitle, kResTxPdoListFilter, "INI");
    const std::optional<std::filesystem::path> file = ChooseExportFile(parent, request);
    if (!file)
        return false;
    wxBusyCursor wait;
    return WriteTxPdoList(file->string());
}

void InstallExportOptionServices() {
    SetReservedIdConflictCheck(&CheckReservedIdConflicts);
    SetUsedIdentifierReport([](wxWindow*) {
        VUsedIDList names;
        CollectCobIdNames(names);
        ReportCobIdNames(names);
    });
    InstallConciseStatistics();
}
