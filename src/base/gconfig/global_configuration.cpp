#include "base/gconfig/global_configuration.h"

#include "base/memini/memini.h"
#include "base/seams/configuration_services.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"

namespace {

VGlobalConfiguration gTheConfiguration;

constexpr const char* kCanInterfaceSection = "CanInterface";
constexpr const char* kCanInterfaceKey = "File";

} // namespace

VGlobalConfiguration* const gGlobalConfiguration = &gTheConfiguration;

VGlobalConfiguration::VGlobalConfiguration() = default;

std::filesystem::path VGlobalConfiguration::GetApplicationIni() const {
    if (ConfigurationServices().mApplicationIni)
        return ConfigurationServices().mApplicationIni();
    return sys::WindowsDirectory() / kDefaultApplicationIni;
}

void VGlobalConfiguration::RefreshNodeBoxes() const {
    if (ConfigurationServices().mRefreshNodeBoxes)
        ConfigurationServices().mRefreshNodeBoxes();
}

bool VGlobalConfiguration::Store(VMemIniFile& ini) {
    mNetConfig.Store(ini);
    mFilter.Store(ini);
    bool ok = mDisplay.Store(GetApplicationIni());
    mConcise.Write(ini);
    ini.GetSection(VSigdexOptions::kSection)
        ->SetString(VSigdexOptions::kKey, mSigdex.mFixLink ? "1" : "0");
    ok = mPassword.Store(ini) && ok;
    return ok;
}

void VGlobalConfiguration::Load(VMemIniFile& ini) {
    mNetConfig.Load(ini);
    mFilter.Load(ini);
    mDisplay.Load(GetApplicationIni());
    RefreshNodeBoxes();
    mConcise.Read(ini);
    VSection* s = ini.FindSection(VSigdexOptions::kSection);
    mSigdex.mFixLink = s ? s->GetInt(VSigdexOptions::kKey, 1) != 0 : true;
    mPassword.Load(ini);
}

void VGlobalConfiguration::Apply() {
    mFilter.UpdateStatusTexts();
    mNetConfig.UpdateStatusText();
}

void VGlobalConfiguration::InsertStatusFields() {
    mFilter.InsertStatusFields();
    mNetConfig.InsertStatusGadget();
}

std::string gGetCanInterfaceFile() {
    return sys::ProfileGetString(kCanInterfaceSection, kCanInterfaceKey, "",
                                 gGlobalConfiguration->GetApplicationIni());
}

size_t gGetCanInterfaceFile(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    std::string path = gGetCanInterfaceFile();
    size_t n = path.size() < size - 1 ? path.size() : size - 1;
    path.copy(buffer, n);
    buffer[n] = '\0';
    return n;
}

bool gSetCanInterfaceFile(const std::string& path) {
    return sys::ProfileWriteString(kCanInterfaceSection, kCanInterfaceKey, path,
                                   gGlobalConfiguration->GetApplicationIni());
}

void gWriteProjectDatabase(const std::function<void(const std::string& file)>& exporter,
                           const std::filesystem::path& projectDir,
                           const std::filesystem::path& programDir) {
    if (!exporter)
        return;
    const std::filesystem::path saved = sys::CurrentDirectory();
    for (const auto& dir : {projectDir, programDir}) {
        if (dir.empty() || !sys::SetCurrentDirectory(dir))
            continue;
        exporter((dir / VGlobalConfiguration::kProjectDatabaseFile).string());
    }
    sys::SetCurrentDirectory(saved);
}
