#include "editor/nodepages/node_sheet.h"

#include "base/filenames/file_lookup.h"
#include "base/seams/box_services.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/types/int_text.h"
#include "diagram/nodecfg/nodecfg.h"
#include "editor/nodepages/extra_page.h"
#include "editor/nodepages/module_page.h"
#include "diagram/nodepages/node_checks.h"
#include "editor/nodepages/node_page.h"
#include "editor/toolspage/tools_page.h"
#include "model/channel/chlist.h"
#include "model/modobjects/module_objects.h"
#include "model/node/eds_header.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"

#include <unistd.h>

#include <atomic>

bool gNodeDeviceChangedForModules = false;
bool gNodeDeviceChangedForTools = false;

namespace {
bool sLastSheetCancelled = false;

/// The path of a DCF name in the project directory.
std::string InProject(const std::string& name) {
    std::string dir = NodeProjectDirectory();
    if (dir.empty() || name.empty() || name.front() == '/')
        return name;
    return (std::filesystem::path(dir) / name).string();
}

bool SameName(const std::string& a, const std::string& b) {
    return MemIniNamesEqual(a, b);
}
} // namespace

VNodeSheetSession::VNodeSheetSession(VNodeConfiguration& config) : mConfig(config) {
    TakeBaseline();
}

VNodeSheetSession::~VNodeSheetSession() {
    DropSavedObjects();
}

void VNodeSheetSession::TakeBaseline() {
    VNetNode& node = mConfig.GetNetNode();
    mBaseline.name = node.GetName();
    mBaseline.comment = node.GetComment();
    mBaseline.storedDcf = node.GetStoredDcfFileName();
    mBaseline.dcf = node.GetDcfFileName();
    mBaseline.lastEds = node.GetLastEDS();
    mBaseline.nodeId = node.GetNodeId().GetId();
    mBaseline.headerFile = node.GetHeader()->mFileName;
    mBaseline.typeText = mConfig.GetTypeText();
    mBaseline.remark = mConfig.GetRemark();
    mBaseline.bitmap = mConfig.GetText();
    mBaseline.freezeCom = mConfig.GetFreezeCom();
    mBaseline.freezeApp = mConfig.GetFreezeApp();
    mBaseline.modules.Assign(node.GetSelectedModules());
    mPendingEds.clear();
    mPendingDcf.clear();
    DropSavedObjects();
}

void VNodeSheetSession::KeepFreezeFlags() {
    mBaseline.freezeCom = mConfig.GetFreezeCom();
    mBaseline.freezeApp = mConfig.GetFreezeApp();
}

void VNodeSheetSession::KeepModules() {
    mBaseline.modules.Assign(mConfig.GetNetNode().GetSelectedModules());
    // The rebuilt objects are the node's now: Cancel keeps them.
    if (!mSavedObjects.empty() && mPendingEds.empty())
        DropSavedObjects();
}

