#pragma once
// One entry of a node's object dictionary: an object or a sub-object with its
// name, access type, value and, for an object with sub-objects, their list.
// Also the rules for linking two entries by a PDO, the placement of dynamic
// channels in a node's process image and the transfer of one entry's value to
// and from a live device.

#include "base/diag/checkobj.h"
#include "model/channel/channel_owner.h"
#include "model/channel/channel_value.h"
#include "model/channel/sdo_transfer.h"
#include "base/types/index_sub_index.h"
#include "base/types/object_links.h"
#include "include/canopen/access_type.h"

#include <cstdint>
#include <filesystem>
#include <string>

class VChannelList;

/// How VChannel::DownloadValue sends an entry's value.
struct VValueDownloadOptions {
    bool fromDeviceValue = false; ///< send the device value instead of the configured one
    bool force = false;           ///< send a text that does not read as a value of its type too
    bool wait = false;            ///< wait for the end of the transfer, else only start it
    bool mode = false;            ///< the access object's transfer mode of a waiting download
};

/// What VChannel::DownloadValue did.
struct VValueDownloadResult {
    bool sent = false;     ///< the transfer succeeded (or, not waiting, started)
    bool readable = false; ///< the text read as a value of the entry's type
};

/// The codes of canopen::AccessType under the names the PDO linking compares stored codes
/// with.
constexpr int32_t kAccessRW = canopen::Code(canopen::AccessType::ReadWrite);
constexpr int32_t kAccessWO = canopen::Code(canopen::AccessType::WriteOnly);
constexpr int32_t kAccessRO = canopen::Code(canopen::AccessType::ReadOnly);
constexpr int32_t kAccessConst = canopen::Code(canopen::AccessType::Const);
constexpr int32_t kAccessRWR = canopen::Code(canopen::AccessType::ReadWriteRead);
constexpr int32_t kAccessRWW = canopen::Code(canopen::AccessType::ReadWriteWrite);

/// Bits of ObjFlags.
constexpr uint32_t kObjFlagNoDownload = 0x00000001u; ///< not written by a configuration download
constexpr uint32_t kObjFlagModulePdo = 0x20000000u;  ///< module PDO mark
/// Made by the program, not read from the device file; kept in memory only (cleared when
/// the entry is written to a file).
constexpr uint32_t kObjFlagMadeByProgram = 0x40000000u;
constexpr uint32_t kObjFlagPdoInUse = 0x80000000u; ///< PDO-in-use mark of PDO linking

/// Sections of the device file an object is written to.
constexpr int kObjectClassMandatory = 0;
constexpr int kObjectClassOptional = 1;
constexpr int kObjectClassManufacturer = 2;

/// One object-dictionary entry; owned by the VChannelList that holds it.
class VChannel : public VCheckObj {
public:
    /// An empty entry of the owner: access ro, VAR of data type 0, key 0 without sub-index.
    explicit VChannel(VChannelOwner* owner = nullptr);
    /// Copies everything but the sub-objects, whose list starts empty.
    VChannel(const VChannel& other);
    /// Copies name, access type, value, key, PDO-mapping flag, category bits, ObjFlags and
    /// temporary mark; keeps this entry's links, owner and sub-objects.
    VChannel& operator=(const VChannel& other);
    /// Copies the value part only.
    VChannel& operator=(const VChannelValue& value);
    /// Deletes the sub-objects.
    ~VChannel();

