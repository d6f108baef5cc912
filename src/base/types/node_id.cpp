#include "base/types/node_id.h"

#include "base/types/int_text.h"

#include <cstdio>

bool gShowNodeIdHex = false;

std::string VNodeId::Format(bool hex) const {
    if (mId == kNone)
        return std::string();
    char buf[16];
    std::snprintf(buf, sizeof buf, hex ? "0x%x" : "%d", static_cast<unsigned>(mId));
    return buf;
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
