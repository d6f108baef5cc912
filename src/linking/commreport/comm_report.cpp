#include "linking/commreport/comm_report.h"
#include "model/channel/channel_report.h"

#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"
#include "include/canopen/canopen_defs.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

/// The report names dummy entries of the data types BOOLEAN..UNSIGNED16; an entry of
/// index 7 is written as a bare address.
constexpr uint16_t kLastReportedDummyIndex = canopen::Code(canopen::DataType::Unsigned16);
constexpr int kMaxListedUnconnected = 10;

/// One mapping entry: the object's description, a dummy line, or the bare address.
void AddMappingEntry(const VChannelOwner& node, uint32_t mapping, VReport& report) {
    const uint16_t index = MappingIndex(mapping);
    const uint8_t sub = MappingSubIndex(mapping);
    const uint32_t bits = MappingBits(mapping);
    if (const VChannel* ch = FindNodeEntry(&node, index, sub))
        ReportChannel(report, *ch, false);
    else if (IsDummyIndex(index) && index <= kLastReportedDummyIndex && sub == 0)
        report.Add(0, "Dummy" + std::to_string(index) + ": " + std::to_string(bits) + " Bit");
    else
        report.AddIndexSubIndex(VIndexSubIndex(index, sub, true));
}

/// A node's default guarding or emergency identifier with the text of its COB-ID object.
struct DefaultCobId {
    uint32_t id = 0;
    std::string text;     ///< the object's configured value (empty without the object)
    bool differs = false; ///< the text is not the plain number of the identifier
};

/// The default identifier of the node's object at `index` (base + node id); none for a node
/// without a valid node id.
std::optional<DefaultCobId> ReadDefaultCobId(const VChannelOwner& node, uint16_t index,
                                             uint32_t base) {
    if (!node.GetNodeId().IsValid())
        return std::nullopt;
    DefaultCobId cob;
    cob.id = base + node.GetNodeId().GetId();
    if (const VChannel* object = FindNodeEntry(&node, index, 0)) {
        cob.text = object->GetValue().GetParameterValue();
        VIntText n = ReadIntPrefix(cob.text);
        size_t end = n.mEnd;
        while (end < cob.text.size() && IsCSpace(cob.text[end]))
            ++end;
        cob.differs = !n.mFound || end != cob.text.size() || !n.Fits32() ||
                      static_cast<uint32_t>(n.Signed()) != cob.id;
    }
    return cob;
}

void AddDefaultCobId(const VChannelOwner& node, const char* label, uint16_t index, uint32_t base,
                     VReport& report) {
    const std::optional<DefaultCobId> cob = ReadDefaultCobId(node, index, base);
    if (!cob)
        return;
    report.Add(0, label);
    if (cob->differs)
        report.Add(0, "\"" + cob->text + "\"->");
    report.Add(0, HexLower(cob->id) + "H (" + std::to_string(cob->id) + ")\n");
}

} // namespace

std::string FormatCobIdLine(const VPDOCobId& cobId, const char* prefix) {
    const uint32_t id = cobId.GetId();
    return std::string(prefix ? prefix : "") + HexLower(cobId.GetValue()) + "H (" +
           std::to_string(id) + " / " + HexLower(id) + "H" + (cobId.IsExtended() ? " Xtd " : " ") +
           ") TransType " + std::to_string(cobId.GetTransmissionType().GetType());
}

void WritePdoReport(VMapStruct& map, const VPDOCommPar& par, const VPDOMapping& mapping, int number,
                    bool transmit, VReport& report) {
    VReportIndent block(report);
    report.Add(0, "PDO" + std::to_string(number) + " ");
    const VPDOCobId& cob = par.mCobId;
    if (!cob.IsValid()) {
        report.Add(0, VResStr(kResCommNoValidCobId));
        return;
    }
    const VChannelOwner& node = map.Owner();
    report.Add(0, FormatCobIdLine(cob, node.IsPdoParamLocked() ? "Const " : ""));
    const uint32_t timer = cob.GetTransmissionType().GetEventTimer();
    if (transmit && timer != 0)
        report.Add(0, " Timer=" + std::to_string(timer) + "msec");
    report.Add(0, "\n");
    for (uint32_t i = 0; i < mapping.GetCount(); ++i) {
        VReportIndent entry(report);
        AddMappingEntry(node, mapping.GetEntry(static_cast<int>(i)).GetKey(), report);
        report.Add(0, "\n");
    }
}

bool WriteUnlinkedPdoReport(VMapStruct& map, int n, bool transmit, VReport& report) {
    return WriteUnlinkedPdoReport(map, n, transmit,
                                  FindNodeObject(&map.Owner(), PdoCommIndex(transmit, n)), report);
}

