#include "uikit/lang/rcloader.h"

#include "base/edition/edition.h"
#include "base/seams/msgbox.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_msgbox.h"
#include "toolkit/ui/ui_resources.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

const char* const kNoResourceArchiveText =
    "Fatal error while loading.\nCan't find a resource DLL.\nProgram will terminate.\nPlease try "
    "one of the following:\n  reboot your system OR\n  reinstall program OR\n  correct entry "
    "language in quorix.ini OR\n  contact program support";

namespace {

/// Country whose archive is the last fallback.
constexpr unsigned kFallbackCountry = 49;
/// Extension of resource archives and help books.
constexpr const char* kArchiveExtension = ".xrs";
constexpr const char* kHelpExtension = ".htb";

const char* kNoHelpFileText =
    "Can't open HelpFile.\nIf you need online help please try the following measurements:\n  "
    "reboot your system OR\n  reinstall program OR\n  contact program support";

struct LoaderState {
    volatile std::sig_atomic_t count = 0;
    bool loaded = false;
    bool failed = false;
    std::string helpBase;
    std::string resourceBase;
    VUseRcInit::AfterLoadFn afterLoad = nullptr;
    VUseRcInit::BeforeUnloadFn beforeUnload = nullptr;
    std::filesystem::path helpFile;
    std::filesystem::path dirOverride;
    HelpViewerFn viewer = nullptr;
};

LoaderState& State() {
    static LoaderState s;
    return s;
}

std::filesystem::path ProgramDir() {
    const LoaderState& s = State();
    return s.dirOverride.empty() ? sys::ProgramDirectory() : s.dirOverride;
}

unsigned SystemCountry() {
    int code = sys::CountryCode();
    return code > 0 ? static_cast<unsigned>(code) : kFallbackCountry;
}

void ShowFatalAndExit() {
    ui::ShowMessageBox(kNoResourceArchiveText, "Error", ui::kMbIconHand, nullptr, 0);
    // Nothing is open that needs saving; the toolkit may already run, so no
    // static clean-up is attempted.
    std::fflush(nullptr);
    std::_Exit(-1);
}

/// Opens the first archive of the chain; true when one opened.
bool LoadArchive() {
    LoaderState& s = State();
    for (const auto& candidate : ResourceArchiveCandidates(s.resourceBase)) {
        if (ui::OpenResourceArchive(candidate)) {
            s.loaded = true;
            s.failed = false;
            if (s.afterLoad) {
                std::string dir = candidate.parent_path().string() + "/";
                s.afterLoad("", dir.c_str());
            }
            return true;
        }
    }
    s.failed = true;
    return false;
}

void Unload() {
    LoaderState& s = State();
    if (s.loaded && s.beforeUnload)
        s.beforeUnload();
    ui::CloseResourceArchive();
    s.loaded = false;
    s.failed = false;
    s.helpBase.clear();
    s.resourceBase.clear();
    s.helpFile.clear();
}

} // namespace

const char* ZelResourceBaseName() {
    return "ZEL";
}

const char* ZelHelpBaseName() {
    return IsNodeEdition() ? "VMOX" : "ZEL";
}

VUseRcInit::VUseRcInit(const char* moduleTag)
    : VUseRcInit(moduleTag, ZelHelpBaseName, ZelResourceBaseName) {}

VUseRcInit::VUseRcInit(const char* moduleTag, NameFn helpBase, NameFn resourceBase,
                       AfterLoadFn afterLoad, BeforeUnloadFn beforeUnload) {
    LoaderState& s = State();
    int before = s.count;
    s.count = before + 1;
    if (before != 0)
        return;
    s.helpBase = helpBase ? helpBase() : "";
    s.resourceBase = resourceBase ? resourceBase() : "";
    s.afterLoad = afterLoad;
    s.beforeUnload = beforeUnload;
    if (!LoadArchive() && ui::ToolkitReady())
        ShowFatalAndExit();
}

VUseRcInit::~VUseRcInit() {
    LoaderState& s = State();
    if (s.count <= 0)
        return;
    s.count = s.count - 1;
    if (s.count == 0)
        Unload();
}

int RcRegistrationCount() {
    return State().count;
}

bool RcLoaded() {
    return State().loaded;
}

std::filesystem::path RcLoadedArchive() {
    return State().loaded ? ui::ResourceArchivePath() : std::filesystem::path();
}

void RcToolkitStarted() {
    LoaderState& s = State();
    if (s.failed)
        ShowFatalAndExit();
    if (s.loaded) {
        // The archive was opened before the toolkit ran: register its dialogs and menus now.
        std::filesystem::path path = ui::ResourceArchivePath();
        ui::OpenResourceArchive(path);
    }
}

void RcSignalRelease() {
    LoaderState& s = State();
    s.count = 0;
    s.loaded = false;
}

unsigned GetCountryCode() {
    long code = sys::ProfileGetInt("Language", "Country", SystemCountry(), ProductIniPath());
    return code > 0 ? static_cast<unsigned>(code) : SystemCountry();
}

bool SetCountryCode(unsigned code) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u", code);
    return sys::ProfileWriteString("Language", "Country", std::string(text), ProductIniPath());
}

std::filesystem::path ProductIniPath() {
    return ProgramDir() / "QUORIX.INI";
}

std::string NameWithCountryCode(const std::string& base, unsigned code) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02u", code);
    return base + digits;
}

std::vector<std::filesystem::path> ResourceArchiveCandidates(const std::string& base) {
    std::filesystem::path dir = ProgramDir();
    return {dir / (NameWithCountryCode(base, GetCountryCode()) + kArchiveExtension),
            dir / (NameWithCountryCode(base, SystemCountry()) + kArchiveExtension),
            dir / (base + "rc" + kArchiveExtension),
            dir / (NameWithCountryCode(base, kFallbackCountry) + kArchiveExtension)};
}

std::filesystem::path FindHelpFile() {
    LoaderState& s = State();
    if (!s.helpFile.empty())
        return s.helpFile;
    std::filesystem::path dir = ProgramDir();
    std::string base = s.helpBase.empty() ? std::string(ZelHelpBaseName()) : s.helpBase;
    const std::filesystem::path candidates[] = {
        dir / (NameWithCountryCode(base, GetCountryCode()) + kHelpExtension),
        dir / (NameWithCountryCode(base, SystemCountry()) + kHelpExtension),
        dir / (sys::ProgramPath().stem().string() + kHelpExtension)};
    for (const auto& c : candidates) {
        if (std::FILE* f = std::fopen(c.c_str(), "rb")) {
            std::fclose(f);
            s.helpFile = c;
            return c;
        }
    }
    gMessageBox(0, kNoHelpFileText, ui::kMbOk);
    return {};
}

int OpenHelpFile(void* window, unsigned command, unsigned long data) {
    std::filesystem::path book = FindHelpFile();
    if (book.empty() || !State().viewer)
        return 0;
    return State().viewer(book, command, data);
}

void SetHelpViewer(HelpViewerFn viewer) {
    State().viewer = viewer;
}

void RcSetProgramDirectoryForTesting(const std::filesystem::path& dir) {
    State().dirOverride = dir;
}

void RcResetForTesting() {
    Unload();
    LoaderState& s = State();
    s.count = 0;
    s.afterLoad = nullptr;
    s.beforeUnload = nullptr;
}
