// The network documents: default, empty and loaded networks, saving, and the
// clipboard files of one node.

#include "diagram/netdoc/netdoc.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/seams/msgbox.h"
#include "base/seams/network_window.h"
#include "base/seams/progress.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/netwin/zoom_calc.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"

namespace {

/// The section of the one node on the clipboard: group 0, member 1.
constexpr int32_t kClipboardGroup = 0;

/// Zoom 100 and the origin in view, as every builder leaves the window.
void ResetView(bool setupScroller) {
    V_ASSERT_FATAL(netwindow::ShowsNetwork());
    netwindow::SetZoomFactor(kStandardZoom);
    if (setupScroller)
        netwindow::SetupScroller();
    netwindow::ScrollTo(0, 0);
}

/// The root just made, with its chain closed.
VDisplayableObject* Root() {
    V_ASSERT_FATAL(gIS->mRoot);
    gIS->mRoot->GetLastDeep();
    return gIS->mRoot;
}

} // namespace

void NewDefaultNetwork() {
    CreateDefaultNetwork();
    Root()->Activate();
    ResetView(false);
}

void NewEmptyNetwork() {
    CreateEmptyRoot();
    gIS->SetNeedsRedraw();
    Root();
    ResetView(false);
}

std::string DamagedNetworkText(const std::vector<std::string>& problems) {
    std::string text = VResStr(kResDamagedNetwork).GetText();
    for (size_t i = 0; i < problems.size() && i < kShownNetworkProblems; ++i)
        text += "\n" + problems[i];
    if (problems.size() > kShownNetworkProblems)
        text += "\n... and " + std::to_string(problems.size() - kShownNetworkProblems) + " more";
    return text;
}

VNetworkLoadResult LoadNetwork(VMemIniFile& project) {
    VNetworkReadReport read = ReadNetworkSections(project, nullptr, true);
    Root()->Activate();
    ResetView(true);
    if (!read.mProblems.empty())
        gMessageBoxOk(0, DamagedNetworkText(read.mProblems).c_str());
    return {read.mGroups, read.mNodes, std::move(read.mProblems)};
}

int32_t SaveNetwork(VMemIniFile& project) {
    WriteNetworkSections(project, nullptr);
    return project.GetSection("STATISTICS")->GetInt("Groups", 0);
}

std::filesystem::path ClipboardIniPath() {
    return sys::TempDirectory() / "INI.TMP";
}

std::filesystem::path ClipboardDcfPath() {
    return sys::TempDirectory() / "DCF.TMP";
}

bool CopyNodeToClipboardFiles(VDAOGBFunctionBlock& box) {
    if (!box.GetNetNode())
        return false;
    const std::string dcf = ClipboardDcfPath().string();
    std::error_code ec;
    std::filesystem::remove(ClipboardIniPath(), ec);
    VMemIniFile ini;
    ini.SetPath(ClipboardIniPath().string());
    VDOStoreParam param{&ini, 0, kClipboardGroup, &dcf};
    box.WriteNodeSection(param);
    return ini.Flush() && std::filesystem::exists(dcf);
}

bool ClipboardFilesHoldNode() {
    VMemIniFile ini;
    if (!ini.Load(ClipboardIniPath().string(), 0))
        return false;
    return ini.FindSection(VDAOGBFunctionBlock::SectionName(kClipboardGroup, 1)) != nullptr;
}

bool PasteNodeFromClipboardFiles(VDAOGBFunctionBlock& box) {
    VMemIniFile ini;
    if (!ini.Load(ClipboardIniPath().string(), 0) ||
        !ini.FindSection(VDAOGBFunctionBlock::SectionName(kClipboardGroup, 1)))
        return false;
    const std::string dcf = ClipboardDcfPath().string();
    VDOStoreParam param{&ini, 0, kClipboardGroup, &dcf};
    box.ReadSection(param);
    return true;
}
