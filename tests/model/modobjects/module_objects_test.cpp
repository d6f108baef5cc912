// Expansion of module descriptions into a modular node's objects, over small
// modular device files written for the tests.

#include "model/modobjects/mod_mgr.h"
#include "model/modobjects/module_objects.h"
#include "model/modular/node_modules.h"

#include "model/channel/channel.h"
#include "model/channel/channel_env.h"
#include "model/channel/chlist.h"
#include "base/memini/memini.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "node_builder.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace {

using zeltest::AddRecord;
using zeltest::AddVar;

/// A head station with four supported modules:
/// 1 DI4: four inputs added to 0x6000; 2 AI: 0;20 bits of UNSIGNED16 added to 0x6000 (2);
/// 3 LIM: 0x6000 limited to 6 sub-objects; 4 FIX: brings object 0x2100 "Input" (compact 3).
const char* kHeadStation = R"([FileInfo]
FileVersion=1
[DeviceInfo]
ProductName=Head
[MandatoryObjects]
SupportedObjects=1
1=0x1000
[1000]
ParameterName=Device type
ObjectType=7
DataType=7
AccessType=ro
DefaultValue=0x191
[SupportedModules]
NrOfEntries=4
1=1
2=2
3=3
4=4
[M1ModuleInfo]
ProductName=DI4
[M1SubExtends]
NrOfEntries=1
1=0x6000
[M1SubExt6000]
ParameterName=DigIn
Count=4
DataType=5
AccessType=ro
PDOMapping=1
DefaultValue=0
[M1SubExt1027]
DefaultValue=0x0101
[M1Comments]
Lines=2
Line1="Four digital"
Line2="inputs"
[M2ModuleInfo]
ProductName=AI
[M2SubExtends]
NrOfEntries=1
1=0x6000
[M2SubExt6000]
ParameterName=Analog
Count=0;20
DataType=6
AccessType=rw
DefaultValue=7
[M3ModuleInfo]
ProductName=LIM
[M3SubExtends]
NrOfEntries=1
1=0x6000
[M3SubExt6000]
ParameterName=Lim
Count=4
DataType=5
ObjExtend=6
[M4ModuleInfo]
ProductName=FIX
[M4FixedObjects]
NrOfEntries=1
1=0x2100
[M4Fixed2100]
ParameterName=Input
ObjectType=8
DataType=7
AccessType=ro
DefaultValue=5
CompactSubObj=3
)";

class ModularTest : public ::testing::Test {
protected:
    void SetUp() override {
        NodeServices().mShowMessage = [this](const std::string& t) { mMessages.push_back(t); };
        ChannelServices().mShowMessage = NodeServices().mShowMessage;
        zeltest::WriteFile(mDir / "head.eds", kHeadStation);
        mNode.LoadFile((mDir / "head.eds").string());
        mIni.LoadFromText(kHeadStation);
        mIni.SetPath((mDir / "head.eds").string());
    }
    void TearDown() override {
        NodeServices() = {};
        ChannelServices().mShowMessage = nullptr;
    }

    int Build(std::vector<uint32_t> modules) {
        VSelectedNodeModules s;
        for (uint32_t m : modules)
            s.Add(m);
        return BuildModuleObjects(mNode, s, &mIni);
    }
    VChannel* Sub(uint16_t index, int sub) {
        return mNode.FindObject(index, static_cast<uint8_t>(sub), true);
    }
    std::string Value(uint16_t index, int sub) {
        VChannel* c = Sub(index, sub);
        return c ? c->GetValue().GetParameterValue() : "<none>";
    }
    int SubCount(uint16_t index) {
        VChannel* o = mNode.FindObject(index, 0, false);
        return o && o->GetElements() ? o->GetElements()->GetCount() : -1;
    }

    zeltest::TempDir mDir;
    VNetNode mNode{5};
    VMemIniFile mIni;
    std::vector<std::string> mMessages;
};

