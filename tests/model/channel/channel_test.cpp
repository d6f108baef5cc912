// Construction, copying, sub-objects and the properties an entry takes from
// its owner node.

#include "fake_owner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zeltest::FakeOwner;

TEST(Channel, NewEntryDefaults) {
    FakeOwner node;
    VChannel ch(&node);
    EXPECT_EQ(ch.GetOwner(), &node);
    EXPECT_EQ(ch.GetNode(), nullptr); // the fake is no full node
    EXPECT_EQ(ch.GetName(), "");
    EXPECT_EQ(ch.GetObjFlags(), 0u);
    EXPECT_EQ(ch.GetAccessType(), kAccessRO);
    EXPECT_EQ(ch.GetDataType(), 0u);
    EXPECT_EQ(ch.GetObjectType(), kOTVar);
    EXPECT_EQ(ch.GetValue().GetDeviceState(), 1u);
    EXPECT_EQ(ch.GetIndex(), 0);
    EXPECT_FALSE(ch.HasSubIndex());
    EXPECT_EQ(ch.GetElements(), nullptr);
    EXPECT_EQ(ch.GetCategoryBits(), 0u);
    EXPECT_EQ(ch.GetTempMark(), 0u);
    EXPECT_EQ(ch.GetPdoMapping(), 0);
}

TEST(Channel, CopyAndAssignment) {
    FakeOwner nodeA(1), nodeB(2);
    VChannel src(&nodeA);
    src.SetName("Speed");
    src.SetIndexSubIndex(0x6000, 1, true);
    src.SetAccessType(kAccessRW);
    src.SetValue(6, "0x10");
    src.SetPdoMapping(1);
    src.SetCategoryBits(4);
    src.SetTempMark(2);
    src.SetObjFlags(kObjFlagNoDownload);
    src.GetLinks().SetSize(1);
    src.GetLinks().Add(VIndexSubIndex(0x6001, 0, false));
    src.AddElement(nodeA.Make(0x6000, 1, kAccessRO, 5));

    VChannel copy(src); // everything but the sub-objects
    EXPECT_EQ(copy.GetName(), "Speed");
    EXPECT_EQ(copy.GetOwner(), &nodeA);
    EXPECT_EQ(copy.GetLinks().GetSize(), 1u);
    EXPECT_EQ(copy.GetCategoryBits(), 4u);
    EXPECT_EQ(copy.GetTempMark(), 2u);
    EXPECT_EQ(copy.GetPdoMapping(), 1);
    EXPECT_EQ(copy.GetValue().GetParameterValue(), "0x10");
    EXPECT_EQ(copy.GetElements(), nullptr);

    VChannel target(&nodeB); // keeps its links, owner and sub-objects
    target.GetLinks().SetSize(3);
    target.AddElement(nodeB.Make(0x7000, 1, kAccessRO, 5));
    VChannelList* elements = target.GetElements();
    target = src;
    EXPECT_EQ(target.GetName(), "Speed");
    EXPECT_EQ(target.GetIndexSubIndex(), src.GetIndexSubIndex());
    EXPECT_EQ(target.GetAccessType(), kAccessRW);
    EXPECT_EQ(target.GetObjFlags(), kObjFlagNoDownload);
    EXPECT_EQ(target.GetTempMark(), 2u);
    EXPECT_EQ(target.GetOwner(), &nodeB);
    EXPECT_EQ(target.GetLinks().GetSize(), 3u);
    EXPECT_EQ(target.GetElements(), elements);

    VChannelValue v;
    v.SetTypedValue(7, "5");
    v.SetDeviceValue("6");
    v.SetDeviceState(9);
    target = v; // the value part only
    EXPECT_EQ(target.GetDataType(), 7u);
    EXPECT_EQ(target.GetValue().GetDeviceValue(), "6");
    EXPECT_EQ(target.GetValue().GetDeviceState(), 9u);
    EXPECT_EQ(target.GetName(), "Speed");
}

