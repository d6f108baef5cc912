#include "base/types/node_id.h"

#include "base/types/int_text.h"
#include "base/util/hex.h"

bool gShowNodeIdHex = false;

std::string VNodeId::Format(bool hex) const {
    if (mId == kNone)
        return std::string();
    return hex ? HexPrefixed(mId) : std::to_string(mId);
}

std::string VNodeId::GetText() const {
    return Format(gShowNodeIdHex);
}

bool VNodeId::Parse(std::string_view text) {
    VIntText n = ReadIntPrefix(text);
    if (!n.mFound) {
        mId = kNone;
        return false;
    }
    mId = n.InRange(0, 0xFFFF) ? static_cast<uint16_t>(n.mMagnitude) : 0xFFFF;
    return true;
}
