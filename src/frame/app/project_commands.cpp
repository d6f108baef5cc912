#include "frame/app/project_commands.h"

#include "base/edition/edition.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/reports/report.h"
#include "base/seams/link_services.h"
#include "base/seams/msgbox.h"
#include "base/seams/node_services.h"
#include "base/seams/progress.h"
#include "base/seams/project_dir_services.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "editor/nodecmds/node_commands.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/options/sigdex_page.h"
#include "platform/system/sys_dirs.h"
#include "frame/make/node_make.h"
#include "model/netcfg/net_settings.h"
#include "diagram/nodecfg/nodecfg.h"
#include "frame/app/zel_app.h"
#include "res/res_ids.h"
#include "uikit/dirpick/dir_dialog.h"
#include "frame/filemgr/project_file.h"
#include "frame/netcfg/global_net_dlg.h"
#include "frame/password/enter_pw.h"
#include "uikit/progressbar/progressbar.h"
#include "toolkit/util/app_windows.h"
#include "libs/branding/branding.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "linking/recalc/recalc.h"
#include "online/access/co_master.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "toolkit/ui/ui_pch.h"

#include <filesystem>

namespace {

std::string AppName() {
    return IsNodeEdition() ? UsrGetAppNameNode() : UsrGetAppNamePro();
}

VPrjPassword& Password() {
    return gGlobalConfiguration->GetPassword();
}

/// After a save failed or could not run (read-only project): whether the user gives the
/// changes up.
bool GiveUpChanges() {
    const int text = Password().IsUnlocked() ? kResSaveFailedClose : kResReadOnlyClose;
    return MessageBoxStr(0, VResStr(text).GetText(), msgbox::kMbOkCancel) == msgbox::kIdOk;
}

void Repaint() {
    if (gZelApplication && gZelApplication->Frame())
        gZelApplication->Frame()->Refresh();
}

} // namespace

void InstallProjectServices() {
    VProjectDirServices& projectDir = ProjectDirServices();
    projectDir.mApplicationName = AppName;
    projectDir.mChooseDirectory = [](int mode,
                                     const std::string& preset) -> std::optional<std::string> {
        wxWindow* parent = gZelApplication ? gZelApplication->Frame() : nullptr;
        VDirectoryDialog picker(parent, mode == 1, preset);
        if (picker.Execute() != VDirectoryDialog::kResultOk)
            return std::nullopt;
        return picker.GetDirectory();
    };
    projectDir.mPumpMessages = [] { GetCanAccess()->PumpMessages(); };
    projectDir.mIsUnlocked = [] { return Password().IsUnlocked(); };
    projectDir.mCaptionChanged = [](const std::string& caption) {
        if (gZelApplication && gZelApplication->Frame())
            gZelApplication->Frame()->SetTitle(wxString::FromUTF8(caption));
        if (gZelApplication && gIsProjectNamed())
            gZelApplication->SaveMenuChoice(gGetProjectName());
    };
    NodeServices().mProjectDirectory = [] { return gGetProjectPath(); };
    LinkServices().mProjectDirectory = [] { return std::filesystem::path(gGetProjectPath()); };
}

void InstallNodeCommandHooks() {
    VNodeCommandHooks& hooks = NodeCommandHooks();
    hooks.mSaveProject = [] { return SaveProject(); };
    hooks.mReloadProject = [] { LoadCurrentProject(); };
    // The report's name is read again from the DCF of the node the reload gave.
    hooks.mShowToolReport = [](VNodeId id, const std::string&) { ShowNodeToolReport(id); };
    hooks.mCheckConnections = [] {
        if (!IsNodeEdition())
            RebuildConnectionsCommand();
    };
    // The sheet's search is the skipping one: only the network scan sets the master node.
    NodeConfigurationServices().mDetectMasterNode = [] {
        DetectMasterNode(gGlobalConfiguration->GetNetConfig(), true);
    };
}

bool SavingPrompt() {
    VBusyScope busy;
    if (gIsProjectNamed())
        return SaveCurrentProject() || GiveUpChanges();
    if (IsNetworkUntouched(false))
        return true;
    switch (MessageBoxStr(0, VResStr(kResSaveChanges).GetText(), msgbox::kMbYesNoCancel)) {
    case msgbox::kIdCancel:
        return false;
    case msgbox::kIdYes:
        return SaveCurrentProject() || GiveUpChanges();
    default:
        return true;
    }
}

