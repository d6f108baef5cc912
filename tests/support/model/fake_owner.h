#pragma once
// A node as object-dictionary entries see it, with every property settable.

#include "model/channel/channel.h"
#include "model/channel/sdo_transfer.h"
#include "model/channel/chlist.h"

#include <string>
#include <vector>

namespace zeltest {

/// Owner node fake: id, name, lock flags, name affixes, segment table, profile, objects.
class FakeOwner : public VChannelOwner {
public:
    explicit FakeOwner(uint16_t id = 5) : mId(id) {}

    VNodeId GetNodeId() const override { return mId; }
    std::string GetName() const override { return mName; }
    const VChannelList* GetObjectList() const override { return &mObjects; }
    bool IsPdoParamLocked() const override { return mPdoLocked; }
    bool IsObjectLocked() const override { return mObjLocked; }
    std::string GetNetVarPrefix() const override { return mPrefix; }
    std::string GetNetVarSuffix() const override { return mSuffix; }
    bool SupportsDynamicChannels() const override { return mDynamic; }
    int GetDynamicSegmentCount() const override { return static_cast<int>(mSegments.size()); }
    VDynChannelSegment GetDynamicSegment(int i) const override {
        return mSegments[static_cast<size_t>(i)];
    }
    uint16_t GetLowestSegmentIndex() const override {
        if (mSegments.empty())
            return 0x5000;
        uint16_t lo = 0xFFFF;
        for (const auto& s : mSegments)
            if (s.mFirstIndex != 0 && s.mFirstIndex < lo)
                lo = s.mFirstIndex;
        return lo;
    }
    uint32_t GetDeviceProfile() const override { return mProfile; }

    /// A new entry of this node (not added anywhere).
    VChannel* Make(uint16_t index, int sub, int32_t access, uint32_t type, uint8_t mappable = 1,
                   const std::string& name = "ch") {
        auto* ch = new VChannel(this);
        ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
        ch->SetAccessType(access);
        ch->GetValue().SetDataType(type);
        ch->SetPdoMapping(mappable);
        ch->SetName(name);
        return ch;
    }

    VNodeId mId;
    std::string mName = "node";
    bool mPdoLocked = false;
    bool mObjLocked = false;
    std::string mPrefix;
    std::string mSuffix;
    bool mDynamic = false;
    std::vector<VDynChannelSegment> mSegments;
    uint32_t mProfile = 0;
    VChannelList mObjects;
};

/// Records every SDO download it is asked for.
class FakeSdo : public VSdoTransfer {
public:
    struct Call {
        bool file = false;
        bool wait = false;
        bool mode = false;
        uint16_t node = 0, index = 0;
        uint8_t sub = 0;
        std::vector<uint8_t> data;
        std::string fileName;
    };
    bool SdoDownload(uint16_t n, uint16_t i, uint8_t s, const uint8_t* d, uint32_t len,
                     bool mode) override {
        mCalls.push_back({false, true, mode, n, i, s, {d, d + len}, {}});
        return mResult;
    }
    bool StartSdoDownload(uint16_t n, uint16_t i, uint8_t s, const uint8_t* d,
                          uint32_t len) override {
        mCalls.push_back({false, false, false, n, i, s, {d, d + len}, {}});
        return mResult;
    }
    bool SdoDownloadFile(uint16_t n, uint16_t i, uint8_t s, const std::string& f,
                         bool mode) override {
        mCalls.push_back({true, true, mode, n, i, s, {}, f});
        return mResult;
    }
    bool StartSdoDownloadFile(uint16_t n, uint16_t i, uint8_t s, const std::string& f) override {
        mCalls.push_back({true, false, false, n, i, s, {}, f});
        return mResult;
    }
    std::vector<Call> mCalls;
    bool mResult = true;
};

} // namespace zeltest
