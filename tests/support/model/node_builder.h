#pragma once
// Builds small nodes in code for the tests of the node's rules.

#include "model/channel/channel.h"
#include "model/node/netnode.h"

#include <string>

namespace zeltest {

/// Adds a VAR (sub < 0: an object without sub-index) to the node and returns it.
inline VChannel* AddVar(VNetNode& node, uint16_t index, int sub, const std::string& value,
                        uint32_t type = 7, int32_t access = kAccessRW,
                        const std::string& name = "v", uint8_t mappable = 0) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetAccessType(access);
    ch->SetValue(type, value);
    ch->SetName(name);
    ch->SetPdoMapping(mappable);
    node.InsertObject(ch);
    return ch;
}

/// Adds an object with sub-objects (RECORD) and returns it.
inline VChannel* AddRecord(VNetNode& node, uint16_t index, const std::string& name = "rec") {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, 0, false);
    ch->SetObjectType(kOTRecord);
    ch->SetName(name);
    ch->SetPdoMapping(0);
    node.AddObject(ch);
    return ch;
}

} // namespace zeltest
