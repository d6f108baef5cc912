#include "frame/app/app_seams.h"

#include "base/projdir/project_dir.h"
#include "frame/app/project_commands.h"
#include "res/res_ids.h"

#include "diagram/grmn/active.h"
#include "diagram/grmn/info.h"
#include "diagram/netdoc/netdoc.h"
#include "diagram/network/network.h"

#include "base/edition/edition.h"
#include "platform/system/sys_dirs.h"

namespace appseam {
namespace {
std::function<bool(const std::string&)> gProjectOpener;
std::string gProjectName;
} // namespace

void InitDirectories() {
    gInitDirectories();
}

std::filesystem::path BaseDirectory() {
    gGetAppIniName(); // fixes the directories on first use
    return gGetBaseDirectory();
}

std::filesystem::path AppIniPath() {
    return gGetAppIniName();
}

bool IsProjectNamed() {
    return gProjectOpener ? !gProjectName.empty() : gIsProjectNamed();
}

std::string ProjectName() {
    if (!gProjectOpener)
        return gGetProjectName();
    return gProjectName.empty() ? std::string(kUnnamedProjectName) : gProjectName;
}

void SetProjectOpener(std::function<bool(const std::string& path)> opener) {
    gProjectOpener = std::move(opener);
    if (!gProjectOpener)
        gProjectName.clear();
}

bool OpenProjectByPath(const std::string& path) {
    if (path.empty())
        return false;
    if (!gProjectOpener)
        return gOpenProject(path);
    if (!gProjectOpener(path))
        return false;
    gProjectName = path;
    return true;
}

bool IsOpenProject(const std::string& path) {
    if (!gProjectOpener)
        return gIsCurrentProject(path);
    return !gProjectName.empty() && gProjectName == path;
}

void LoadProjectNetwork() {
    LoadCurrentProject();
}

bool SaveBeforeReplacingProject() {
    return SavingPrompt();
}

int FocusedBoxHelpContext() {
    VDActiveObject* focused = gIS->mFocusedObject;
    if (!focused)
        return 0;
    if (focused->AsNodeBox())
        return kHelpNodeBox;
    return focused->AsGroup() ? kHelpGroupBox : 0;
}

bool UseProjectDirectory(const std::string& path) {
    return !gProjectOpener && gUseProjectDirectory(path);
}

std::string Caption(const std::string& appName) {
    return gGetCaption(appName);
}

void CloseProjectLock() {
    gCloseProject();
}

int BusyCount() {
    return GetBusyCount();
}

void CreateDefaultNetwork() {
    NewDefaultNetwork();
}

void WriteProjectMessageDatabase() {
    WriteProjectDatabase();
}

bool NetworkWindowCanClose() {
    return CanCloseNetwork();
}

} // namespace appseam