TEST_F(ModularTest, ModuleListsReadAtLoad) {
    EXPECT_EQ(mNode.GetPossibleModules().GetCount(), 4);
    EXPECT_TRUE(mNode.HasSupportedModules());
    EXPECT_EQ(mNode.GetPossibleModules().Get(0)->GetId(), 0x0101);
    EXPECT_EQ(mNode.GetSelectedModules().GetCount(), 0);
}

TEST_F(ModularTest, TwoModulesExtendOneObjectAndOneIsRemoved) {
    ASSERT_EQ(Build({0, 0}), 1);
    EXPECT_EQ(SubCount(0x6000), 9);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Sub(0x6000, k)->GetName(), "DigIn_" + std::to_string(k));
    EXPECT_EQ(Value(0x6000, 0), "0x8");
    EXPECT_EQ(Sub(0x6000, 0)->GetName(), "NrOfEntries");
    EXPECT_EQ(Sub(0x6000, 1)->GetAccessType(), kAccessRO);
    EXPECT_EQ(Sub(0x6000, 1)->GetPdoMapping(), 1);
    ASSERT_EQ(Build({0}), 1);
    EXPECT_EQ(Sub(0x6000, 5), nullptr);
    EXPECT_EQ(SubCount(0x6000), 5);
    EXPECT_EQ(Value(0x6000, 0), "0x4");
    ASSERT_EQ(Build({}), 1); // the last module that extends it: the object goes
    EXPECT_EQ(mNode.FindObject(0x6000, 0, false), nullptr);
}

TEST_F(ModularTest, ProcessDataSizeAndObjExtendLimit) {
    ASSERT_EQ(Build({1}), 1);
    EXPECT_EQ(SubCount(0x6000), 3); // 20 bits of UNSIGNED16: two sub-objects
    EXPECT_EQ(Sub(0x6000, 2)->GetName(), "Analog_2");
    ASSERT_EQ(Build({2, 0, 0}), 1); // 12 sub-objects, limited by ObjExtend=6
    EXPECT_EQ(Value(0x6000, 0), "0x6");
    EXPECT_EQ(Sub(0x6000, 7), nullptr);
    EXPECT_EQ(Sub(0x6000, 5)->GetName(), "DigIn_5");
    EXPECT_EQ(Sub(0x6000, 5)->GetAccessType(), kAccessRO);
}

TEST_F(ModularTest, ObjExtendOutsideItsRangeMeansNoLimit) {
    struct Case {
        const char* extend;
        const char* count;
    };
    for (const Case& c : {Case{"6", "0x6"}, Case{"0", "0xc"}, Case{"300", "0xc"}}) {
        MemIniSetString("M3SubExt6000", "ObjExtend", c.extend, &mIni);
        ASSERT_EQ(Build({}), 1);
        ASSERT_EQ(Build({2, 0, 0}), 1);
        EXPECT_EQ(Value(0x6000, 0), c.count) << c.extend;
    }
}

TEST_F(ModularTest, UserValuesOfModulesThatStaySurvive) {
    ASSERT_EQ(Build({0, 1}), 1); // DigIn 1..4, Analog 5..6
    Sub(0x6000, 5)->GetValue().SetParameterValue("123");
    Sub(0x6000, 2)->GetValue().SetParameterValue("9");
    ASSERT_EQ(Build({0, 0, 1}), 1); // a second DI4 is plugged before the AI
    EXPECT_EQ(Sub(0x6000, 9)->GetName(), "Analog_9");
    EXPECT_EQ(Value(0x6000, 9), "123");
    EXPECT_EQ(Value(0x6000, 2), "9");
    EXPECT_EQ(Value(0x6000, 6), "0"); // the new module's sub-objects start from the file
    ASSERT_EQ(Build({1}), 1);         // both DI4 removed: the AI moves to the front
    EXPECT_EQ(Sub(0x6000, 1)->GetName(), "Analog_1");
    EXPECT_EQ(Value(0x6000, 1), "123");
    EXPECT_EQ(Value(0x6000, 2), "7");
}

