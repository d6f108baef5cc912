#pragma once
// Settings of the CAN network as a whole ([NetConfig] and [NetComment] of the project
// INI) and the master-node field of the status bar.

#include "base/gconfig/status_fields.h"
#include "base/types/node_id.h"

#include <cstdint>
#include <string>

class VMemIniFile;

/// Bit rate, number, name and comment of the network, its SYNC timing, the tool's own
/// node id and the network's master node.
class VGlobalNetConfig {
public:
    static constexpr const char* kSection = "NetConfig";
    static constexpr const char* kCommentSection = "NetComment";
    static constexpr uint32_t kDefaultBaudrate = 125; ///< kbit/s
    static constexpr uint16_t kDefaultOwnNodeId = 127;
    static constexpr int kStatusFieldWidth = 5;

    VGlobalNetConfig();

    /// Writes "Baudrate", "NetNumber", "NetworkName", "GlobalSync", "ComCycle",
    /// "SyncWndLen", the comment section, then "ZelNodeId", "CANopenManager",
    /// "IsConfigManager".
    void Store(VMemIniFile& ini) const;
    /// Reads the same keys; integer keys keep the value held when missing or unparsable,
    /// the name is empty when missing. Then the status text is refreshed.
    void Load(VMemIniFile& ini);

    uint32_t GetBaudrate() const { return mBaudrate; }
    uint32_t GetComCycle() const { return mComCycle; }
    uint32_t GetSyncWndLen() const { return mSyncWndLen; }
    uint32_t GetNetNumber() const { return mNetNumber; }
    bool GetGlobalSync() const { return mGlobalSync; }
    VNodeId GetOwnNodeId() const { return mOwnNodeId; }
    VNodeId GetMasterNodeId() const { return mMasterNodeId; }
    bool IsConfigManager() const { return mIsConfigManager; }
    const std::string& GetNetworkName() const { return mNetworkName; }
    const std::string& GetComment() const { return mComment; }

    void SetBaudrate(uint32_t kbit) { mBaudrate = kbit; }
    void SetComCycle(uint32_t v) { mComCycle = v; }
    void SetSyncWndLen(uint32_t v) { mSyncWndLen = v; }
    void SetNetNumber(uint32_t v) { mNetNumber = v; }
    void SetGlobalSync(bool on) { mGlobalSync = on; }
    void SetOwnNodeId(VNodeId id) { mOwnNodeId = id; }
    void SetMasterNodeId(VNodeId id) { mMasterNodeId = id; }
    void SetConfigManager(bool on) { mIsConfigManager = on; }
    void SetNetworkName(const std::string& name) { mNetworkName = name; }
    void SetComment(const std::string& comment) { mComment = comment; }

    /// Always true (part of the configuration's unchanged-test).
    bool IsValid() const { return true; }
    /// The master node id when it is valid and the master is the configuration manager,
    /// else 0.
    uint16_t GetEffectiveMasterNodeId() const;

    /// "M", "C" when configuration manager, a blank and the id in the current notation for a
    /// valid master id; else a single blank. Shown in the status field.
    void UpdateStatusText();
    const std::string& GetStatusText() const { return mStatusField.GetText(); }
    /// Places the status field after the existing fields.
    void InsertStatusGadget();

private:
    std::string mNetworkName;
    uint32_t mBaudrate = kDefaultBaudrate;
    uint32_t mComCycle = 0;
    uint32_t mSyncWndLen = 0;
    uint32_t mNetNumber = 1;
    std::string mComment;
    bool mGlobalSync = false;
    VNodeId mOwnNodeId{kDefaultOwnNodeId};
    VNodeId mMasterNodeId{0};
    bool mIsConfigManager = false;
    VStatusTextField mStatusField{kStatusFieldWidth};
};

/// The master node id of the global network settings when it is a valid id and the master
/// is the configuration manager, else 0.
uint16_t gGetMasterNodeId();