TEST(Channel, FlagsAndCategories) {
    VChannel ch;
    ch.SetObjFlags(0x20000002u);
    ch.SetPdoMark(true);
    EXPECT_TRUE(ch.HasPdoMark());
    EXPECT_EQ(ch.GetObjFlags(), 0xA0000002u); // other bits are kept
    ch.SetPdoMark(false);
    EXPECT_EQ(ch.GetObjFlags(), 0x20000002u);
    EXPECT_FALSE(ch.RefusesWriteOnDownload());
    ch.SetCategoryBits(2);
    EXPECT_TRUE(ch.IsInViewCategory(6));
    EXPECT_FALSE(ch.IsInViewCategory(5));
}

TEST(Channel, WritableChangeableDownloadable) {
    struct Case {
        int32_t access;
        uint16_t index;
        bool pdoLocked, objLocked, noDownload;
        bool writable, changeable, downloadable;
    };
    const Case cases[] = {
        {kAccessRW, 0x2000, false, false, false, true, true, true},
        {kAccessRO, 0x2000, false, false, false, false, false, false},
        {kAccessConst, 0x2000, false, false, false, false, false, false},
        {kAccessWO, 0x2000, false, false, true, true, true, false},
        {kAccessRWW, 0x2000, false, true, false, true, false, true},
        {kAccessRWR, 0x2000, true, false, false, true, true, true},
        {kAccessRW, 0x1400, true, false, false, true, false, true},
        {kAccessRW, 0x1BFF, false, true, false, true, true, true},
        {kAccessRW, 0x13FF, true, false, false, true, true, true},
        {kAccessRW, 0x1C00, false, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        FakeOwner node;
        node.mPdoLocked = c.pdoLocked;
        node.mObjLocked = c.objLocked;
        std::unique_ptr<VChannel> ch(node.Make(c.index, 1, c.access, 7));
        ch->SetObjFlags(c.noDownload ? kObjFlagNoDownload : 0);
        SCOPED_TRACE(::testing::Message() << std::hex << c.index << " access " << c.access);
        EXPECT_EQ(ch->IsWritable(), c.writable);
        EXPECT_EQ(ch->IsChangeable(), c.changeable);
        EXPECT_EQ(ch->IsDownloadable(), c.downloadable);
    }
}

TEST(Channel, ObjectClass) {
    const std::pair<uint16_t, int> cases[] = {{0x1000, 0}, {0x1001, 0}, {0x1018, 0}, {0x1002, 1},
                                              {0x1017, 1}, {0x1FFF, 1}, {0x2000, 2}, {0x5FFF, 2},
                                              {0x6000, 1}, {0xA000, 1}, {0x0005, 1}};
    for (const auto& [index, cls] : cases) {
        VChannel ch;
        ch.SetIndexSubIndex(index, 0, false);
        EXPECT_EQ(ch.GetObjectClass(), cls) << std::hex << index;
    }
}

TEST(Channel, SubObjects) {
    FakeOwner node;
    VChannel rec(&node);
    EXPECT_EQ(rec.FindElementBySubIndex(0), nullptr);
    rec.AddElement(node.Make(0x1018, 2, kAccessRO, 7, 0, "b"));
    rec.AddElement(node.Make(0x1018, 0, kAccessRO, 5, 0, "n"));
    rec.AddElement(node.Make(0x1018, 2, kAccessRO, 7, 0, "a")); // same key, sorts first
    ASSERT_NE(rec.GetElements(), nullptr);
    EXPECT_EQ(rec.GetElements()->GetCount(), 3);
    EXPECT_EQ(rec.FindElementBySubIndex(0)->GetName(), "n");
    EXPECT_EQ(rec.FindElementBySubIndex(2)->GetName(), "a");
    EXPECT_EQ(rec.FindElementBySubIndex(1), nullptr);
}

TEST(Channel, ObjectLinked) {
    FakeOwner node;
    VChannel* target = node.Make(0x2000, 1, kAccessRW, 7);
    VChannel* rec = node.Make(0x2100, -1, kAccessRW, 0);
    VChannel* sub = node.Make(0x2100, 1, kAccessRW, 7);
    sub->GetLinks().SetSize(1);
    sub->GetLinks().Add(VIndexSubIndex(0x2000, 1, true));
    rec->AddElement(sub);
    VChannel* lonely = node.Make(0x2200, 1, kAccessRW, 7);
    node.mObjects.Add(target);
    node.mObjects.Add(rec);
    node.mObjects.Add(lonely);
    EXPECT_TRUE(target->IsObjectLinked()); // listed by a sub-object
    EXPECT_FALSE(lonely->IsObjectLinked());
    EXPECT_FALSE(VChannel().IsObjectLinked()); // no owner
}

TEST(Channel, MakeCounterpart) {
    struct Case {
        int32_t otherAccess;
        int32_t access;
    };
    const Case cases[] = {
        {kAccessRW, kAccessWO},  {kAccessRO, kAccessWO}, {kAccessConst, kAccessWO},
        {kAccessRWR, kAccessWO}, {kAccessWO, kAccessRO}, {kAccessRWW, kAccessRO},
        {9, kAccessRW}};
    for (const Case& c : cases) {
        FakeOwner other(3), self(4);
        other.mPrefix = "N3_";
        other.mSuffix = "_in";
        std::unique_ptr<VChannel> src(other.Make(0x6000, 1, c.otherAccess, 6, 0, "Speed"));
        src->GetValue().SetLowLimit("0");
        src->GetValue().SetHighLimit("100");
        src->GetValue().SetDefaultValue("5");
        src->GetValue().SetParameterValue("7");
        VChannel cp(&self);
        cp.GetValue().SetParameterValue("old");
        cp.MakeCounterpart(*src);
        EXPECT_EQ(cp.GetName(), "N3_Speed_in");
        EXPECT_EQ(cp.GetAccessType(), c.access) << c.otherAccess;
        EXPECT_EQ(cp.GetObjectType(), kOTVar);
        EXPECT_EQ(cp.GetPdoMapping(), 1);
        EXPECT_EQ(cp.GetDataType(), 6u);
        EXPECT_EQ(cp.GetValue().GetLowLimit(), "0");
        EXPECT_EQ(cp.GetValue().GetHighLimit(), "100");
        EXPECT_EQ(cp.GetValue().GetDefaultValue(), "");
        EXPECT_EQ(cp.GetValue().GetParameterValue(), "");
        EXPECT_EQ(cp.GetOwner(), &self);
    }
}

TEST(Channel, OrderOfEntries) {
    FakeOwner node;
    // Each entry sorts before the next one.
    std::vector<std::unique_ptr<VChannel>> v;
    v.emplace_back(node.Make(0x1000, -1, kAccessRO, 7, 0, "z"));
    v.emplace_back(node.Make(0x1000, 0, kAccessRO, 7, 0, "z"));
    v.emplace_back(node.Make(0x1000, 1, kAccessRO, 7, 0, "z"));
    v.emplace_back(node.Make(0x1000, 1, kAccessRO, 7, 1, "z"));
    v.emplace_back(node.Make(0x1000, 1, kAccessConst, 7, 1, "z"));
    v.emplace_back(node.Make(0x1000, 1, kAccessConst, 5, 1, "a"));
    v.emplace_back(node.Make(0x1000, 1, kAccessConst, 5, 1, "b"));
    v.emplace_back(node.Make(0x1001, -1, kAccessRW, 7, 0, "a"));
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(VChannel::CompareOrder(*v[i], *v[i]), 0);
        for (size_t j = i + 1; j < v.size(); ++j) {
            EXPECT_LT(VChannel::CompareOrder(*v[i], *v[j]), 0) << i << " " << j;
            EXPECT_GT(VChannel::CompareOrder(*v[j], *v[i]), 0) << j << " " << i;
        }
    }
}

} // namespace
