#pragma once
// One CAN node as data: name, comment, node id, the object dictionary, the
// header of its device description, modules, network-variable segments, user
// tools and PDO mapper; loaded from an EDS or DCF and stored back as a DCF.
// The object sections of the device files and the node's object access are in
// object_sections.cpp (object_sections.h holds their helpers).

#include "base/diag/checkobj.h"
#include "model/channel/channel_owner.h"
#include "model/node/eds_header.h"
#include "model/node/menu_command.h"
#include "model/node/node_env.h"
#include "base/types/index_sub_index.h"
#include "base/types/node_id.h"
#include "base/types/pdo_cob_id.h"
#include "include/canopen/access_type.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class VChannel;
class VChannelList;
class VMemIniFile;
class VSection;
class VSelectedNodeModules;
class VPossibleNodeModules;
class VNetVarDescription;
class VMapStruct;

/// Most user tools a node holds.
constexpr int kMaxNodeTools = 5;

/// Object lists of a device file (the kinds of ReadObjectSection/WriteObjectSection).
constexpr int kObjectListMandatory = 0;
constexpr int kObjectListOptional = 1;
constexpr int kObjectListManufacturer = 2;

/// The PDO communication objects met while reading object lists.
struct VPdoCommCount {
    uint32_t rx = 0; ///< receive PDOs (0x1400..0x15FF)
    uint32_t tx = 0; ///< transmit PDOs (0x1800..0x19FF)
};

/// A node's default guarding or emergency COB-ID and what its object holds.
struct VDefaultCobId {
    bool found = false; ///< the node has a node id and the object
    /// The default, 0x700 or 0x80 + node id; without node id the not-valid bit alone.
    uint32_t cobId = VPDOCobId::kInvalid;
    bool differs = false; ///< the object's value does not read as the default
    std::string present;  ///< the object's value without white space
};

/// The dummy entry that fills a gap of a PDO mapping.
struct VDummyFill {
    uint32_t mapping = 0; ///< the dummy's mapping value, 0 when none fits
    uint32_t bits = 0;    ///< the bits it fills
};

/// How the last LoadFile ended.
enum class VNodeLoadStatus {
    kNotLoaded,  ///< no load yet
    kLoaded,     ///< the file was read (problems, if any, are in GetLoadProblems)
    kEmptyName,  ///< no file name was given
    kMissing,    ///< the file does not exist
    kUnreadable, ///< the file could not be read
    kNotText,    ///< the file holds binary data
    kTooLarge,   ///< the file is too large to be a device file
};

/// One CAN node of the network with its object dictionary.
class VNetNode : public VCheckObj, public VChannelOwner {
public:
    /// An empty node with that node number.
    explicit VNetNode(uint16_t nodeNumber = 0);
    /// Destroys the object list, the header, the mapper, the tools and the module lists.
    ~VNetNode() override;
    VNetNode(const VNetNode&) = delete;
    VNetNode& operator=(const VNetNode&) = delete;

    // --- the node as owner of its entries
    VNetNode* AsNetNode() override { return this; }
    VNodeId GetNodeId() const override { return mNodeId; }
    std::string GetName() const override { return mName; }
    const VChannelList* GetObjectList() const override { return mObjects; }
    bool IsPdoParamLocked() const override { return mPdoParamsLocked != 0; }
    bool IsObjectLocked() const override { return mOtherObjectsLocked != 0; }
    std::string GetNetVarPrefix() const override { return mNetVarPrefix; }
    std::string GetNetVarSuffix() const override { return mNetVarSuffix; }
    /// True when the device file's DynamicChannelsSupported is not 0 and has bit 2 clear.
    bool SupportsDynamicChannels() const override;
    /// The value of object 0x1000 (0 when missing or unreadable).
    uint32_t GetDeviceProfile() const override;

    // --- identity
    /// Identity: two nodes are equal only when they are the same object.
    bool operator==(const VNetNode& other) const { return this == &other; }
    bool operator!=(const VNetNode& other) const { return this != &other; }
    /// Node id 0, no name, no comment and no object.
    bool IsBlank() const;

