// The procedure that places one link, and what the establishing steps share:
// the partners' maps, the PDO pair being filled and the report pieces.

#include "linking/pdomap/establish_run.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "base/util/hex.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"
#include "model/channel/channel_report.h"

void VPdoPairFill::Add(uint32_t transmitEntry, uint32_t receiveEntry, uint32_t bits) {
    mTransmit.GetEntry(static_cast<int>(mCount)).SetMappingValue(transmitEntry);
    mReceive.GetEntry(static_cast<int>(mCount)).SetMappingValue(receiveEntry);
    ++mCount;
    mBits += bits;
}

void VPdoPairFill::Finish() {
    V_ASSERT(mBits <= kMaxPdoBits);
    V_ASSERT(mCount <= kMaxPdoMapEntries);
    mTransmit.SetCount(mCount);
    mReceive.SetCount(mCount);
}

VEstablishRun::VEstablishRun(VMapStruct& map) : mMap(map), mMgr(*map.mMgr), mRep(*map.mReport) {}

bool VEstablishRun::Establish(VCnxn& link, VChannel* sender, VChannel* receiver) {
    V_ASSERT_FATAL(sender && receiver);
    const bool fixedSender = Facility(sender) == 0;
    // A transmit PDO of this map maps the sender already: the link joins it, unless the
    // sender goes to a second object of the receiver's node, which a fixed PDO cannot carry
    // and a configurable sender carries in a PDO of its own.
    const VIndexSubIndex t =
        mMap.FindMappedPdo(sender->GetIndexSubIndex(), true, link.GetTransmissionType());
    if (t.IsValid()) {
        const bool secondInNode = mMgr.GetPartner(receiver->GetOwner(), sender, 2) != nullptr;
        if (secondInNode && fixedSender) {
            ChannelText(sender, kResFixedTwice);
            return false;
        }
        if (!secondInNode) {
            const VPDOCobId* cob = mMap.GetCommParCobId(t);
            if (!cob || !cob->IsValid()) {
                Internal(__FILE__, __LINE__);
                return false;
            }
            return AttachToTransmitPdo(link, sender, receiver, t);
        }
    }
    const bool fixedReceiver = Facility(receiver) == 0;
    if (fixedSender) {
        if (!fixedReceiver && mMgr.CountPartners(sender) == 0)
            FailAssertion("recCount", __FILE__, __LINE__);
        return PlaceInNewPdos(link, sender, receiver, kFixedTransmitPdo);
    }
    if (fixedReceiver)
        return PlaceForFixedReceiver(link, sender, receiver);
    const int receiverNodes = mMgr.CountPartnerNodes(sender);
    if (receiverNodes == 0)
        FailAssertion("recCount", __FILE__, __LINE__);
    return PlaceInNewPdos(link, sender, receiver,
                          receiverNodes < 2 ? kOneReceiverNode : kSeveralReceiverNodes);
}

// --- helpers

uint32_t VEstablishRun::Bits(const VChannel* ch) {
    return ch ? GetBitLength(ch->GetDataType()) : 0;
}

uint32_t VEstablishRun::MappingValueOf(const VChannel* ch) {
    return MappingValue(ch->GetIndex(), ch->GetSubIndex(), Bits(ch));
}

bool VEstablishRun::MapsChannel(const VIndexSubIndex& entry, const VChannel* ch) {
    return ch && entry.GetIndex() == ch->GetIndex() && entry.GetSubIndex() == ch->GetSubIndex();
}

bool VEstablishRun::TypesFit(const VPDOTransmissionType& a, const VPDOTransmissionType& b) {
    return a.IsCompatible(b, VPDOTransmissionType::kDirectionEventOnly, true);
}

VMapStruct* VEstablishRun::MapOf(const VChannel* ch) const {
    return ch ? mMap.MapOf(ch->GetOwner()) : nullptr;
}

uint32_t VEstablishRun::Facility(const VChannel* ch) const {
    VMapStruct* m = MapOf(ch);
    return m ? m->GetNode()->GetMapFacility() : 1;
}

void VEstablishRun::StorePdos(VCnxn& link, uint16_t txMap, uint16_t rxMap) {
    link.SetSenderPdo(CommIndexOfMap(txMap));
    link.SetReceiverPdo(CommIndexOfMap(rxMap));
}

// --- report pieces

void VEstablishRun::Internal(const char* file, int line) {
    mRep.AddSourcePosition(file, line);
    mRep.NewLine();
}

void VEstablishRun::ChannelText(const VChannel* ch, int res) {
    if (ch)
        ReportChannel(mRep, *ch, true);
    mRep.Add(1, VResStr(res));
    mRep.NewLine();
}

void VEstablishRun::NodeText(const VChannelOwner* node, int res, const std::string& tail) {
    ReportNode(mRep, node);
    mRep.Add(1, VResStr(res));
    mRep.Add(0, tail + "\n");
}

void VEstablishRun::LinkEntry(const VChannel* sender, const VChannel* receiver,
                              const VChannel* named) {
    ReportConnection(mRep, *sender, *receiver);
    mRep.Add(0, ":\n\t");
    mRep.Add(1, VResStr(kResFitsNoPdo));
    if (named)
        ReportChannel(mRep, *named, true);
    mRep.NewLine();
}

void VEstablishRun::LinkText(const VChannel* sender, const VChannel* receiver, int res) {
    mRep.Add(1, VResStr(res));
    ReportConnection(mRep, *sender, *receiver);
    mRep.NewLine();
}

void VEstablishRun::ReceiverSenderText(const VChannel* receiver, const VChannel* sender, int res1,
                                       int res2, int res3) {
    mRep.Add(1, VResStr(res1));
    ReportChannel(mRep, *receiver, true);
    mRep.Add(0, VResStr(res2));
    ReportChannel(mRep, *sender, true);
    mRep.Add(0, VResStr(res3));
    mRep.NewLine();
}

void VEstablishRun::LengthCheck(const VChannel* a, const VChannel* b) {
    if (Bits(a) == Bits(b))
        return;
    mRep.Add(1, VResStr(kResBitLengthsDiffer));
    ReportChannel(mRep, *a, true);
    mRep.Add(0, "\n\t");
    ReportChannel(mRep, *b, true);
    mRep.NewLine();
}

void VEstablishRun::TypeCheck(const VCnxn* l, const VCnxn& link, const VChannel* receiver,
                              const VChannel* partner) {
    if (!l || TypesFit(l->GetTransmissionType(), link.GetTransmissionType()))
        return;
    mRep.Add(1, VResStr(kResIncompatibleType));
    ReportChannel(mRep, *receiver, true);
    mRep.Add(0, ", ");
    ReportChannel(mRep, *partner, true);
    mRep.NewLine();
}

void VEstablishRun::TooManyEntries(uint16_t mapIndex, uint32_t n) {
    mRep.Add(1, VResStr(kResTooManyEntries1));
    mRep.Add(0, HexLower(mapIndex));
    mRep.Add(0, VResStr(kResTooManyEntries2));
    mRep.Add(0, HexLower(n) + "\n");
}

void VEstablishRun::NoMappingObject(const VChannelOwner* node, const VChannel* receiver,
                                    int counted) {
    ReportNode(mRep, node);
    mRep.Add(counted, VResStr(kResNoMappingObject1));
    ReportChannel(mRep, *receiver, false);
    mRep.Add(0, VResStr(kResNoMappingObject2));
    mRep.NewLine();
}

void VEstablishRun::MapAlone(VPDOMapping& mapping, const VChannel* ch) {
    mapping.SetCount(1);
    mapping.GetEntry(0).SetMappingValue(MappingValueOf(ch));
}
