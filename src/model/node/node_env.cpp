#include "model/node/node_env.h"

#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"

#include <filesystem>
#include <system_error>

namespace {

VNetNodeEnvironment MakeDefaults() {
    VNetNodeEnvironment env;
    env.mApplicationName = [] { return std::string("zel"); };
    env.mShowMessage = [](const std::string& text) { gMessageBoxOk(0, text.c_str()); };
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
