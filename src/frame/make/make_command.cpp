#include "frame/make/make_command.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "uikit/launcher/launcher.h"
#include "platform/system/sys_dirs.h"

#include <cstdio>
#include <strings.h>

namespace {

/// Sets the current directory for the lifetime of the object.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::filesystem::path& dir)
        : mOld(sys::CurrentDirectory()) {
        sys::SetCurrentDirectory(dir);
    }
    ~CurrentDirectoryScope() { sys::SetCurrentDirectory(mOld); }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::filesystem::path mOld;
};

} // namespace

std::optional<std::filesystem::path>
FindMakeScript(const std::vector<std::filesystem::path>& directories) {
    for (const std::filesystem::path& dir : directories) {
        if (dir.empty())
            continue;
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / kMakeScriptName, ec))
            return dir / kMakeScriptName;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_regular_file(ec) &&
                strcasecmp(entry.path().filename().c_str(), kMakeScriptName) == 0)
                return entry.path();
    }
    return std::nullopt;
}

VMakeOutcome RunMakeScript(const std::vector<std::filesystem::path>& directories,
                           const std::string& projectPath) {
    const std::optional<std::filesystem::path> script = FindMakeScript(directories);
    if (!script) {
        char text[512];
        std::snprintf(text, sizeof text, VResStr(kResMakeScriptMissing).GetText(), kMakeScriptName);
        gMessageBoxOk(0, text);
        return VMakeOutcome::kNoScript;
    }
    std::error_code ec;
    const std::filesystem::path scriptPath = std::filesystem::absolute(*script, ec);
    CurrentDirectoryScope inScriptDirectory(scriptPath.parent_path());
    const std::string project = std::filesystem::absolute(projectPath, ec).string();
    return ExecProgramWithMessage({scriptPath.string(), project}, true) ? VMakeOutcome::kDone
                                                                        : VMakeOutcome::kFailed;
}
