#include "frame/app/app_seams.h"

#include "editor/grmn/active.h"
#include "editor/grmn/info.h"
#include "editor/netdoc/netdoc.h"
#include "editor/network/network.h"

#include "base/edition/edition.h"
#include "platform/system/sys_dirs.h"

namespace appseam {
namespace {
std::filesystem::path gBaseDir;
std::filesystem::path gAppIni;
std::function<bool(const std::string&)> gProjectOpener;
std::string gProjectName;
} // namespace

void InitDirectories() {
    std::error_code ec;
    std::filesystem::path start = std::filesystem::weakly_canonical(sys::CurrentDirectory(), ec);
    std::filesystem::path program = std::filesystem::weakly_canonical(sys::ProgramDirectory(), ec);
    gBaseDir = (start == program) ? start.parent_path() : start;
    gAppIni = gBaseDir / (IsNodeEdition() ? "VMOXAPP.INI" : "ZELAPP.INI");
}

std::filesystem::path BaseDirectory() {
    if (gBaseDir.empty())
        InitDirectories();
    return gBaseDir;
}

std::filesystem::path AppIniPath() {
    if (gAppIni.empty())
        InitDirectories();
    return gAppIni;
}

bool IsProjectNamed() {
    return !gProjectName.empty();
}

std::string ProjectName() {
    return gProjectName.empty() ? std::string("UNNAMED\\") : gProjectName;
}

void SetProjectOpener(std::function<bool(const std::string& path)> opener) {
    gProjectOpener = std::move(opener);
    if (!gProjectOpener)
        gProjectName.clear();
}

bool OpenProjectByPath(const std::string& path) {
    if (!gProjectOpener || path.empty() || !gProjectOpener(path))
        return false;
    gProjectName = path;
    return true;
}

void LoadProjectNetwork() {}

bool SaveBeforeReplacingProject() {
    return true;
}

int FocusedBoxHelpContext() {
    // Help topics of the focused node box and group box.
    constexpr int kHelpNodeBox = 3513;
    constexpr int kHelpGroupBox = 3514;
    VDActiveObject* focused = gIS->mFocusedObject;
    if (!focused)
        return 0;
    if (focused->AsNodeBox())
        return kHelpNodeBox;
    return focused->AsGroup() ? kHelpGroupBox : 0;
}

bool UseProjectDirectory(const std::string&) {
    return false;
}

std::string Caption(const std::string& appName) {
    return appName;
}

void CloseProjectLock() {}

int BusyCount() {
    return GetBusyCount();
}

void CreateDefaultNetwork() {
    NewDefaultNetwork();
}

void WriteProjectMessageDatabase() {}

bool NetworkWindowCanClose() {
    return true;
}

} // namespace appseam
