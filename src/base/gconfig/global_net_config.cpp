#include "base/gconfig/global_net_config.h"

#include "base/gconfig/comment_lines.h"
#include "base/gconfig/global_configuration.h"
#include "base/memini/memini.h"

namespace {

/// Reads an unsigned 32-bit key; the value held when missing or unparsable.
uint32_t ReadU32(VSection* s, const char* key, uint32_t held) {
    if (s == nullptr)
        return held;
    return static_cast<uint32_t>(s->GetInt(key, static_cast<int32_t>(held)));
}

/// Reads a node id key; the id held when missing or not a number. A number outside 16 bits
/// never wraps into a valid id.
VNodeId ReadNodeId(VSection* s, const char* key, VNodeId held) {
    if (s == nullptr || !s->HasKey(key))
        return held;
    VNodeId id;
    return id.Parse(s->GetValueText(key)) ? id : held;
}

} // namespace

VGlobalNetConfig::VGlobalNetConfig() {
    UpdateStatusText();
}

void VGlobalNetConfig::Store(VMemIniFile& ini) const {
    VSection* s = ini.GetSection(kSection);
    s->SetInt("Baudrate", mBaudrate, false);
    s->SetInt("NetNumber", mNetNumber, false);
    s->SetString("NetworkName", mNetworkName);
    s->SetInt("GlobalSync", mGlobalSync ? 1 : 0, true);
    s->SetInt("ComCycle", mComCycle, false);
    s->SetInt("SyncWndLen", mSyncWndLen, false);
    gconfig::WriteCommentLines(mComment, kCommentSection, ini);
    s = ini.GetSection(kSection);
    s->SetInt("ZelNodeId", mOwnNodeId.GetId(), true);
    s->SetInt("CANopenManager", mMasterNodeId.GetId(), true);
    s->SetInt("IsConfigManager", mIsConfigManager ? 1 : 0, true);
}

void VGlobalNetConfig::Load(VMemIniFile& ini) {
    VSection* s = ini.FindSection(kSection);
    mBaudrate = ReadU32(s, "Baudrate", mBaudrate);
    mNetNumber = ReadU32(s, "NetNumber", mNetNumber);
    mGlobalSync = ReadU32(s, "GlobalSync", mGlobalSync ? 1 : 0) != 0;
    mComCycle = ReadU32(s, "ComCycle", mComCycle);
    mSyncWndLen = ReadU32(s, "SyncWndLen", mSyncWndLen);
    mComment = gconfig::ReadCommentLines(kCommentSection, ini);
    s = ini.FindSection(kSection);
    mNetworkName = s ? s->GetValueText("NetworkName") : std::string();
    mOwnNodeId = ReadNodeId(s, "ZelNodeId", mOwnNodeId);
    mMasterNodeId = ReadNodeId(s, "CANopenManager", mMasterNodeId);
    mIsConfigManager = ReadU32(s, "IsConfigManager", mIsConfigManager ? 1 : 0) != 0;
    UpdateStatusText();
}

uint16_t VGlobalNetConfig::GetEffectiveMasterNodeId() const {
    return (mMasterNodeId.IsValid() && mIsConfigManager) ? mMasterNodeId.GetId() : 0;
}

void VGlobalNetConfig::UpdateStatusText() {
    if (mMasterNodeId.IsValid())
        mStatusField.SetText(std::string("M") + (mIsConfigManager ? "C" : "") + " " +
                             mMasterNodeId.GetText());
    else
        mStatusField.SetText(" ");
}

void VGlobalNetConfig::InsertStatusGadget() {
    mStatusField.Insert();
}

uint16_t gGetMasterNodeId() {
    return gGlobalConfiguration->GetNetConfig().GetEffectiveMasterNodeId();
}
