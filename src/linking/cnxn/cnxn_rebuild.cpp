// Deriving the links again from the nodes' PDO objects.

#include "base/edition/edition.h"
#include "model/channel/channel_report.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"
#include "include/canopen/access_type.h"
#include "include/canopen/data_type.h"
#include "res/res_ids.h"

#include <vector>

namespace {

/// Mapping values below this one name the data-type area (dummy entries): no object is made
/// for them.
constexpr uint32_t kFirstObjectMapping = MappingValue(canopen::kIdxDeviceType, 0, 0);

/// One valid PDO COB-ID of a node.
struct PdoCob {
    uint16_t comm;
    VPDOCobId cobId;
};

/// The PDOs of one direction whose sub 1 reads as a valid COB-ID, in index order.
std::vector<PdoCob> CollectPdos(const VChannelOwner& node, bool transmit) {
    std::vector<PdoCob> out;
    const std::vector<VChannel*> objects = CollectPdoCommObjects(&node, transmit);
    for (int n = 0; n < canopen::kPdoCountMax; ++n) {
        const uint16_t comm = PdoCommIndex(transmit, n);
        const VChannel* object = objects[static_cast<size_t>(n)];
        if (!object)
            continue;
        // Sub 1 counts only within the count that a read-only sub 0 announces.
        const VChannel* sub0 = object->FindElementBySubIndex(0);
        if (sub0 && !sub0->IsWritable()) {
            VIntText c = ReadIntPrefix(sub0->GetValue().GetParameterValue());
            if (c.mFound && c.Fits32() && c.Signed() < 1)
                continue;
        }
        VPDOCobId cob;
        if (ReadCobIdEntry(object->FindElementBySubIndex(kPdoCobIdSub), cob) && cob.IsValid())
            out.push_back({comm, cob});
    }
    return out;
}

bool ReadMappingCount(const VChannelOwner& node, uint16_t mapIndex, uint32_t& count) {
    const VChannel* sub0 = FindNodeEntry(&node, mapIndex, 0);
    if (!sub0)
        return false;
    VIntText n = ReadIntPrefix(sub0->GetValue().GetParameterValue());
    if (!n.mFound || !n.Fits32() || n.Signed() == 0)
        return false;
    count = static_cast<uint32_t>(n.Signed());
    return true;
}

void ReportInconsistent(VReport& report, const VChannelOwner& node, uint16_t mapIndex) {
    ReportNode(report, &node);
    report.Add(1, ": PDO " + HexUpper(mapIndex) + "H inconsistent\n");
}

/// Makes the object a mapping value names, after asking unless it lies in a network-variable
/// segment. Null when it is not made (the text is then reported).
VChannel* MakeMappedObject(VChannelOwner& node, uint16_t mapIndex, uint32_t mapping,
                           bool senderSide, VReport& report) {
    const uint16_t index = MappingIndex(mapping);
    const uint8_t sub = MappingSubIndex(mapping);
    std::string text = std::string(VResStr(kResReportNode).GetText()) + node.GetNodeId().GetText() +
                       " : PDO " + HexUpper(mapIndex) + "H inconsistent." +
                       VResStr(kResMapsObject).GetText() + HexUpper(index) + "," + HexUpper(sub) +
                       VResStr(kResNodeLacksObject).GetText();
    VLinkNodeObjects* objects = GetLinkNodeObjects();
    bool make = false;
    if (objects) {
        make = objects->IsNetVarEntry(node, mapIndex, mapping) ||
               LinkAsk(0, text + VResStr(kResCreateObject).GetText());
    }
    if (!make) {
        report.Add(1, text);
        report.NewLine();
        return nullptr;
    }
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, sub, sub != 0);
    ch->SetName("C" + HexUpper(index) + "_" + HexUpper(sub));
    ch->GetValue().SetDataType(objects->GetMappedDataType(node, mapIndex, mapping));
    ch->SetObjectType(canopen::Code(canopen::ObjectCode::Var));
    ch->SetPdoMapping(1);
    ch->SetAccessType(
        canopen::Code(senderSide ? canopen::AccessType::ReadOnly : canopen::AccessType::WriteOnly));
    objects->InsertObject(node, ch);
    return FindNodeEntry(&node, index, sub);
}

} // namespace

void VCnxnMgr::RebuildFromNodes() {
    RebuildFromNodes(gReport);
}

