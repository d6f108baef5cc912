#pragma once
// A fake node for the PDO map: PDO counts, capabilities and the CompactPDO mask
// settable; objects added and removed in its own list.

#include "link_fakes.h"
#include "linking/pdomap/map_struct.h"

#include <set>

namespace linktest {

class FakeMapNode : public FakeNode, public VPdoMapNode {
public:
    explicit FakeMapNode(uint16_t id) : FakeNode(id) {}

    VChannelOwner& Owner() override { return *this; }
    const VChannelOwner& Owner() const override { return *this; }
    void GetPdoCounts(int& rx, int& tx) const override {
        rx = mRx;
        tx = mTx;
    }
    bool CanAddPdos() const override { return mCanAdd; }
    bool IsCompactPdoBitSet(int n) const override { return mCompact.count(n) != 0; }
    void AddObject(VChannel* object) override { mObjects.Add(object); }
    void RemoveObject(VChannel* object) override {
        ++mRemoved;
        for (int i = 0; i < mObjects.GetSlotCount(); ++i) {
            VChannel* top = mObjects.GetSlot(i);
            if (!top)
                continue;
            if (top == object) {
                mObjects.Remove(object, true);
                return;
            }
            if (top->GetElements() && top->GetIndex() == object->GetIndex()) {
                top->GetElements()->Remove(object, true);
                return;
            }
        }
    }
    uint32_t GetBitLengthAt(const VIndexSubIndex& key) const override {
        for (int i = 0; i < mObjects.GetSlotCount(); ++i) {
            VChannel* ch = mObjects.GetSlot(i);
            if (ch && ch->GetIndex() == key.GetIndex())
                return GetBitLength(ch->GetDataType());
        }
        return 0;
    }
    void AfterPdoWrite() override { ++mAfterWrite; }
    uint32_t GetMapFacility() const override { return mFacility; }
    uint32_t GetDummyEntry(uint32_t bits) const override {
        switch (bits) {
        case 8:
            return 0x00050008;
        case 16:
            return 0x00060010;
        case 32:
            return 0x00070020;
        default:
            return 0;
        }
    }

    /// Sub-object of an object, or null.
    VChannel* Sub(uint16_t index, uint8_t sub) {
        for (int i = 0; i < mObjects.GetSlotCount(); ++i)
            if (VChannel* ch = mObjects.GetSlot(i); ch && ch->GetIndex() == index)
                return ch->FindElementBySubIndex(sub);
        return nullptr;
    }
    std::string Value(uint16_t index, uint8_t sub) {
        VChannel* e = Sub(index, sub);
        return e ? e->GetValue().GetParameterValue() : std::string("<none>");
    }

    int mRx = 4;
    int mTx = 4;
    bool mCanAdd = true;
    std::set<int> mCompact = {1, 2, 3, 5};
    int mRemoved = 0;
    int mAfterWrite = 0;
    uint32_t mFacility = 1;
};

} // namespace linktest
