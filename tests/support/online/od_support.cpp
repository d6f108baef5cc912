#include "od_support.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/objtexts/value_texts.h"

namespace zelsim {

namespace {

VSimAccess AccessOf(const VChannel& c) {
    switch (c.GetAccessType()) {
    case kAccessRO:
        return VSimAccess::ReadOnly;
    case kAccessConst:
        return VSimAccess::Const;
    case kAccessWO:
        return VSimAccess::WriteOnly;
    default:
        return VSimAccess::ReadWrite;
    }
}

template <class F> void ForEachLeaf(const VNetNode& node, F f) {
    ForEachEntry(node.GetObjects(), [&](VChannel* c) {
        if (c->GetElements() && c->GetElements()->GetCount() > 0)
            return;
        f(*c);
    });
}

} // namespace

void FillDictionaryFromNode(VSimObjectDictionary& od, const VNetNode& node) {
    ForEachLeaf(node, [&](const VChannel& c) {
        const uint32_t type = c.GetDataType();
        std::vector<uint8_t> bytes;
        if (!EncodeValueText(type, c.GetValue().GetParameterValue(), bytes)) {
            EncodeValueText(type, "0", bytes);
            if (type == 8 || type == 17)
                bytes.assign(type == 8 ? 4 : 8, 0);
        }
        const bool variable = type == 9 || type == 10 || type == 11 || type == 15 || bytes.empty();
        od.Add(c.GetIndex(), c.GetSubIndex(), AccessOf(c), bytes, variable ? 255 : 0);
    });
}

size_t CountDictionaryEntries(const VNetNode& node) {
    size_t n = 0;
    ForEachLeaf(node, [&](const VChannel&) { ++n; });
    return n;
}

} // namespace zelsim