    // --- plain data
    void SetNodeId(uint16_t number) { mNodeId = VNodeId(number); }
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetComment() const { return mComment; }
    void SetComment(const std::string& comment) { mComment = comment; }
    const std::string& GetLastEDS() const { return mLastEDS; }
    void SetLastEDS(const std::string& name) { mLastEDS = name; }
    void SetDcfFileName(const std::string& name) { mDcfFileName = name; }
    /// The DCF file name, or "D%03d.DCF" of the node id when none is set.
    std::string GetDcfFileName() const;
    /// The DCF file name as set ("" when none is set).
    const std::string& GetStoredDcfFileName() const { return mDcfFileName; }
    void SetNetVarPrefix(const std::string& text) { mNetVarPrefix = text; }
    void SetNetVarSuffix(const std::string& text) { mNetVarSuffix = text; }
    /// Lock flags set by the node configuration.
    void SetPdoParamLocked(uint8_t locked) { mPdoParamsLocked = locked; }
    void SetObjectLocked(uint8_t locked) { mOtherObjectsLocked = locked; }
    /// The header (never null while the node lives).
    VEDSHeader* GetHeader() const { return mHeader; }
    /// The mapping facility of the header.
    VMapFacility& MapFac() { return mHeader->mMapFacility; }
    const VMapFacility& MapFac() const { return mHeader->mMapFacility; }
    /// The object list (never null).
    VChannelList* GetObjects() const { return mObjects; }
    /// The user tools (at most kMaxNodeTools).
    std::vector<VMenuCommand>& GetTools() { return mTools; }
    const std::vector<VMenuCommand>& GetTools() const { return mTools; }
    /// The bit-rate flag of the header.
    bool SupportsBaudrate(uint32_t kbit) const { return mHeader->SupportsBaudrate(kbit); }

    // --- device files
    /// Loads an EDS or DCF into the node (the object list is emptied first). 0 for an empty
    /// name and for a file that is missing or cannot be read as a device file (the node is
    /// then empty and GetLoadStatus tells why); 1 when loaded.
    int LoadFile(const std::string& fileName);
    /// How the last load ended, and what it found wrong in the file (one text per problem).
    VNodeLoadStatus GetLoadStatus() const { return mLoadStatus; }
    const std::vector<std::string>& GetLoadProblems() const { return mLoadProblems; }
    /// Writes the node into an existing or new DCF, keeping every section and key it does
    /// not write. 0 for an empty name, 1 when written; a failed write is shown ("Error
    /// writing ..."), leaves the previous file as it was and gives 0.
    int StoreFile(const std::string& fileName);
    /// Copies an EDS (relative to the EDS directory) to a DCF (relative to the project
    /// directory), overwriting it and making it writable. 1 on success; 0 after showing the
    /// failure.
    static int CopyEdsFile(const std::string& source, const std::string& destination);
    /// The node's keys in a section of the project file (NodeName, NodeId, DCF, LastEDS),
    /// then the DCF stored to `dcfPath` (or to GetDcfFileName when null). 0 for an empty
    /// section or no file, or when the store failed; else 1.
    int SaveToProject(std::string_view section, VMemIniFile* project, const std::string* dcfPath);
    /// Reads the node's keys from the project file and loads the DCF from `dcfPath` (or from
    /// GetDcfFileName when null). 0 for an empty section or no file; a DCF that is missing
    /// or unreadable is shown and gives 0; else 1.
    int LoadFromProject(std::string_view section, VMemIniFile* project, const std::string* dcfPath);

    // --- compact PDO sub-indices
    /// Builds the sub-index mask of the PDO parameter objects when CompactPDO was not given
    /// and the mask is still 0 (sub-indices 1..32 only).
    void ComputePdoSubMask();
    /// Bit n-1 of CompactPDO (when given) or of the computed mask; true for n = 0, false for
    /// n above 32.
    bool IsCompactPdoBitSet(int n) const;