void VNodeSheetSession::SaveObjects() {
    if (!mSavedObjects.empty())
        return;
    static std::atomic<int> serial{0};
    mSavedObjects = sys::TempDirectory() / ("node-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(serial++) + ".dcf");
    VNetNode& node = mConfig.GetNetNode();
    // The node's own DCF first, so that sections the node does not write survive too.
    std::error_code ec;
    std::filesystem::copy_file(InProject(mBaseline.dcf), mSavedObjects,
                               std::filesystem::copy_options::overwrite_existing, ec);
    node.StoreFile(mSavedObjects.string());
}

void VNodeSheetSession::DropSavedObjects() {
    if (mSavedObjects.empty())
        return;
    std::error_code ec;
    std::filesystem::remove(mSavedObjects, ec);
    mSavedObjects.clear();
}

std::string VNodeSheetSession::ChooseDevice(const std::string& stored, const std::string& path) {
    VNetNode& node = mConfig.GetNetNode();
    if (SameName(stored, mBaseline.lastEds) && !mBaseline.lastEds.empty()) {
        RestoreObjects();
        node.SetComment(mBaseline.comment);
        mPendingEds.clear();
        return {};
    }
    if (std::string problem = DeviceFileProblem(stored, path); !problem.empty())
        return problem;
    SaveObjects();
    node.LoadFile(path);
    mPendingEds = stored;
    return {};
}

void VNodeSheetSession::RestoreObjects() {
    if (mSavedObjects.empty())
        return;
    VNetNode& node = mConfig.GetNetNode();
    node.LoadFile(mSavedObjects.string());
    node.GetHeader()->mFileName = mBaseline.headerFile;
    DropSavedObjects();
}

void VNodeSheetSession::Restore() {
    VNetNode& node = mConfig.GetNetNode();
    node.SetNodeId(mBaseline.nodeId);
    RestoreObjects();
    node.SetName(mBaseline.name);
    node.SetComment(mBaseline.comment);
    node.SetDcfFileName(mBaseline.storedDcf);
    node.SetLastEDS(mBaseline.lastEds);
    node.GetSelectedModules().Assign(mBaseline.modules);
    mConfig.SetTypeText(mBaseline.typeText);
    mConfig.SetRemark(mBaseline.remark);
    mConfig.SetText(mBaseline.bitmap);
    mConfig.SetFreeze(mBaseline.freezeCom, mBaseline.freezeApp);
    mPendingEds.clear();
    mPendingDcf.clear();
}

bool VNodeSheetSession::CommitFiles() {
    VNetNode& node = mConfig.GetNetNode();
    if (!mPendingDcf.empty()) {
        // A new DCF name: the old file is copied there, unless a new EDS replaces it anyway.
        if (mPendingEds.empty() && !SameName(mPendingDcf, mBaseline.dcf)) {
            std::string from = InProject(mBaseline.dcf);
            std::error_code ec;
            if (std::filesystem::exists(from, ec) && !VNetNode::CopyEdsFile(from, mPendingDcf)) {
                Restore();
                return false;
            }
        }
        node.SetDcfFileName(mPendingDcf);
        mPendingDcf.clear();
    }
    if (!mPendingEds.empty()) {
        std::string eds = mPendingEds;
        std::string dcf = node.GetDcfFileName();
        if (!VNetNode::CopyEdsFile(eds, dcf)) {
            Restore();
            return false;
        }
        // Only a copy that succeeded makes the EDS the node's.
        node.SetLastEDS(eds);
        node.LoadFile(InProject(dcf));
        node.GetHeader()->mFileName = dcf;
        mPendingEds.clear();
    }
    return true;
}

std::string DeviceFileProblem(const std::string& stored, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec))
        return path + ": " + MemIniLoadText(VMemIniLoad::kMissing);
    // Opening a pipe would wait for a writer.
    if (!fs::is_regular_file(path, ec))
        return path + ": " + MemIniLoadText(VMemIniLoad::kUnreadable);
    // The name is kept on one line of the project file, trimmed, and read back in the form
    // both systems write ("\" a separator, "c:" a drive): it must come back as the same
    // name of the same file.
    const bool oneLine = stored.find_first_of("\r\n") == std::string::npos;
    const bool trimmed = !stored.empty() && !IsCSpace(stored.front()) && !IsCSpace(stored.back());
    const bool plain = oneLine && trimmed && stored.front() != '<';
    if (!plain || !fs::equivalent(gResolveFileName(stored, NodeEdsDirectory()), path, ec))
        return path + ": the file name cannot be kept as it is written";
    VNetNode probe;
    if (probe.LoadFile(path) == 0)
        return probe.GetLoadProblems().empty() ? path : probe.GetLoadProblems().front();
    if (probe.GetObjects()->GetCount() == 0 && probe.GetHeader()->mL2EDS == 0)
        return path + ": the file describes no objects";
    return {};
}

bool RunNodeConfigurationSheet(VNodeConfiguration& config, wxWindow* parent) {
    VNodeSheetSession session(config);
    gNodeDeviceChangedForModules = false;
    gNodeDeviceChangedForTools = false;
    ui::PropertySheet sheet(parent, VResStr(kResSheetCaption).GetText(), {.hasHelp = true});
    new VNodeCfgDlg(sheet, session);
    new VNodeModuleDlg(sheet, session);
    new VMenuCfgDlg(sheet, session.Config(), &gNodeDeviceChangedForTools);
    new VNodeExtraDlg(sheet, session);
    bool ok = sheet.ShowModal() == ui::kIdOk;
    if (!ok)
        session.Restore();
    sLastSheetCancelled = !ok;
    return ok;
}

bool LastNodeSheetCancelled() {
    return sLastSheetCancelled;
}

void InstallNodeConfigurationSheet() {
    VNodeConfigurationServices& services = NodeConfigurationServices();
    services.mEditConfiguration = [](VNodeConfiguration& config) {
        return RunNodeConfigurationSheet(config);
    };
    services.mRebuildModules = [](VNetNode& node) {
        // After Cancel the node's modules are as they were: nothing to rebuild.
        if (LastNodeSheetCancelled() || !node.HasSupportedModules())
            return;
        VSelectedNodeModules selection;
        selection.Assign(node.GetSelectedModules());
        BuildModuleObjects(node, selection);
    };
}
