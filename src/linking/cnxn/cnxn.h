#pragma once
// One PDO link from a producing object of one node to a consuming object of
// another node, with the transmission type and the PDOs that carry it; and the
// row record of the connection dialogs.

#include "base/diag/checkobj.h"
#include "base/types/pdo_transmission_type.h"

#include <cstdint>

class VChannel;
class VChannelOwner;
class VNetNode;

/// One PDO link. It refers to its channels; the nodes' object dictionaries own them.
class VCnxn : public VCheckObj {
public:
    /// Default transmission type, no PDOs, not assigned, no channels.
    VCnxn() = default;
    /// A link between two channels; the type's priority class becomes priority & 0xFF.
    VCnxn(VChannel* sender, VChannel* receiver, const VPDOTransmissionType& type, int priority);
    VCnxn(const VCnxn& other) = default;
    VCnxn& operator=(const VCnxn& other) = default;
    virtual ~VCnxn() = default;

    VChannel* GetSrc() const { return mSender; }
    VChannel* GetDst() const { return mReceiver; }
    void SetSrc(VChannel* sender);
    void SetDst(VChannel* receiver);
    void SetChannels(VChannel* sender, VChannel* receiver);

    VPDOTransmissionType& GetTransmissionType() { return mType; }
    const VPDOTransmissionType& GetTransmissionType() const { return mType; }
    void SetTransmissionType(const VPDOTransmissionType& type) { mType = type; }

    /// Index of the transmit PDO communication object on the sender's node (0: none).
    uint16_t GetSenderPdo() const { return mSenderPdo; }
    void SetSenderPdo(uint16_t index) { mSenderPdo = index; }
    /// Index of the receive PDO communication object on the receiver's node (0: none).
    uint16_t GetReceiverPdo() const { return mReceiverPdo; }
    void SetReceiverPdo(uint16_t index) { mReceiverPdo = index; }
    /// Both PDO indexes back to 0.
    void ClearPdos() {
        mSenderPdo = 0;
        mReceiverPdo = 0;
    }

    /// Set once the running recalculation placed the link or found its identifier.
    bool IsAssigned() const { return mAssigned != 0; }
    void SetAssigned(bool assigned) { mAssigned = assigned ? 1 : 0; }

    /// True when both ends are set.
    bool IsComplete() const { return mSender && mReceiver; }
    /// True when an end is missing or the two channels cannot be linked.
    bool CannotConnect() const;
    /// The end on the node: the sender when it belongs to it, else the receiver when it
    /// does, else null.
    VChannel* GetChannelOnNode(const VChannelOwner* node) const;
    /// The opposite of the end on the node (the sender tested first); null when neither
    /// end belongs to it.
    VChannel* GetPartnerOnNode(const VChannelOwner* node) const;
    /// The opposite end of the link at `channel`; null when neither end is `channel`.
    VChannel* OtherEnd(const VChannel* channel) const {
        return mSender == channel ? mReceiver : mReceiver == channel ? mSender : nullptr;
    }
    /// True when the link joins these two channels, in either direction.
    bool Joins(const VChannel* a, const VChannel* b) const {
        return (mSender == a && mReceiver == b) || (mSender == b && mReceiver == a);
    }

    /// Identity of the two objects.
    friend bool operator==(const VCnxn& a, const VCnxn& b) { return &a == &b; }
    /// Order of the connection list, a strict weak order: incomplete links first; then by
    /// the node ids of the low ends (the end on the smaller node id, the sender on equal
    /// ids) and of the high ends, by the object keys of the low and the high ends, and last
    /// by the identity of the channels.
    friend bool operator<(const VCnxn& a, const VCnxn& b);

private:
    /// Hook after every change of the channels; checks nothing.
    void Validate() {}

    VPDOTransmissionType mType;
    uint16_t mSenderPdo = 0;
    uint16_t mReceiverPdo = 0;
    uint8_t mAssigned = 0;
    VChannel* mSender = nullptr;
    VChannel* mReceiver = nullptr;
};

/// A dialog row: a link with the own node of the row and the chosen partner node.
class VGridLine : public VCnxn {
public:
    VGridLine() = default;
    VGridLine(const VCnxn& cnxn, VNetNode* ownNode, VNetNode* partnerNode)
        : VCnxn(cnxn), mOwnNode(ownNode), mPartnerNode(partnerNode) {}

    /// The partner node (kept while no partner object is chosen; may be null).
    VNetNode* GetNode() const { return mPartnerNode; }
    void SetNode(VNetNode* node) { mPartnerNode = node; }
    VNetNode* GetOwnNode() const { return mOwnNode; }
    void SetOwnNode(VNetNode* node) { mOwnNode = node; }

private:
    VNetNode* mOwnNode = nullptr;
    VNetNode* mPartnerNode = nullptr;
};

class VCnxnMgr;

/// Transfer record of the connection line dialog; owns nothing.
struct VLineCnxnTransfer {
    VNetNode* mNode = nullptr;
    VCnxnMgr* mMgr = nullptr;
    void* mCallerData = nullptr;
};