    // --- object access
    /// The first object with that index; with `wantSub` its sub-object of that sub-index.
    /// Null when missing.
    VChannel* FindObject(uint16_t index, uint8_t subIndex, bool wantSub) const;
    /// The object's sub-object of that sub-index, or null.
    static VChannel* GetSubObject(const VChannel* object, uint8_t subIndex);
    /// The entry of a key: for a mapping value the sub-object, or the object itself when the
    /// sub-index is 0 and the object has no sub-objects; for a plain key the sub-object when
    /// it has a sub-index, else the object.
    VChannel* FindObjectAt(const VIndexSubIndex& key) const;
    /// Appends an object to the list (first free slot); the node takes ownership.
    void AddObject(VChannel* object);
    /// Adds an object, or a sub-object to its object (an ARRAY "Array" is made when the
    /// object is missing).
    void InsertObject(VChannel* object);
    /// Removes an object or sub-object from the node; destroys it with `destroy`.
    void RemoveObject(VChannel* object, bool destroy);
    /// Removes the changeable sub-objects of PDO mapping objects above the count of sub 0.
    void RemoveSurplusMappingEntries();
    /// Reads one object list (kind 0 mandatory, 1 optional, 2 manufacturer); returns the PDO
    /// communication objects it read.
    VPdoCommCount ReadObjectSection(VMemIniFile* file, int kind);
    /// Writes the objects of one list kind. 1 when done.
    int WriteObjectSection(VMemIniFile* file, int kind);

private:
    /// Takes the DCF that the project names by the path `shown` (found at `from`) into the
    /// project directory under a name of its own, without replacing another file there.
    void ImportDcf(const std::string& from, const std::string& shown,
                   const std::string& projectDir);
    void ReadTools(VMemIniFile& file);
    void WriteTools(VMemIniFile& file);
    void WriteOneObject(VMemIniFile& file, VChannel& object);
    void AddLoadProblem(std::string text);

    std::string mName;
    std::string mComment;
    std::shared_ptr<VSelectedNodeModules> mSelectedModules; ///< ConnectedModules (may be null)
    std::shared_ptr<VPossibleNodeModules> mPossibleModules; ///< SupportedModules (may be null)
    std::shared_ptr<VNetVarDescription> mNetVars; ///< network-variable segments (may be null)
    std::vector<VMenuCommand> mTools;
    std::string mNetVarPrefix;
    std::string mNetVarSuffix;
    VNodeId mNodeId;
    std::string mDcfFileName;
    std::string mLastEDS;
    VChannelList* mObjects;
    VEDSHeader* mHeader;
    std::shared_ptr<VMapStruct> mMapper; ///< PDO mapper, made on demand (may be null)
    uint8_t mPdoParamsLocked = 0;
    uint8_t mOtherObjectsLocked = 0;
    VNodeLoadStatus mLoadStatus = VNodeLoadStatus::kNotLoaded;
    std::vector<std::string> mLoadProblems;
    std::unordered_map<uint16_t, VChannel*> mLoadIndex; ///< objects by index while loading
    VCheckObj mEndMark;

public:
    // ---- device model completion: declarations added by other modules below ----
    // Network variables and dynamic-channel segments (model/netvars, zel_model_netvars).
    int GetDynamicSegmentCount() const override;
    VDynChannelSegment GetDynamicSegment(int i) const override;
    /// The cached lowest first index of the segments (0x5000 without segments).
    uint16_t GetLowestSegmentIndex() const override;
    /// The segment table, made on first use.
    VNetVarDescription& GetNetVarDescription();
    const VNetVarDescription* FindNetVarDescription() const { return mNetVars.get(); }
    /// The node creates network variables (the same answer as SupportsDynamicChannels).
    bool HasNetVars() const { return SupportsDynamicChannels(); }
    bool CanCreateNetVar(const VChannel*) const { return SupportsDynamicChannels(); }
    /// Reads [DynamicChannels]; installs the default (or profile-405) table when the file
    /// names no segment.
    int ReadDynamicChannels(VMemIniFile* file);
    /// Two segments of one direction whose process-image offsets are less than 2 apart.
    bool SegmentsOverlap() const;
    /// A new mappable VAR of the node, placed in its segment; null when it cannot be placed.
    VChannel* CreateNetVar(const std::string& name, uint32_t dataType,
                           canopen::AccessType accessType);
    /// A new counterpart of the template, placed; null when the node makes no variables.
    VChannel* CreateNetVarFrom(const VChannel& templ);
    /// Gives the entry a free address of its segment and inserts it; false when full.
    bool PlaceNetVar(VChannel* entry);
    /// Sub-index 0 of an array := its highest sub-index (made when missing).
    void UpdateNrOfElements(VChannel& array);
    /// Packs the network variables again (segment or size scheme); mapping entries follow.
    void ArrangeNetVars();
    /// No other entry of the node has the entry's name.
    bool IsNameUnique(const VChannel* entry) const;
    /// The entry's name made an identifier unique in the node (0 unchanged, 1, 2 changed).
    int MakeIdentifier(const VChannel* entry, std::string& result) const;
    /// The name made an identifier unique in the node, in place.
    void MakeUniqueName(std::string& name) const;
    /// Data type of a PDO mapping value of mapping object pdoIndex.
    uint32_t GetMappedDataType(uint16_t pdoIndex, uint32_t mappingValue) const;
    /// The mapping value names an index in a segment of the PDO's direction.
    bool IsNetVarEntry(uint16_t pdoIndex, uint32_t mappingValue) const;
    /// Bit length of the entry at the key, of a dummy entry, or from the segments.
    uint32_t GetBitLengthAt(const VIndexSubIndex& key, bool& isDummy) const;
    /// Lists the process image into the global report.
    void ReportProcessImage();

