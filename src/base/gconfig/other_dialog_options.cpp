#include "base/gconfig/other_dialog_options.h"

#include "base/types/node_id.h"
#include "platform/system/sys_profile.h"

namespace {

const char* Flag(bool on) {
    return on ? "1" : "0";
}

bool ReadFlag(const char* key, bool held, const std::filesystem::path& ini) {
    return sys::ProfileGetInt(VOtherDialogOptions::kSection, key, held ? 1 : 0, ini) != 0;
}

} // namespace

VOtherDialogOptions::VOtherDialogOptions() : mShowNodeIdHex(gShowNodeIdHex) {}

bool VOtherDialogOptions::Store(const std::filesystem::path& appIni) const {
    bool ok =
        sys::ProfileWriteString(kSection, "VLShowOnlyMappable", Flag(mVLShowOnlyMappable), appIni);
    ok = sys::ProfileWriteString(kSection, "ShowNodeIdHex", Flag(mShowNodeIdHex), appIni) && ok;
    ok = sys::ProfileWriteString(kSection, "ShowVarList", Flag(mShowVarList), appIni) && ok;
    ok = sys::ProfileWriteString(kSection, "AllowDS306", Flag(mAllowDS306), appIni) && ok;
    return ok;
}

void VOtherDialogOptions::Load(const std::filesystem::path& appIni) {
    mEnableCancelInVarList = ReadFlag("EnableCancelInVarList", false, appIni);
    mVLShowOnlyMappable = ReadFlag("VLShowOnlyMappable", mVLShowOnlyMappable, appIni);
    mShowNodeIdHex = ReadFlag("ShowNodeIdHex", mShowNodeIdHex, appIni);
    mShowVarList = ReadFlag("ShowVarList", mShowVarList, appIni);
    mAllowDS306 = ReadFlag("AllowDS306", mAllowDS306, appIni);
}
