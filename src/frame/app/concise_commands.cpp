#include "frame/app/concise_commands.h"

#include "base/lang/resstr.h"
#include "exports/concise/concise_files.h"
#include "frame/app/database_command.h"
#include "frame/app/app_seams.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"

#include <wx/utils.h>

#include <filesystem>

namespace {

std::filesystem::path ProjectDirectory() {
    return appseam::IsProjectNamed() ? std::filesystem::path(appseam::ProjectName())
                                     : sys::CurrentDirectory();
}

} // namespace

bool ExportConciseCommand(wxWindow* parent, VConciseFileKind kind) {
    // Each dialog starts where its last export went.
    static ui::FileDialogRequest requests[] = {
        SaveRequest(kResSaveReportTitle, kResConciseTextFilter, "TXT"),
        SaveRequest(kResSaveReportTitle, kResConciseSourceFilter, "C"),
        SaveRequest(kResSaveReportTitle, kResConciseBinaryFilter, "BIN"),
    };
    ui::FileDialogRequest& request = requests[static_cast<int>(kind)];
    const std::optional<std::filesystem::path> chosen = ChooseExportFile(parent, request);
    if (!chosen)
        return false;
    const std::filesystem::path& file = *chosen;
    wxBusyCursor wait;
    switch (kind) {
    case VConciseFileKind::Text:
        return ExportConciseText(file);
    case VConciseFileKind::CSource:
        return ExportConciseCSource(file);
    case VConciseFileKind::Binary:
        return ExportConciseBinary(file);
    }
    return false;
}

bool ConciseNodeFilesCommand() {
    wxBusyCursor wait;
    return CreateConciseNodeFiles(ProjectDirectory());
}