    // Communication rules (model/commrules, zel_model_commrules).
    /// The value of object 0x1000 (0 when missing or not a number).
    uint32_t GetDeviceType() const { return GetDeviceProfile(); }
    /// L2EDS is 0 and the node has object 0x1000.
    bool IsCANopenDevice() const;
    const std::string& GetOrderCode() const { return mHeader->mOrderCode; }
    /// The node has object 0x1F20 or 0x1F22.
    bool HasDcfObjects() const;
    /// The node has object 0x1F00, or DCF objects.
    bool HasManagerObjects() const;
    /// Whether a PDO of that direction may use the transmission type.
    bool SupportsTransmissionType(uint32_t type, bool transmit) const;
    /// Whether PDO communication and mapping objects may be added.
    bool CanAddPdos() const;
    /// Some dummy entry may be mapped.
    bool UsesDummyMapping() const;
    /// The dummy mapping value for 1, 8, 16 or 32 bits, or 0.
    uint32_t GetDummyEntry(uint32_t bits) const;
    /// The largest allowed dummy entry that fits the gap (mapping 0 and 0 bits when none).
    VDummyFill GetDummyForGap(uint32_t gapBits) const;
    /// Objects 0x1006 and 0x1007 from the network settings' SYNC timing.
    void ApplySyncTiming();
    /// The default guarding (0x700 + id, object 0x100E) and emergency (0x80 + id, object
    /// 0x1014) COB-IDs and what the objects hold.
    VDefaultCobId GetGuardingCobId() const;
    VDefaultCobId GetEmcyCobId() const;
    /// The object takes the default COB-ID; false without node id or object.
    bool ResetGuardingCobId();
    bool ResetEmcyCobId();
    /// The PDO with that valid COB-ID (receive or transmit side) maps the channel at the
    /// position.
    bool FindPdoByCobId(const VChannel* channel, uint32_t cobId, int position,
                        bool receiveSide) const;
    /// The mapping object of the communication index maps the channel at the position.
    bool PdoMapsChannelAt(uint16_t commIndex, int position, const VChannel* channel) const;
    /// Temporary object changes: drops entries of mark 2 and keeps the values (commit), or
    /// drops entries of mark 1 and restores the device values (revert).
    void CommitObjectChanges();
    void RevertObjectChanges();
    bool HasObjectChanges() const;

    // Modules (model/modular, zel_model_modular).
    /// The plugged and the supported modules, made on first use.
    VSelectedNodeModules& GetSelectedModules();
    VPossibleNodeModules& GetPossibleModules();
    /// The node has supported modules.
    bool HasSupportedModules() const;
    // ---- end of device model completion ----
};
