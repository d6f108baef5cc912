#include "model/node/node_env.h"

#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/edition/edition.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "libs/branding/branding.h"

#include <filesystem>
#include <system_error>

// Programs choose their edition by defining IsNodeEdition; a program that does not (a
// benchmark, a simulator) links without it and counts as the project edition.
extern bool IsNodeEdition() __attribute__((weak));

namespace {

/// The branding's name of the running edition.
std::string EditionName() {
    const bool node = IsNodeEdition != nullptr && IsNodeEdition();
    return node ? UsrGetAppNameNode() : UsrGetAppNamePro();
}

VNetNodeEnvironment MakeDefaults() {
    VNetNodeEnvironment env;
    env.mApplicationName = EditionName;
    env.mShowMessage = [](const std::string& text) { gMessageBoxOk(0, text.c_str()); };
    env.mStatusText = [](const std::string& text) { ShowStatusText(text); };
    env.mAllowCompact = [] { return gGlobalConfiguration->GetDisplayOptions().mAllowDS306; };
    env.mNetBaudrate = [] { return gGlobalConfiguration->GetNetConfig().GetBaudrate(); };
    env.mNetworkName = [] { return gGlobalConfiguration->GetNetConfig().GetNetworkName(); };
    env.mNetNumber = [] { return gGlobalConfiguration->GetNetConfig().GetNetNumber(); };
    env.mProjectDirectory = [] { return gDirectory(VDirKind::kProject); };
    env.mEdsDirectory = [] { return gDirectory(VDirKind::kEds); };
    env.mCopyFile = [](const std::string& from, const std::string& to, std::string& error) {
        std::error_code ec;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        return true;
    };
    return env;
}

} // namespace

VNetNodeEnvironment gNetNodeEnv = MakeDefaults();

void ResetNetNodeEnvironment() {
    gNetNodeEnv = MakeDefaults();
}