    // --- identity and owner
    VChannelOwner* GetOwner() const { return mOwner; }
    void SetOwner(VChannelOwner* owner) { mOwner = owner; }
    /// The owner as a node (null when there is none or it is not a node).
    VNetNode* GetNode() const { return mOwner ? mOwner->AsNetNode() : nullptr; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    uint16_t GetIndex() const { return mKey.GetIndex(); }
    bool HasSubIndex() const { return mKey.HasSubIndex(); }
    /// The sub-index, 0 for an object without one.
    uint8_t GetSubIndex() const { return mKey.GetSubIndex(); }
    const VIndexSubIndex& GetIndexSubIndex() const { return mKey; }
    void SetIndexSubIndex(uint16_t index, uint8_t sub, bool hasSub) {
        mKey.Set(index, sub, hasSub);
    }
    void SetIndexSubIndex(const VIndexSubIndex& key) { mKey = key; }

    // --- access and flags
    /// The access type as stored: the code of a canopen::AccessType, or any other number a
    /// device file gave.
    int32_t GetAccessType() const { return mAccessType; }
    void SetAccessType(int32_t code) { mAccessType = code; }
    void SetAccessType(canopen::AccessType type) { mAccessType = canopen::Code(type); }
    /// The access type as the enumeration; a number without a name matches no enumerator.
    canopen::AccessType GetAccess() const { return static_cast<canopen::AccessType>(mAccessType); }
    bool HasAccessType(canopen::AccessType type) const {
        return mAccessType == canopen::Code(type);
    }
    /// Access type neither ro nor const.
    bool IsWritable() const {
        return !HasAccessType(canopen::AccessType::ReadOnly) &&
               !HasAccessType(canopen::AccessType::Const);
    }
    uint32_t GetObjFlags() const { return mObjFlags; }
    void SetObjFlags(uint32_t flags) { mObjFlags = flags; }
    /// ObjFlags bit 0: not written during a configuration download.
    bool RefusesWriteOnDownload() const { return (mObjFlags & kObjFlagNoDownload) != 0; }
    /// Sets or clears the PDO-in-use mark (ObjFlags bit 31).
    void SetPdoMark(bool on);
    bool HasPdoMark() const { return (mObjFlags & kObjFlagPdoInUse) != 0; }
    uint8_t GetPdoMapping() const { return mPdoMapping; }
    void SetPdoMapping(uint8_t flag) { mPdoMapping = flag; }
    uint32_t GetCategoryBits() const { return mCategoryBits; }
    void SetCategoryBits(uint32_t bits) { mCategoryBits = bits; }
    /// True when any of the given bits is set in the category bits.
    bool IsInViewCategory(uint32_t bits) const { return (mCategoryBits & bits) != 0; }
    uint32_t GetTempMark() const { return mTempMark; }
    void SetTempMark(uint32_t mark) { mTempMark = mark; }
    VObjectLinks& GetLinks() { return mLinks; }
    const VObjectLinks& GetLinks() const { return mLinks; }

    // --- value
    uint32_t GetDataType() const { return mValue.GetDataType(); }
    uint32_t GetObjectType() const { return mValue.GetObjectType(); }
    void SetObjectType(uint32_t type) { mValue.SetObjectType(type); }
    void SetObjectType(canopen::ObjectCode code) { mValue.SetObjectType(code); }
    VChannelValue& GetValue() { return mValue; }
    const VChannelValue& GetValue() const { return mValue; }
    /// Sets the data type and the configured value.
    void SetValue(uint32_t type, const std::string& text) { mValue.SetTypedValue(type, text); }
    void SetValue(canopen::DataType type, const std::string& text) {
        mValue.SetTypedValue(canopen::Code(type), text);
    }

    // --- sub-objects
    /// The list of sub-objects (null until the first one is added).
    VChannelList* GetElements() const { return mElements; }
    /// Adds a sub-object (the list takes ownership), creating the list on first use.
    void AddElement(VChannel* sub);
    /// The first sub-object with this sub-index, or null.
    VChannel* FindElementBySubIndex(uint8_t sub) const;

    // --- properties
    /// 0 mandatory (0x1000, 0x1001, 0x1018), 2 manufacturer (0x2000..0x5FFF), else 1.
    int GetObjectClass() const;
    /// Writable and not locked by the node (PDO parameters or other objects).
    bool IsChangeable() const;
    /// Writable and ObjFlags bit 0 clear.
    bool IsDownloadable() const { return IsWritable() && !RefusesWriteOnDownload(); }
    /// True when some entry of the same node lists this entry's key among its links.
    bool IsObjectLinked() const;
    /// Makes this entry the network-variable counterpart of the other one.
    void MakeCounterpart(const VChannel& other);

    /// Order of entries in a list: index, sub-index, PDO-mapping flag (0 first), access
    /// type, data type descending, name. Negative, 0 or positive.
    static int CompareOrder(const VChannel& a, const VChannel& b);

    // --- linking rules
    /// True when the entry produces the value of a link with the partner (may be null).
    static bool IsSender(const VChannel* channel, const VChannel* partner);
    /// Equal data types, or equal bit lengths while MatchSize is off.
    static bool IsTypeCompatible(const VChannel* a, const VChannel* b);
    /// True when the two entries cannot be joined by a PDO link.
    static bool CannotConnect(const VChannel* a, const VChannel* b);
    static bool CanConnect(const VChannel* a, const VChannel* b) { return !CannotConnect(a, b); }

    // --- dynamic channels
    /// The segment of the owner's network-variable table for this entry, or -1.
    static int FindDynamicSegment(const VChannel* channel);
    /// First index of the entry's segment, or the default base (0xA000 for profile 405,
    /// else 0x5000).
    static uint16_t GetDynamicSegmentBase(const VChannel* channel);
    /// The entry is a network variable inside its segment.
    static bool IsDynamicChannel(const VChannel* channel);
    /// The index lies in one of the owner's segments.
    static bool LiesInDynamicRange(const VChannel* channel);
    /// Gives a dynamic channel the key for the process-image position and returns the
    /// next free position.
    static uint32_t PlaceInDynamicSegment(VChannel* channel, uint32_t position);
    /// Byte offset in the process image (for BOOLEAN: byte | bit << kDynamicBitShift).
    static uint32_t GetDynamicOffset(const VChannel* channel);
    /// Where a BOOLEAN's dynamic offset holds its bit, and the mask of its byte.
    static constexpr uint32_t kDynamicBitShift = 12;
    static constexpr uint32_t kDynamicByteMask = (1u << kDynamicBitShift) - 1;

    // --- device transfer
    /// Sends the configured value (or the device value) to the node by SDO download.
    /// Unreadable texts are sent only with `force`. Without an SDO access (argument null and
    /// none wired) nothing is sent.
    static VValueDownloadResult DownloadValue(const VChannel* channel,
                                              const VValueDownloadOptions& options,
                                              VSdoTransfer* sdo = nullptr);
    /// Stores the bytes of an SDO upload into the configured value (or the device value);
    /// true when the stored text (or the DOMAIN file) changed.
    static bool StoreUploadedValue(VChannel* channel, const SdoData& data, bool toDeviceValue);

private:
    std::string mName;
    uint32_t mObjFlags = 0;
    VObjectLinks mLinks;
    VChannelOwner* mOwner = nullptr;
    int32_t mAccessType = canopen::Code(canopen::AccessType::ReadOnly);
    VChannelValue mValue;
    VIndexSubIndex mKey;
    VChannelList* mElements = nullptr;
    uint32_t mCategoryBits = 0;
    uint32_t mTempMark = 0;
    uint8_t mPdoMapping = 0;
};

/// Resolves a DOMAIN file name from a device file inside `base`. Accepts "\" and "/" as
/// separators; refuses absolute names, drive letters, ".." and names whose real location
/// (after following links) is outside `base`. Returns the path, or empty when refused.
std::filesystem::path ResolveDomainFile(const std::filesystem::path& base, const std::string& name);