TEST_F(ModularTest, FixedObjectComesAndGoesWithItsModule) {
    ASSERT_EQ(Build({3}), 1);
    VChannel* obj = mNode.FindObject(0x2100, 0, false);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetName(), "Input");
    EXPECT_EQ(Sub(0x2100, 0)->GetName(), "NrOfObjects");
    EXPECT_EQ(Value(0x2100, 0), "3");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(Sub(0x2100, k)->GetName(), "Input" + std::to_string(k));
        EXPECT_EQ(Value(0x2100, k), "5");
    }
    EXPECT_EQ(obj->GetPdoMapping(), 0);
    Sub(0x2100, 2)->GetValue().SetParameterValue("77");
    ASSERT_EQ(Build({3, 0}), 1);
    EXPECT_EQ(Value(0x2100, 2), "77"); // an object that stays is not made again
    ASSERT_EQ(Build({0}), 1);
    EXPECT_EQ(mNode.FindObject(0x2100, 0, false), nullptr);
}

TEST_F(ModularTest, InvalidModuleNumberIsRefusedAndNothingChanges) {
    ASSERT_EQ(Build({0}), 1);
    Sub(0x6000, 1)->GetValue().SetParameterValue("1");
    const int objects = mNode.GetObjects()->GetCount();
    EXPECT_EQ(Build({0, 7}), 0);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0], "Invalid Module entry in " + (mDir / "head.eds").string());
    EXPECT_EQ(mNode.GetObjects()->GetCount(), objects);
    EXPECT_EQ(SubCount(0x6000), 5);
    EXPECT_EQ(Value(0x6000, 1), "1");
    EXPECT_EQ(mNode.GetSelectedModules().GetCount(), 1);
}

TEST_F(ModularTest, MissingDescriptionsLeaveTheNodeAsItWas) {
    ASSERT_EQ(Build({0}), 1);
    VSelectedNodeModules none;
    NodeServices().mProjectDirectory = [this] { return (mDir / "nowhere").string(); };
    EXPECT_EQ(BuildModuleObjects(mNode, none), 0); // the DCF cannot be read
    EXPECT_EQ(mMessages.back(), "Invalid module descriptions");
    EXPECT_EQ(SubCount(0x6000), 5);
    EXPECT_EQ(mNode.GetSelectedModules().GetCount(), 1);
}

TEST_F(ModularTest, DescriptionsFromTheNodesDcf) {
    zeltest::WriteFile(mDir / "D005.DCF", kHeadStation);
    NodeServices().mProjectDirectory = [this] { return mDir.path().string(); };
    VSelectedNodeModules one;
    one.Add(0);
    EXPECT_EQ(BuildModuleObjects(mNode, one), 1);
    EXPECT_EQ(SubCount(0x6000), 5);
    EXPECT_TRUE(IsModuleObject(mNode, VIndexSubIndex(0x6000, 1, true)));
    EXPECT_FALSE(IsModuleObject(mNode, VIndexSubIndex(0x6000, 0, false)));
    EXPECT_TRUE(IsModuleObject(mNode, VIndexSubIndex(0x2100, 0, false)));
    EXPECT_FALSE(IsModuleObject(mNode, VIndexSubIndex(0x1000, 0, false)));
}

TEST_F(ModularTest, ConnectedModulesWrittenAndReadBack) {
    ASSERT_EQ(Build({3, 0}), 1);
    const std::string dcf = (mDir / "out.dcf").string();
    zeltest::WriteFile(dcf, kHeadStation); // the project's DCF starts as a copy of the EDS
    mNode.StoreFile(dcf);
    VMemIniFile out;
    ASSERT_TRUE(out.Load(dcf, kMemIniReadOnly));
    EXPECT_EQ(MemIniGetInt("ConnectedModules", "NrOfEntries", 0, &out), 2);
    EXPECT_EQ(MemIniGetInt("ConnectedModules", "1", 0, &out), 4);
    EXPECT_EQ(MemIniGetInt("ConnectedModules", "2", 0, &out), 1);
    VNetNode back(5);
    back.LoadFile(dcf);
    EXPECT_TRUE(mMessages.empty()) << mMessages.front();
    ASSERT_EQ(back.GetSelectedModules().GetCount(), 2);
    EXPECT_EQ(back.GetSelectedModules().Get(0), 3);
}

