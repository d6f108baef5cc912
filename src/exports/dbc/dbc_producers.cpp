#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "exports/dbc/dbc_export.h"
#include "libs/msgdb/msgdb.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/channel/channel_owner.h"
#include "model/channel/channel_value.h"
#include "model/channel/chlist.h"
#include "model/node/node_env.h"
#include "res/res_ids.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <set>

namespace {

constexpr int kMaxSignals = 64;
constexpr int kMaxBits = 64;

/// "<name> (0x<index>[,<sub>])" of a mapped object.
std::string ObjectComment(const VChannel& object) {
    char address[32];
    if (object.HasSubIndex())
        std::snprintf(address, sizeof address, " (0x%04X,%u)", object.GetIndex(),
                      static_cast<unsigned>(object.GetSubIndex()));
    else
        std::snprintf(address, sizeof address, " (0x%04X)", object.GetIndex());
    return object.GetName() + address;
}

/// The comment of a mapping entry whose object the node does not have.
std::string DummyComment(uint32_t entry) {
    char text[64];
    std::snprintf(text, sizeof text, "Dummy mapping 0x%08X (%u bits)", entry,
                  static_cast<unsigned>(entry & 0xFF));
    return text;
}

std::string Format(const char* format, int a, unsigned b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

/// The node at the other end of every link at `object` (for a transmit PDO) or the node
/// itself (for a receive PDO).
void AddReceivers(VSDXSig& signal, VChannel* object, const VChannelOwner& node, bool transmit,
                  const VSigdexNetwork& network) {
    if (!transmit) {
        signal.mReceivers.push_back(&node);
        return;
    }
    if (!network.mLinks)
        return;
    VCnxnIterator it(network.mLinks);
    while (VCnxn* link = it.Next()) {
        if (!link->IsComplete() || link->GetSrc() != object)
            continue;
        const VChannelOwner* other = link->GetDst()->GetOwner();
        if (other && other != &node)
            signal.mReceivers.push_back(other);
    }
}

/// The producer of a receive PDO: the node at the sending end of a link into one of the
/// objects it maps.
const VChannelOwner* ProducerOf(const std::vector<VChannel*>& mapped, const VChannelOwner& node,
                                const VSigdexNetwork& network) {
    if (!network.mLinks)
        return nullptr;
    for (VChannel* object : mapped) {
        VCnxnIterator it(network.mLinks);
        while (VCnxn* link = it.Next())
            if (link->IsComplete() && link->GetDst() == object &&
                link->GetSrc()->GetOwner() != &node)
                return link->GetSrc()->GetOwner();
    }
    return nullptr;
}

} // namespace

VChannel* FindNodeObject(const VChannelOwner& node, uint16_t index) {
    const VChannelList* list = node.GetObjectList();
    for (int i = 0; list && i < list->GetSlotCount(); ++i)
        if (VChannel* ch = list->GetSlot(i); ch && ch->GetIndex() == index)
            return ch;
    return nullptr;
}

VChannel* FindNodeEntry(const VChannelOwner& node, uint16_t index, uint8_t sub) {
    VChannel* top = FindNodeObject(node, index);
    if (!top)
        return nullptr;
    if (VChannel* element = top->FindElementBySubIndex(sub))
        return element;
    const VChannelList* elements = top->GetElements();
    if (sub == 0 && (!elements || elements->GetCount() == 0))
        return top;
    return nullptr;
}

std::optional<uint32_t> ReadSubNumber(VChannel* object, uint8_t sub) {
    VChannel* entry = object ? object->FindElementBySubIndex(sub) : nullptr;
    if (!entry)
        return std::nullopt;
    const std::string& text = entry->GetValue().GetParameterValue();
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0' || *begin == '-')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(begin, &end, 0);
    if (end == begin || errno != 0 || v > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<uint32_t>(v);
}

void ExportPdoMessages(VExportContainer& container, VChannelOwner& node, uint16_t base,
                       const VSigdexNetwork& network) {
    const bool transmit = base == 0x1800;
    const int nodeId = node.GetNodeId().GetId();
    NodePumpMessages();
    for (unsigned k = 0; k <= 254; ++k) {
        VChannel* comm = FindNodeObject(node, static_cast<uint16_t>(base + k));
        std::optional<uint32_t> cobValue = ReadSubNumber(comm, 1);
        if (!cobValue || *cobValue == 0)
            continue;
        const VPDOCobId cobId = VPDOCobId::FromValue(*cobValue);
        if (!cobId.IsValid() || !container.IsIdFree(cobId))
            continue;
        VSDXMsg message;
        message.mName = Format(transmit ? "N%d_T%u" : "N%d_R%u", nodeId, k);
        message.mId = cobId.GetId();
        if (cobId.IsExtended())
            message.mId |= kSigdexExtendedIdFlag;

        VChannel* mapping = FindNodeObject(node, static_cast<uint16_t>(base + 0x200 + k));
        const uint32_t count = ReadSubNumber(mapping, 0).value_or(0);
        std::vector<VSDXSig> signals;
        std::vector<VChannel*> mappedObjects;
        std::set<std::string> names;
        int bits = 0;
        bool leaveOut = false;
        for (uint32_t n = 1; n <= count && n <= 255 && signals.size() < kMaxSignals; ++n) {
            const uint32_t entry = ReadSubNumber(mapping, static_cast<uint8_t>(n)).value_or(0);
            const uint16_t index = static_cast<uint16_t>(entry >> 16);
            if (index == 0)
                break;
            VSDXSig signal;
            signal.mMotorola = 0;
            signal.mStartBit = bits;
            if (VChannel* object = FindNodeEntry(node, index, static_cast<uint8_t>(entry >> 8))) {
                const uint32_t type = object->GetDataType();
                const uint32_t length = type == 0 ? 0 : GetBitLength(type);
                if (length == 0) {
                    std::string text =
                        VResStr(kResSigdexNoBitLength1).GetText() + object->GetName() +
                        VResStr(kResSigdexNoBitLength2).GetText() + std::to_string(message.mId) +
                        VResStr(kResSigdexNoBitLength3).GetText();
                    gMessageBoxOk(0, text.c_str());
                    leaveOut = true;
                    break;
                }
                signal.mName = object->GetName();
                signal.mComment = ObjectComment(*object);
                signal.mBitLength = static_cast<int>(length);
                signal.mSigned = IsSignedIntegerType(type) ? 1 : 0;
                AddReceivers(signal, object, node, transmit, network);
                mappedObjects.push_back(object);
            } else {
                const int length = static_cast<int>(entry & 0xFF);
                if (length == 0)
                    break;
                signal.mName = "SIG" + std::to_string(index);
                signal.mComment = DummyComment(entry);
                signal.mBitLength = length;
                signal.mSigned = 0;
            }
            if (bits + signal.mBitLength > kMaxBits)
                break;
            bits += signal.mBitLength;
            // Two objects whose names read the same after cleaning keep both signals.
            std::string name = MakeSigdexNameOrNumber(signal.mName, n);
            const std::string stem = name;
            for (int suffix = 2; names.count(name); ++suffix) {
                const std::string tail = "_" + std::to_string(suffix);
                name = stem.substr(0, kSigdexMaxName - tail.size()) + tail;
            }
            names.insert(name);
            signal.mName = name;
            signals.push_back(std::move(signal));
        }
        if (leaveOut)
            continue;
        const VChannelOwner* sender = transmit ? &node : ProducerOf(mappedObjects, node, network);
        message.mSenderNode = sender;
        message.mSender = sender ? sender->GetName() : std::string();
        message.mDlc = static_cast<uint8_t>(std::min(8, (bits + 7) / 8));
        message.mSignalCount = static_cast<uint8_t>(signals.size());
        container.AddMessage(message, signals);
    }
}

void ExportSdoMessages(VExportContainer& container, VChannelOwner& node) {
    const int nodeId = node.GetNodeId().GetId();
    for (unsigned index = 0x1201; index <= 0x127F; ++index) {
        VChannel* object = FindNodeObject(node, static_cast<uint16_t>(index));
        std::optional<uint32_t> client = ReadSubNumber(object, 1);
        std::optional<uint32_t> server = ReadSubNumber(object, 2);
        if (!client || !server || *client == 0 || *server == 0)
            continue;
        const VPDOCobId c = VPDOCobId::FromValue(*client);
        const VPDOCobId s = VPDOCobId::FromValue(*server);
        if (!c.IsValid() || !s.IsValid() || !container.IsIdFree(c) || !container.IsIdFree(s))
            continue;
        VSDXMsg message;
        message.mDlc = 8;
        message.mName = Format("CSDO_%03d_%u", nodeId, index - 0x11FF);
        message.mId = *client;
        container.AddMessage(message, {});
        message.mName = Format("SSDO_%03d_%u", nodeId, index - 0x11FF);
        message.mId = *server;
        container.AddMessage(message, {});
    }
}

void ExportNetwork(VExportContainer& container, const VSigdexNetwork& network) {
    for (VChannelOwner* node : network.mNodes) {
        ExportPdoMessages(container, *node, 0x1800, network);
        ExportSdoMessages(container, *node);
    }
    for (VChannelOwner* node : network.mNodes)
        ExportPdoMessages(container, *node, 0x1400, network);
}