bool WriteUnlinkedPdoReport(VMapStruct& map, int n, bool transmit, const VChannel* commObject,
                            VReport& report) {
    const VChannelOwner& node = map.Owner();
    const uint16_t mapIndex = PdoMapIndex(transmit, n);
    const VChannel* sub1 = SubEntry(commObject, kPdoCobIdSub);
    if (!sub1)
        return false;
    if (sub1->IsChangeable())
        return true;
    VPDOCobId cob;
    if (!ReadCobIdEntry(sub1, cob) || !cob.IsValid())
        return true;
    const VChannel* sub2 = SubEntry(commObject, kPdoTransTypeSub);
    if (sub2 && !sub2->GetValue().GetParameterValue().empty())
        if (const std::optional<uint32_t> type = ReadEntryNumber(sub2))
            cob.SetTransmissionType(VPDOTransmissionType(*type & 0xFF));
    {
        VReportIndent block(report);
        report.Add(0, "PDO" + std::to_string(n + 1) + " ");
        report.Add(0, FormatCobIdLine(cob, "Const ") + "\n");
        uint32_t count = 1;
        if (const VChannel* sub0 = FindNodeEntry(&node, mapIndex, 0))
            count = ReadEntryNumber(sub0).value_or(0);
        count = std::min(count, kMaxPdoMapEntries);
        for (uint32_t i = 1; i <= count; ++i) {
            VReportIndent entry(report);
            const std::optional<uint32_t> value = ReadMappingEntry(&node, mapIndex, i);
            if (!value) {
                report.Add(0, "??\n");
                continue;
            }
            AddMappingEntry(node, *value, report);
            report.Add(0, "\n");
        }
    }
    VPDOCommPar& par = map.ComPar(transmit, n);
    if (!par.mCobId.IsValid())
        par.mCobId = cob;
    return false;
}

void WriteUnconnectedObjects(VMapStruct& map, VReport& report) {
    const VChannelOwner& node = map.Owner();
    auto* list = const_cast<VChannelList*>(node.GetObjectList());
    if (!list) {
        report.Add(0, VResStr(kResCommNoMappable));
        return;
    }
    VReport unconnected;
    int objects = 0, count = 0;
    bool anyConnected = false;
    VChannelListIter it(list, true, true, true, true);
    while (VChannel* ch = it.Next()) {
        if (!ch->GetPdoMapping())
            continue;
        ++objects;
        bool linked = false;
        VNodeCnxnIterator links(&map.Manager(), &node);
        while (const VCnxn* c = links.Next())
            if (c->GetSrc() == ch || c->GetDst() == ch) {
                linked = true;
                break;
            }
        if (linked) {
            anyConnected = true;
            continue;
        }
        ++count;
        VReportIndent indent(unconnected);
        ReportChannel(unconnected, *ch, false);
        unconnected.Add(0, "\n");
    }
    if (objects == 0) {
        report.Add(0, VResStr(kResCommNoMappable));
        return;
    }
    if (!anyConnected) {
        report.Add(0, VResStr(kResCommNoneConnected));
        return;
    }
    if (count == 0)
        return;
    if (count == 1)
        report.Add(0, VResStr(kResCommOneUnconnected));
    else
        report.Add(0, std::to_string(count) + VResStr(kResCommUnconnected).GetText());
    if (count > kMaxListedUnconnected)
        report.Add(0, ".\n");
    else
        report.Add(0, ":\n" + unconnected.GetText());
}

void WriteNodeCommReport(VMapStruct& map, VReport& report) {
    const VChannelOwner& node = map.Owner();
    report.Add(0, VResStr(kResCommTitle));
    ReportNodeLine(report, &node);
    for (bool transmit : {true, false}) {
        const int supported = transmit ? map.GetTxPdoCount() : map.GetRxPdoCount();
        if (transmit)
            report.Add(0, VResStr(kResCommTxHeading));
        report.Add(0, std::to_string(supported));
        report.Add(0, VResStr(transmit ? (supported == 1 ? kResCommOneTx : kResCommSeveralTx)
                                       : (supported == 1 ? kResCommOneRx : kResCommSeveralRx)));
        int free = 0;
        const std::vector<VChannel*> commObjects = CollectPdoCommObjects(&node, transmit);
        for (int n = 0; n < canopen::kPdoCountMax; ++n) {
            if (map.Mappings(transmit).IsDefined(n)) {
                VPDOCommPar& par = map.ComPar(transmit, n);
                if (par.mCobId.IsValid())
                    WritePdoReport(map, par, map.Mappings(transmit).At(n), n + 1, transmit, report);
                else
                    ++free;
            } else if (WriteUnlinkedPdoReport(map, n, transmit, commObjects[static_cast<size_t>(n)],
                                              report)) {
                ++free;
            }
        }
        if (free == 1)
            report.Add(0, VResStr(kResCommOneFree));
        else if (free > 1)
            report.Add(0, "\t" + std::to_string(free) + VResStr(kResCommSeveralFree).GetText());
    }
    report.Add(0, "\n");
    WriteUnconnectedObjects(map, report);
    report.Add(0, "\n");
    AddDefaultCobId(node, "Guard-ID: ", canopen::kIdxCobIdGuarding, canopen::kCobErrCtlBase,
                    report);
    AddDefaultCobId(node, "EMCY-ID: ", canopen::kIdxCobIdEmcy, canopen::kCobEmcyBase, report);
    report.Add(0, "\n");
}
