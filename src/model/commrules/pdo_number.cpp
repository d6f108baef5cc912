// PDO counts and device-profile names.

#include "model/commrules/pdo_number.h"

#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "include/canopen/object_index.h"

namespace {

constexpr uint32_t kUnreadableCounts = 0x01FF01FF;

struct ProfileName {
    int profile;
    const char* name;
};

constexpr ProfileName kProfiles[] = {
    {302, "Programmable Devices"},
    {401, "I/O Modules"},
    {402, "Drives and Motion Controllers"},
    {403, "Human Machine Interfaces"},
    {404, "Measuring Devices/Closed Loop Controllers"},
    {405, "IEC1131 Interface"},
    {406, "Encoders"},
    {407, "Public Transport"},
    {408, "Proportional Hydraulic Valve"},
    {409, "Vehicle Door Control"},
    {410, "Inclinometer"},
};

uint32_t CountsOf(const VNetNode& node, uint8_t sub) {
    VChannel* ch = node.FindObject(canopen::kIdxNumberOfPdos, sub, true);
    if (ch == nullptr)
        return 0;
    bool ok = false;
    int32_t v = ch->GetValue().GetParameterValueAsInt(ok);
    return ok ? static_cast<uint32_t>(v) : kUnreadableCounts;
}

} // namespace

void VPDONumber::ReadFromNode(const VNetNode& node) {
    if (node.FindObject(canopen::kIdxNumberOfPdos, 0, false) == nullptr) {
        mRxTotal = mRxSync = mRxAsync = static_cast<int32_t>(node.GetHeader()->mNrOfRxPdo);
        mTxTotal = mTxSync = mTxAsync = static_cast<int32_t>(node.GetHeader()->mNrOfTxPdo);
        return;
    }
    const uint32_t totals = CountsOf(node, 0);
    const uint32_t sync = CountsOf(node, 1);
    mRxTotal = mRxAsync = static_cast<int32_t>(totals >> 16);
    mTxTotal = mTxAsync = static_cast<int32_t>(totals & 0xFFFF);
    mRxSync = static_cast<int32_t>(sync >> 16);
    mTxSync = static_cast<int32_t>(sync & 0xFFFF);
}

std::string GetProfileName(int profile, bool withoutNumber) {
    for (const ProfileName& p : kProfiles)
        if (p.profile == profile)
            return withoutNumber ? std::string(p.name) : std::to_string(profile) + " " + p.name;
    return withoutNumber ? std::string() : std::to_string(profile);
}
