#include "frame/app/project_commands.h"

#include "base/edition/edition.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/projdir/project_lock.h"
#include "base/memini/memini.h"
#include "base/filenames/path_functions.h"
#include "base/reports/report.h"
#include "base/seams/online_services.h"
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
#include <fstream>
#include <map>
#include <optional>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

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

/// A number of a device file: a plain one, or a sum with $NODEID standing for `nodeId`.
std::optional<int64_t> DcfNumber(std::string value, int64_t nodeId) {
    int64_t sum = 0;
    size_t start = 0;
    while (start <= value.size()) {
        size_t plus = value.find('+', start);
        std::string term = value.substr(start, plus == std::string::npos ? plus : plus - start);
        while (!term.empty() && std::isspace(static_cast<unsigned char>(term.back())))
            term.pop_back();
        term.erase(0, term.find_first_not_of(" \t"));
        if (MemIniNamesEqual(term, "$NODEID")) {
            sum += nodeId;
        } else {
            char* end = nullptr;
            const long long n = std::strtoll(term.c_str(), &end, 0);
            if (term.empty() || *end != '\0')
                return std::nullopt;
            sum += n;
        }
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return sum;
}

/// Whether a saved file says what the file on disk says: byte for byte, or, for a device
/// file, with only what reading it resolved written out (the file it was read from, values
/// given relative to $NODEID) and the save's own time stamp.
bool SameSaved(const std::string& onDisk, const std::string& saved) {
    if (onDisk == saved)
        return true;
    std::istringstream a(onDisk), b(saved);
    int64_t nodeId = 0;
    std::string la, lb;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (moreA != moreB)
            return false;
        if (!moreA)
            return true;
        if (la.rfind("NodeID=", 0) == 0)
            nodeId = std::strtoll(la.c_str() + 7, nullptr, 0);
        if (la == lb)
            continue;
        const size_t ea = la.find('='), eb = lb.find('=');
        if (ea == std::string::npos || ea != eb || la.compare(0, ea, lb, 0, eb) != 0)
            return false;
        const std::string key = la.substr(0, ea);
        // The file it was read from, and the stamp every save gives: neither is a change.
        if (key == "FileName" || key == "ModificationTime" || key == "ModificationDate")
            continue;
        if (la.find("$NODEID") == std::string::npos)
            return false;
        auto trim = [](std::string v) {
            while (!v.empty() && (v.back() == '\r' || v.back() == ' '))
                v.pop_back();
            return v;
        };
        const auto x = DcfNumber(trim(la.substr(ea + 1)), nodeId);
        const auto y = DcfNumber(trim(lb.substr(eb + 1)), nodeId);
        if (!x || !y || *x != *y)
            return false;
    }
}

/// The project INI of every save carries a new password marker of the same parity (see
/// VPrjPassword::Store); the scratch save takes the project's own where the parity agrees.
void KeepPasswordMarker(const std::filesystem::path& project,
                        const std::filesystem::path& scratch) {
    VMemIniFile old;
    VMemIniFile saved;
    if (!old.Load((project / kProjectIniName).string(), kMemIniReadOnly) ||
        !saved.Load((scratch / kProjectIniName).string(), kMemIniWritable))
        return;
    const VSection* oldStats = old.FindSection(VPrjPassword::kMarkerSection);
    VSection* savedStats = saved.FindSection(VPrjPassword::kMarkerSection);
    if (!oldStats || !savedStats)
        return;
    const int32_t was = oldStats->GetInt(VPrjPassword::kMarkerKey, 0);
    const int32_t now = savedStats->GetInt(VPrjPassword::kMarkerKey, 0);
    if (was == now || (was & 1) != (now & 1))
        return;
    savedStats->SetInt(VPrjPassword::kMarkerKey, was, false);
    saved.Flush();
}

/// Whether saving the named project would leave every one of its files as it stands: the
/// save runs into a scratch copy of the project directory, with its messages held back, and
/// the copy is compared with the project file by file. A project that cannot be compared
/// counts as changed.
bool SaveChangesNothing() {
    namespace fs = std::filesystem;
    const fs::path project = gGetProjectPath();
    const fs::path scratch = sys::TempDirectory() / ("close-check-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (!fs::create_directories(scratch, ec))
        return false;
    // The project's files with their contents, without the lock.
    auto filesOf = [](const fs::path& dir) {
        std::map<std::string, std::string> files;
        std::error_code walk;
        for (const auto& entry : fs::directory_iterator(dir, walk)) {
            const std::string name = entry.path().filename().string();
            if (name == VProjectLock::kFileName)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            if (entry.is_regular_file(walk) && in)
                bytes << in.rdbuf();
            else
                bytes << "\x01<not a readable file>"; // never equal to what a save writes
            files[name] = bytes.str();
        }
        return files;
    };
    const std::map<std::string, std::string> before = filesOf(project);
    bool copied = true;
    for (const auto& entry : fs::directory_iterator(project, ec))
        if (entry.is_regular_file(ec) && entry.path().filename() != VProjectLock::kFileName)
            copied = fs::copy_file(entry.path(), scratch / entry.path().filename(), ec) && copied;
    bool same = false;
    if (copied) {
        VMessageBoxServices& boxes = MessageBoxServices();
        const auto show = boxes.mShow;
        boxes.mShow = [](const VMessage&) { return msgbox::kIdOk; };
        const VProjectSaveResult result =
            SaveProjectFiles(scratch.string(), gGetProjectDirectory());
        boxes.mShow = show;
        KeepPasswordMarker(project, scratch);
        const std::map<std::string, std::string> after = filesOf(scratch);
        same = result.ok && after.size() == before.size() &&
               std::equal(before.begin(), before.end(), after.begin(), [](auto& a, auto& b) {
                   return a.first == b.first && SameSaved(a.second, b.second);
               });
    }
    gSetCurrentDir(project.string());
    fs::remove_all(scratch, ec);
    return same;
}

/// Whether the project may be left without saving: an untouched unnamed network, or a named
/// project whose files a save would not change.
bool NothingToSave() {
    if (!gIsProjectNamed())
        return IsNetworkUntouched(false);
    return SaveChangesNothing();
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
    OnlineServices().mPrepareNetworkScan = PrepareNetworkScan;
    OnlineServices().mAfterNetworkScan = [](bool changed) {
        if (changed)
            WriteProjectDatabase();
    };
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
    if (NothingToSave())
        return true;
    if (gIsProjectNamed())
        return SaveCurrentProject() || GiveUpChanges();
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

bool PrepareNetworkScan(bool wholeNetwork) {
    if (wholeNetwork) {
        if (gIsProjectNamed()) {
            SaveCurrentProject();
        } else if (!IsNetworkUntouched(false)) {
            switch (MessageBoxStr(0, VResStr(kResSaveChanges).GetText(), msgbox::kMbYesNoCancel)) {
            case msgbox::kIdCancel:
                return false;
            case msgbox::kIdYes:
                SaveCurrentProject();
                break;
            default:
                break;
            }
        }
        if (gIsProjectNamed())
            gBackupProject();
        if (!gNewProject())
            return false;
        ResetProject();
        CreateEmptyRoot();
        gUpdateProjectCaption(AppName());
        Repaint();
        return true;
    }
    if (IsNetworkUntouched(gIsProjectNamed())) {
        gCnxnMgr.RemoveAll();
        CreateEmptyRoot();
        Repaint();
    }
    return true;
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
    if (NothingToSave())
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
