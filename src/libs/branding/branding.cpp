#include "libs/branding/branding.h"

#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"

namespace {

constexpr const char* kSection = "Branding";
constexpr const char* kDefaultNodeName = "Velmox";
constexpr const char* kDefaultProjectName = "Zel";
constexpr const char* kDefaultManufacturer = "Trelvandor";
constexpr int kDefaultManufacturerVersion = 100;

std::filesystem::path& Override() {
    static std::filesystem::path s;
    return s;
}

std::string Text(const char* key, const char* def) {
    std::string v = sys::ProfileGetString(kSection, key, def, UsrBrandingFile());
    return v.empty() ? def : v;
}

long Number(const char* key, long def) {
    return sys::ProfileGetInt(kSection, key, def, UsrBrandingFile());
}

} // namespace

std::filesystem::path UsrBrandingFile() {
    return Override().empty() ? sys::ProgramDirectory() / "branding.ini" : Override();
}

void UsrSetBrandingFileForTesting(const std::filesystem::path& file) {
    Override() = file;
}

bool UsrNotifyAppLinkVersion(int appVersion) {
    return appVersion >= kBrandingMinimumVersion && appVersion <= UsrGetDLLVersion();
}

int UsrGetDLLVersion() {
    return static_cast<int>(Number("Version", kBrandingDefaultVersion));
}

std::string UsrGetAppNameNode() {
    return Text("AppNameNode", kDefaultNodeName);
}

std::string UsrGetAppNamePro() {
    return Text("AppNamePro", kDefaultProjectName);
}

std::string UsrGetManufacturer() {
    return Text("Manufacturer", kDefaultManufacturer);
}

int UsrGetManufacturerDLLVersion() {
    return static_cast<int>(Number("ManufacturerVersion", kDefaultManufacturerVersion));
}

bool UsrStartupOnlyPic() {
    return Number("StartupOnlyPic", 0) != 0;
}
