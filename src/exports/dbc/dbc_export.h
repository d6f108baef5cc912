#pragma once
// The network's CAN traffic exported as a message database (DBC): one message per
// PDO with its mapped objects as signals, the extra SDO channels, and the standard
// CANopen messages (NMT, SYNC, EMCY, SDO, LSS, heartbeat) on the identifiers that
// nothing else uses; the network's nodes become database nodes, transmitters and
// receivers.
//
// The producers hand each message to a VExportContainer; its data decides what
// happens with it (VExportContainerDataLib writes it into a database file). The
// first producer of an identifier wins: per node its transmit PDOs, then its SDO
// channels; then all receive PDOs; then the standard messages.
//
//   VSigdexNetwork net = VSigdexNetwork::Current();
//   ExportSigdexDatabase("/project/PRJDB.DBC", net);

#include "base/types/pdo_cob_id.h"

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class VChannel;
class VChannelOwner;
class VCnxnMgr;
class SigdexWriteManager;
class SigdexDatabase;
struct SigdexNode;

/// A DBC identifier made of a name: empty gives `fallback`; a first character that is no
/// letter becomes 'X', every later one that is neither letter nor digit '_'; at most 32
/// characters.
std::string MakeSigdexName(std::string_view name, std::string_view fallback);
/// MakeSigdexName with the fallback "M<number>".
std::string MakeSigdexNameOrNumber(std::string_view name, unsigned long number);

/// One signal as the producers build it.
struct VSDXSig {
    std::string mName;
    int mStartBit = 0;
    int mBitLength = 1;
    uint8_t mMotorola = 1; ///< 0 little-endian
    uint8_t mSigned = 0;
    /// What the signal carries, for the reader of the database: the mapped object's name
    /// as the node has it and its address, or the dummy mapping entry.
    std::string mComment;
    /// The receiving nodes (matched by node, whatever their names look like).
    std::vector<const VChannelOwner*> mReceivers;
};

/// One message as the producers build it.
struct VSDXMsg {
    std::string mName;
    std::string mSender;                        ///< the transmitting node's name, may be empty
    const VChannelOwner* mSenderNode = nullptr; ///< the transmitting node, or null
    uint32_t mId = 0;                           ///< kSigdexExtendedIdFlag set for 29 bits
    uint8_t mDlc = 0;
    uint8_t mSignalCount = 0;
};

/// What the export needs of the network.
struct VSigdexNetwork {
    /// The nodes in node-id order.
    std::vector<VChannelOwner*> mNodes;
    /// The PDO links.
    const VCnxnMgr* mLinks = nullptr;
    /// Where DBT.INI with the reserved identifiers lies (empty: none).
    std::filesystem::path mReservedIdDirectory;
    /// The database attribute GeneratedBy.
    std::string mGeneratedBy;
    /// The program's network: the diagram's nodes, gCnxnMgr, the project directory and
    /// the running edition's name.
    static VSigdexNetwork Current();
};

/// Where the producers' messages go; 2048 use flags, one per 11-bit identifier.
class VExportContainerData {
public:
    virtual ~VExportContainerData() = default;
    /// True when the identifier of the COB-ID (without flag bits) is below 2048 and unused.
    virtual bool IsIdFree(const VPDOCobId& cobId) const;
    /// Marks an identifier below 2048 used.
    virtual void MarkId(uint32_t id);
    /// Prepares the target; false stops the export.
    virtual bool Open(const std::string& path) = 0;
    /// Takes one message with the first mSignalCount signals; marks its identifier used.
    virtual void AddMessage(const VSDXMsg& message, const std::vector<VSDXSig>& signals) = 0;

protected:
    std::bitset<2048> mUsed;
};

/// The export target: writes through the message-database library into a DBC file.
class VExportContainerDataLib : public VExportContainerData {
public:
    explicit VExportContainerDataLib(const VSigdexNetwork& network);
    /// Adds the standard messages, writes and closes the database (when still open).
    ~VExportContainerDataLib() override;
    /// Opens the file, or creates it when there is none. An existing database that holds
    /// messages this export did not write is rebuilt only when the user agrees.
    bool Open(const std::string& path) override;
    void AddMessage(const VSDXMsg& message, const std::vector<VSDXSig>& signals) override;
    /// Adds the standard messages, writes and closes; false when writing failed.
    bool Close();
    /// The database while it is open (null otherwise).
    SigdexDatabase* Database();

private:
    void AddStandardMessages();
    SigdexNode* NodeOf(const VChannelOwner* node);
    SigdexNode* NodeWithId(int nodeId);

    const VSigdexNetwork& mNetwork;
    std::unique_ptr<SigdexWriteManager> mManager;
    int mDb = 0;
    bool mOpen = false;
    bool mWritten = false;
    /// The database name of every network node (unique, cleaned).
    std::map<const VChannelOwner*, std::string> mNodeNames;
    std::set<std::string> mMessageNames;
};

/// Holds the data (deleting it when it owns it); the producers talk to this.
class VExportContainer {
public:
    VExportContainer(VExportContainerData* data, bool owns) : mData(data), mOwns(owns) {}
    ~VExportContainer() {
        if (mOwns)
            delete mData;
    }
    VExportContainer(const VExportContainer&) = delete;
    VExportContainer& operator=(const VExportContainer&) = delete;

    bool IsIdFree(const VPDOCobId& cobId) const { return mData->IsIdFree(cobId); }
    void MarkId(uint32_t id) { mData->MarkId(id); }
    bool Open(const std::string& path) { return mData->Open(path); }
    void AddMessage(const VSDXMsg& m, const std::vector<VSDXSig>& s) { mData->AddMessage(m, s); }

private:
    VExportContainerData* mData;
    bool mOwns;
};

/// The object `index` of the node, or null.
VChannel* FindNodeObject(const VChannelOwner& node, uint16_t index);
/// The entry index/sub of the node: a sub-object, or the object itself for sub 0 of an
/// object without sub-objects.
VChannel* FindNodeEntry(const VChannelOwner& node, uint16_t index, uint8_t sub);
/// The value of a sub-object as an unsigned number ("%i" syntax); nothing when it is
/// missing or does not read as a number.
std::optional<uint32_t> ReadSubNumber(VChannel* object, uint8_t sub);

/// The PDO messages of a node: communication objects base (0x1800 transmit, 0x1400
/// receive) + 0..254 with their mappings.
void ExportPdoMessages(VExportContainer& container, VChannelOwner& node, uint16_t base,
                       const VSigdexNetwork& network);
/// The messages of the node's extra SDO channels (0x1201..0x127F).
void ExportSdoMessages(VExportContainer& container, VChannelOwner& node);
/// Runs every producer over the network into the container.
void ExportNetwork(VExportContainer& container, const VSigdexNetwork& network);

/// The whole export into the file (created when missing); false when nothing was written.
bool ExportSigdexDatabase(const std::string& path, const VSigdexNetwork& network);
/// The same for the program's network.
bool ExportSigdexDatabase(const std::string& path);