void ResetProject() {
    VBusyScope busy;
    gCnxnMgr.RemoveAll();
    Password().Reset();
    DeleteNetwork();
    gUpdateProjectCaption(AppName());
}

bool LoadCurrentProject() {
    wxBusyCursor hourglass;
    VBusyScope busy;
    const std::string dir = gGetProjectPath();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(dir) / kProjectIniName, ec) &&
        !std::filesystem::exists(std::filesystem::path(dir) / "ZEL.INI", ec))
        return false;
    ResetProject();
    bool refused = false;
    bool loaded = LoadProjectFiles(dir, [&] {
        wxWindow* parent = gZelApplication ? gZelApplication->Frame() : nullptr;
        gAskProjectPassword(Password(), parent);
        refused = !Password().MayOpen();
        return !refused;
    });
    if (refused) {
        MessageBoxStr(0, "Access is denied.", msgbox::kMbOk);
        gNewProject();
        ResetProject();
        CreateDefaultNetwork();
        Repaint();
        return false;
    }
    if (!loaded)
        return false;
    ForEachNetNode([](VNetNode* node) { node->ApplySyncTiming(); });
    gCnxnMgr.RebuildFromNodes();
    LayoutNetwork();
    Repaint();
    gBackupProject();
    gUpdateProjectCaption(AppName());
    return true;
}

bool SaveProject() {
    if (!Password().IsUnlocked())
        return false; // a read-only project is never written
    wxBusyCursor hourglass;
    VBusyScope busy;
    int nodes = 0;
    ForEachNetNode([&](VNetNode*) { ++nodes; });
    // The bars go into the network window of this run.
    gProgressStack.SetWindow(GetNetworkWindow());
    ProgressPush(nodes, 1, false);
    VProjectSaveResult result = SaveProjectFiles(gGetProjectPath(), gGetProjectDirectory());
    WriteProjectDatabase();
    ProgressPop();
    if (!gBackupProject())
        result.ok = false;
    return result.ok;
}

void WriteProjectDatabase() {
    if (gGlobalConfiguration->GetFixLink())
        gWriteProjectDatabase(ProjectDatabaseExporter(), gGetProjectPath(),
                              sys::ProgramDirectory());
}

bool SaveCurrentProject() {
    VBusyScope busy;
    if (!gIsProjectNamed())
        return SaveProjectAs();
    gBackupProject();
    return SaveProject();
}

bool SaveProjectAs() {
    if (!Password().IsUnlocked())
        return false;
    VBusyScope busy;
    if (gIsProjectNamed())
        gBackupProject();
    const std::string old = gGetProjectPath();
    if (!gChooseSaveAsDirectory())
        return false;
    wxBusyCursor hourglass;
    std::error_code ec;
    if (!std::filesystem::equivalent(old, gGetProjectPath(), ec))
        gCopyDirectory(old, gGetProjectPath());
    return SaveProject();
}

void NewProjectCommand() {
    if (!SavingPrompt())
        return;
    if (gIsProjectNamed())
        gBackupProject();
    if (!gNewProject())
        return;
    ResetProject();
    CreateDefaultNetwork();
    Repaint();
    WriteProjectDatabase();
}

void OpenProjectCommand() {
    if (!SavingPrompt())
        return;
    if (!gChooseAndOpenProject())
        return;
    GetCanAccess()->Disconnect();
    LoadCurrentProject();
}

bool CanCloseNetwork() {
    if (IsNetworkUntouched(gIsProjectNamed()))
        return true;
    return SaveCurrentProject() || GiveUpChanges();
}

void NetworkSettingsCommand(wxWindow* parent) {
    VGlobalNetDlg dlg(parent, gGlobalConfiguration->GetNetConfig());
    if (!dlg.Execute())
        return;
    ForEachNetNode([](VNetNode* node) { node->ApplySyncTiming(); });
}

void RecalculateCommand() {
    wxBusyCursor hourglass;
    VBusyScope busy;
    RecalculateAsk(gCnxnMgr, gReport);
}

void RebuildConnectionsCommand() {
    VBusyScope busy;
    gCnxnMgr.RebuildFromNodes();
}
