#include "frame/filemgr/project_file.h"

#include "base/filenames/path_functions.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "res/res_ids.h"
#include "base/projdir/project_dir.h"
#include "base/seams/msgbox.h"
#include "diagram/netdoc/netdoc.h"
#include "diagram/network/network.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"
#include "platform/system/sys_profile.h"

#include <cctype>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// The project INI of `dir` as it exists on disk ("zel.ini" or "ZEL.INI").
fs::path ProjectIniOf(const std::string& dir) {
    fs::path lower = fs::path(dir) / kProjectIniName;
    fs::path upper = fs::path(dir) / "ZEL.INI";
    std::error_code ec;
    return !fs::exists(lower, ec) && fs::exists(upper, ec) ? upper : lower;
}

/// Problems of one node's DCF shown when a project opens; the rest are counted.
constexpr size_t kShownProblemsPerNode = 5;

/// The problems of the DCFs that loaded with damage, a few lines per node. A DCF that could
/// not be loaded at all was shown by its node already.
void AddNodeProblems(std::vector<std::string>& problems) {
    ForEachNetNode([&](VNetNode* node) {
        const std::vector<std::string>& own = node->GetLoadProblems();
        if (node->GetLoadStatus() != VNodeLoadStatus::kLoaded || own.empty())
            return;
        const std::string head = "Node " + std::to_string(node->GetNodeId().GetId()) + " (" +
                                 node->GetDcfFileName() + "): ";
        for (size_t i = 0; i < own.size() && i < kShownProblemsPerNode; ++i)
            problems.push_back(head + own[i]);
        if (own.size() > kShownProblemsPerNode)
            problems.push_back(head + std::to_string(own.size() - kShownProblemsPerNode) +
                               " more problems");
    });
}

void Fail(VProjectSaveResult& result, const std::string& file) {
    result.ok = false;
    result.failures.push_back("Error writing " + file);
}

/// One message for every file of the save that could not be written.
void ShowFailures(const VProjectSaveResult& result) {
    if (result.failures.empty())
        return;
    std::string text = VResStr(kResSaveFailedFiles).GetText();
    for (const std::string& failure : result.failures)
        text += "\n" + failure;
    MessageBoxStr(0, text, msgbox::kMbOk);
}

} // namespace

int MakeDcfNamesUnique() {
    // Every name in use is taken first, so a new name never meets a later node's own.
    std::set<std::string> taken;
    ForEachNetNode([&](VNetNode* node) {
        if (node->GetNodeId().IsValid())
            taken.insert(Upper(node->GetDcfFileName()));
    });
    std::set<std::string> kept;
    int renamed = 0;
    ForEachNetNode([&](VNetNode* node) {
        if (!node->GetNodeId().IsValid())
            return;
        const std::string name = node->GetDcfFileName();
        if (kept.insert(Upper(name)).second)
            return;
        const fs::path p(name);
        const std::string stem = p.stem().string();
        const std::string ext = p.has_extension() ? p.extension().string() : ".DCF";
        for (int n = 2;; ++n) {
            std::string candidate = stem + "_" + std::to_string(n) + ext;
            if (taken.insert(Upper(candidate)).second) {
                kept.insert(Upper(candidate));
                node->SetDcfFileName(candidate);
                ++renamed;
                return;
            }
        }
    });
    return renamed;
}

std::string NodeListText(const std::string& projectDirectory) {
    std::string dir = projectDirectory;
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\'))
        dir += '/';
    std::string text = "[Nodes]\r\n";
    ForEachNetNode([&](VNetNode* node) {
        const uint16_t id = node->GetNodeId().GetId();
        if (id >= 1 && id <= 127)
            text += std::to_string(id) + "=" + dir + node->GetDcfFileName() + "\r\n";
    });
    return text;
}

VProjectSaveResult SaveProjectFiles(const std::string& dir, const std::string& nodeListDirectory) {
    VProjectSaveResult result;
    gSetCurrentDir(dir);
    MakeDcfNamesUnique();
    // A new file object: the sections are written in order and the old file is only
    // replaced once the whole new one is on disk.
    VMemIniFile ini;
    ini.Load(ProjectIniOf(dir).string(), kMemIniWritable);
    ini.Clear();
    ini.GetSection("STATISTICS")->SetString("ZelVersion", kProjectFileVersion);
    // What the nodes would show of their writing goes into the one message of the save.
    int nodeFailures = 0;
    const VNodeServices before = NodeServices();
    NodeServices().mShowMessage = [&](const std::string& text) {
        ++nodeFailures;
        result.failures.push_back(text);
    };
    WriteNetworkSections(ini, nullptr);
    NodeServices().mShowMessage = before.mShowMessage;
    if (nodeFailures > 0)
        result.ok = false;
    gGlobalConfiguration->Store(ini);
    if (!ini.Flush())
        Fail(result, ini.GetPath().empty() ? std::string(kProjectIniName) : ini.GetPath());
    gSetCurrentDir(dir);
    if (!sys::WriteFileAtomically(fs::path(dir) / kNodeListName, NodeListText(nodeListDirectory)))
        Fail(result, kNodeListName);
    ShowFailures(result);
    return result;
}

bool LoadProjectFiles(const std::string& dir, const std::function<bool()>& mayOpen) {
    gSetCurrentDir(dir);
    VMemIniFile ini;
    if (!ini.Load(ProjectIniOf(dir).string(), kMemIniReadOnly)) {
        // A project file that is there but cannot be read is said so; a missing one is the
        // caller's to tell.
        if (ini.LoadStatus() != VMemIniLoad::kMissing)
            gMessageBoxOk(
                0, ("Error reading " + ini.GetPath() + ": " + MemIniLoadText(ini.LoadStatus()))
                       .c_str());
        return false;
    }
    gGlobalConfiguration->Load(ini);
    VNetworkReadReport read = ReadNetworkSections(ini, nullptr);
    if (mayOpen && !mayOpen()) {
        CreateEmptyRoot();
        return false;
    }
    // What a damaged project lost on the way is shown once, after the password let it open.
    AddNodeProblems(read.mProblems);
    if (!read.mProblems.empty())
        gMessageBoxOk(0, DamagedNetworkText(read.mProblems).c_str());
    return true;
}