void VCnxnMgr::RebuildFromNodes(VReport& report) {
    if (IsNodeEdition())
        return;
    RemoveAll();
    report.Clear();
    std::vector<VChannelOwner*> nodes;
    LinkForEachNode([&nodes](VChannelOwner& n) { nodes.push_back(&n); });

    auto linkPair = [this, &report](VChannelOwner& a, uint16_t commA, VChannelOwner& b,
                                    uint16_t commB, const VPDOCobId& cob) {
        const VChannel* objA = FindNodeObject(&a, commA);
        const VChannel* objB = FindNodeObject(&b, commB);
        const bool mark = (objA && objA->HasPdoMark()) || (objB && objB->HasPdoMark());
        const uint16_t mapA = MapIndexOfComm(commA);
        const uint16_t mapB = MapIndexOfComm(commB);
        uint32_t countA = 0, countB = 0;
        if (!ReadMappingCount(a, mapA, countA) || !ReadMappingCount(b, mapB, countB))
            return;
        const uint32_t count = std::min(countA, countB);
        for (uint32_t i = 1; i <= count && i <= 0xFF; ++i) {
            const uint8_t sub = static_cast<uint8_t>(i);
            const VChannel* eA = FindNodeEntry(&a, mapA, sub);
            if (!eA)
                return ReportInconsistent(report, a, mapA);
            const VChannel* eB = FindNodeEntry(&b, mapB, sub);
            if (!eB)
                return ReportInconsistent(report, b, mapB);
            VIntText vA = ReadIntPrefix(eA->GetValue().GetParameterValue());
            VIntText vB = ReadIntPrefix(eB->GetValue().GetParameterValue());
            const uint32_t mA = vA.mFound && vA.Fits32() ? static_cast<uint32_t>(vA.Signed()) : 0;
            const uint32_t mB = vB.mFound && vB.Fits32() ? static_cast<uint32_t>(vB.Signed()) : 0;
            if (MappingIndex(mA) == 0)
                return ReportInconsistent(report, a, mapA);
            if (MappingIndex(mB) == 0)
                return ReportInconsistent(report, b, mapB);
            VChannel* sender = FindNodeEntry(&a, MappingIndex(mA), MappingSubIndex(mA));
            VChannel* receiver = FindNodeEntry(&b, MappingIndex(mB), MappingSubIndex(mB));
            bool stop = false;
            if (!sender && mA >= kFirstObjectMapping) {
                sender = MakeMappedObject(a, mapA, mA, true, report);
                stop = sender == nullptr;
            }
            if (!stop && !receiver && mB >= kFirstObjectMapping) {
                receiver = MakeMappedObject(b, mapB, mB, false, report);
                stop = receiver == nullptr;
            }
            if (sender && receiver) {
                if (GetBitLength(sender->GetDataType()) != GetBitLength(receiver->GetDataType())) {
                    report.Add(1, VResStr(kResLengthsDiffer));
                    ReportChannel(report, *sender, true);
                    report.Add(0, " ");
                    ReportChannel(report, *receiver, true);
                    report.NewLine();
                }
                auto* link =
                    new VCnxn(sender, receiver, cob.GetTransmissionType(), cob.GetPriorityGroup());
                if (mark) {
                    link->SetSenderPdo(commA);
                    link->SetReceiverPdo(commB);
                }
                Add(link);
            }
            if (stop)
                return;
        }
    };

    // The receive PDOs of every node, read once (objects made on the way are mapped objects,
    // never PDO communication objects).
    std::vector<std::vector<PdoCob>> receivers;
    for (VChannelOwner* b : nodes)
        receivers.push_back(CollectPdos(*b, false));
    for (VChannelOwner* a : nodes) {
        const std::vector<PdoCob> txs = CollectPdos(*a, true);
        if (txs.empty())
            continue;
        for (size_t bi = 0; bi < nodes.size(); ++bi) {
            VChannelOwner* b = nodes[bi];
            if (a == b)
                continue;
            const std::vector<PdoCob>& rxs = receivers[bi];
            for (const PdoCob& tx : txs) {
                for (const PdoCob& rx : rxs) {
                    if (tx.cobId.GetId() != rx.cobId.GetId())
                        continue;
                    VPDOCobId cob = tx.cobId;
                    VPDOTransmissionType type;
                    if (const VChannel* tt = FindNodeEntry(a, tx.comm, kPdoTransTypeSub)) {
                        VIntText t = ReadIntPrefix(tt->GetValue().GetParameterValue());
                        if (t.mFound && t.Fits32())
                            type = VPDOTransmissionType(static_cast<uint32_t>(t.Signed()) & 0xFF);
                    }
                    if (const VChannel* timer = FindNodeEntry(a, tx.comm, kPdoEventTimerSub)) {
                        VIntText e = ReadIntPrefix(timer->GetValue().GetParameterValue());
                        if (e.mFound && e.Fits32())
                            type.SetEventTimer(static_cast<uint32_t>(e.Signed()));
                    }
                    cob.SetTransmissionType(type);
                    linkPair(*a, tx.comm, *b, rx.comm, cob);
                }
            }
        }
    }
    if (report.GetCount() > 0) {
        report.Add(0, VResStr(kResInconsistentMapping));
        LinkShowReport(report);
    }
    LinkRedrawNetwork();
}