TEST_F(ModularTest, InvalidConnectedModuleAtLoadEmptiesTheSelection) {
    std::string text = std::string(kHeadStation) + "[ConnectedModules]\nNrOfEntries=1\n1=9\n";
    zeltest::WriteFile(mDir / "bad.dcf", text);
    VNetNode node(5);
    node.LoadFile((mDir / "bad.dcf").string());
    EXPECT_EQ(node.GetSelectedModules().GetCount(), 0);
    EXPECT_EQ(node.GetPossibleModules().GetCount(), 4);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].rfind("Invalid Module entry in ", 0), 0u);
}

TEST_F(ModularTest, ReadOnlyMappingClippedToExistingObjects) {
    AddVar(mNode, 0x6100, -1, "0", 5);
    AddRecord(mNode, 0x1A00);
    AddVar(mNode, 0x1A00, 0, "4", 5, kAccessRO);
    for (int k = 1; k <= 4; ++k) {
        VChannel* e = AddVar(mNode, 0x1A00, k, "", 7, kAccessRO);
        e->GetValue().SetDefaultValue(k == 3 ? "0x70000108" : "0x61000008");
    }
    ClipPdoMappingsToObjects(mNode);
    EXPECT_EQ(Value(0x1A00, 0), "0x2");
}

TEST_F(ModularTest, ModulePdosAreMarked) {
    ASSERT_EQ(Build({}), 1);
    AddRecord(mNode, 0x1800);
    AddVar(mNode, 0x1800, 1, "0x185", 7, kAccessRO);
    AddRecord(mNode, 0x1A00);
    AddVar(mNode, 0x1A00, 0, "1", 5, kAccessRO);
    AddVar(mNode, 0x1A00, 1, "0x60000108", 7, kAccessRO); // a module object not plugged
    AddRecord(mNode, 0x1A01);
    AddVar(mNode, 0x1A01, 0, "1", 5, kAccessRO);
    AddVar(mNode, 0x1A01, 1, "0x10000020", 7, kAccessRO); // an object of the head
    MarkModulePdos(mNode, &mIni);
    EXPECT_TRUE(Sub(0x1A00, 1)->GetObjFlags() & kObjFlagModulePdo);
    EXPECT_TRUE(Sub(0x1800, 1)->GetObjFlags() & kObjFlagModulePdo);
    EXPECT_FALSE(Sub(0x1A01, 1)->GetObjFlags() & kObjFlagModulePdo);
}

TEST_F(ModularTest, WorkingCopyOfThePage) {
    ASSERT_EQ(Build({0}), 1);
    VModMgr mgr(mNode);
    mgr.Plug(1);
    mgr.Plug(9); // not a supported module
    mgr.Plug(3);
    ASSERT_EQ(mgr.GetSelection().GetCount(), 3);
    EXPECT_EQ(mgr.MoveLater(0), 1);
    EXPECT_EQ(mgr.MoveLater(2), 2); // the last place stays
    EXPECT_EQ(mgr.MoveEarlier(0), 0);
    EXPECT_EQ(mgr.GetSelection().Get(0), 1);
    EXPECT_EQ(mgr.GetSelection().Get(1), 0);
    EXPECT_EQ(mNode.GetSelectedModules().GetCount(), 1); // the node is untouched
    mgr.Unplug(2);
    EXPECT_EQ(mgr.Apply(&mIni), 1);
    EXPECT_EQ(mNode.GetSelectedModules(), mgr.GetSelection());
    EXPECT_EQ(Sub(0x6000, 1)->GetName(), "Analog_1");
    mgr.Unplug(0);
    mgr.Reload();
    EXPECT_EQ(mgr.GetSelection().GetCount(), 2);
    EXPECT_EQ(VModMgr::GetModuleComment(mIni, 0), "Four digital\ninputs");
    EXPECT_EQ(VModMgr::GetModuleComment(mIni, 1), "");
}

} // namespace
