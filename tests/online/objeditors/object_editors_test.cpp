// The editors of PDO communication parameters and PDO mapping entries opened,
// changed and closed as a user would: the device values then hold exactly the
// change, OK without a change leaves every text as it was, and values out of
// range keep the editor open with a message.

#include "online/objeditors/object_editors.h"

#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"
#include "base/seams/node_diagram.h"
#include "node_builder.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using zeltest::AddVar;

class ObjectEditors : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    VServicesGuard<VMessageBoxServices> boxes{MessageBoxServices()};
    std::vector<std::string> messages;
    int answer = msgbox::kIdOk;
    VNetNode node;

    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        MessageBoxServices().mShow = [this](const VMessage& m) {
            messages.push_back(m.text);
            return answer;
        };
        node.SetNodeId(5);
        zeltest::AddRecord(node, 0x1800, "TPDO1");
        AddVar(node, 0x1800, 0, "5", 5);
        AddVar(node, 0x1800, 1, "$NODEID+0x180");
        AddVar(node, 0x1800, 2, "245", 5);
        AddVar(node, 0x1800, 3, "0", 6);
        AddVar(node, 0x6000, 1, "0", 5, kAccessRO, "input", 1);
        AddVar(node, 0x6000, 2, "0", 6, kAccessRO, "wide input", 1);
        zeltest::AddRecord(node, 0x1A00, "TPDO1 mapping");
        AddVar(node, 0x1A00, 1, "0x60000108");
        node.CommitObjectChanges();
        Device(0x1800, 1) = "$NODEID+0x180";
    }
    std::string& Device(uint16_t index, uint8_t sub) {
        static std::string none;
        VChannel* c = node.FindObject(index, sub, true);
        return c ? const_cast<std::string&>(c->GetValue().GetDeviceValue()) : none;
    }
    std::map<uint32_t, std::string> DeviceValues() {
        std::map<uint32_t, std::string> values;
        for (uint16_t index : {0x1800, 0x1A00, 0x6000})
            for (uint8_t sub = 0; sub < 4; ++sub)
                if (VChannel* c = node.FindObject(index, sub, true))
                    values[uint32_t(index) << 8 | sub] = c->GetValue().GetDeviceValue();
        return values;
    }
    /// Opens the editor of the object and runs the script on it.
    void Edit(uint16_t index, uint8_t sub, const std::function<int(ui::Dialog&)>& script,
              bool locked = false) {
        hook.AnswerNextDialog(script);
        EXPECT_TRUE(RunObjectEditor(nullptr, node, index, sub, locked));
    }
};

TEST_F(ObjectEditors, OkWithoutAChangeChangesNothing) {
    const auto before = DeviceValues();
    for (auto [index, sub] : {std::pair<uint16_t, uint8_t>{0x1800, 0}, {0x1A00, 1}})
        Edit(index, sub, [](ui::Dialog& d) {
            d.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
    EXPECT_EQ(DeviceValues(), before);
    EXPECT_EQ(hook.Dialogs(), (std::vector<int>{kDlgPdoCommEditor, kDlgPdoMapEditor}));
}

TEST_F(ObjectEditors, PdoCommParameterShowsTheFieldsAndWritesExactlyTheChange) {
    auto expected = DeviceValues();
    Edit(0x1800, 1, [](ui::Dialog& d) {
        EXPECT_EQ(d.ControlText(kCtlPdoName), "TPDO1");
        EXPECT_EQ(d.ControlText(kCtlPdoCobId), "0x185");
        EXPECT_TRUE(d.ControlChecked(kCtlPdoValid));
        EXPECT_EQ(d.ControlText(kCtlPdoTransmissionType), "245");
        EXPECT_TRUE(d.FindControl(kCtlPdoTransmissionType)->IsEnabled());
        d.SetControlChecked(kCtlPdoValid, false);
        d.SetControlText(kCtlPdoInhibitTime, "100");
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    expected[0x180001] = "0x80000185";
    expected[0x180003] = "100";
    EXPECT_EQ(DeviceValues(), expected);
    EXPECT_TRUE(messages.empty());

    // A fixed kind replaces the typed number.
    Edit(0x1800, 2, [](ui::Dialog& d) {
        d.SelectControlEntry(kCtlTransmissionKind, 5);
        EXPECT_EQ(d.ControlText(kCtlPdoTransmissionType), "255");
        EXPECT_FALSE(d.FindControl(kCtlPdoTransmissionType)->IsEnabled());
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    expected[0x180002] = "255";
    EXPECT_EQ(DeviceValues(), expected);
}

TEST_F(ObjectEditors, ValuesOutOfRangeKeepTheEditorOpenAndChangeNothing) {
    const auto before = DeviceValues();
    struct Case {
        uint16_t index;
        int control;
        const char* text;
    } cases[] = {{0x1800, kCtlPdoCobId, "0x800"},       {0x1800, kCtlPdoTransmissionType, "300"},
                 {0x1800, kCtlPdoInhibitTime, "70000"}, {0x1A00, kCtlMapLength, "-1"},
                 {0x1A00, kCtlMapLength, "65"},         {0x1A00, kCtlMapSubIndex, "100"}};
    for (const Case& c : cases) {
        messages.clear();
        bool stayedOpen = false;
        Edit(c.index, c.index == 0x1A00 ? 1 : 0, [&](ui::Dialog& d) {
            d.SetControlText(c.control, c.text);
            d.PressButton(ui::kIdOk);
            stayedOpen = d.IsModal();
            d.PressButton(ui::kIdCancel);
            return ui::kIdCancel;
        });
        EXPECT_TRUE(stayedOpen) << c.text;
        EXPECT_EQ(messages.size(), 1u) << c.text;
    }
    EXPECT_EQ(DeviceValues(), before);
}

TEST_F(ObjectEditors, MappingEntryTakesTheLengthOfTheObjectItNames) {
    Edit(0x1A00, 1, [](ui::Dialog& d) {
        EXPECT_EQ(d.ControlText(kCtlMapIndex), "6000");
        EXPECT_EQ(d.ControlText(kCtlMapSubIndex), "01");
        EXPECT_EQ(d.ControlText(kCtlMapLength), "8");
        EXPECT_EQ(d.ControlText(kCtlMapName), "input");
        d.SetControlText(kCtlMapSubIndex, "02");
        wxFocusEvent leave(wxEVT_KILL_FOCUS);
        d.FindControl(kCtlMapSubIndex)->GetEventHandler()->ProcessEvent(leave);
        EXPECT_EQ(d.ControlText(kCtlMapName), "wide input");
        EXPECT_EQ(d.ControlText(kCtlMapLength), "16");
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(Device(0x1A00, 1), "0x60000210");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ObjectEditors, MappingEntryChosenFromTheMappableObjectsOfItsDirection) {
    AddVar(node, 0x6200, 1, "0", 5, kAccessWO, "output", 1);
    Edit(0x1A00, 1, [&](ui::Dialog& d) {
        hook.AnswerNextDialog([](ui::Dialog& choice) {
            auto* list = choice.Control<wxListBox>(kCtlMappableList);
            EXPECT_NE(list, nullptr);
            if (!list)
                return ui::kIdCancel;
            // A transmit PDO cannot map the write-only output; the current object is chosen.
            EXPECT_EQ(list->GetCount(), 2u);
            EXPECT_EQ(list->GetStringSelection().ToStdString(), "6000,01 input");
            choice.SetControlText(kCtlMappableList, "6000,02 wide input");
            choice.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        d.PressButton(kCtlMapSelect);
        EXPECT_EQ(d.ControlText(kCtlMapSubIndex), "02");
        EXPECT_EQ(d.ControlText(kCtlMapLength), "16");
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(Device(0x1A00, 1), "0x60000210");
}

TEST_F(ObjectEditors, ALockedObjectIsShownOnly) {
    const auto before = DeviceValues();
    Edit(
        0x1800, 1,
        [](ui::Dialog& d) {
            EXPECT_FALSE(d.FindControl(kCtlPdoCobId)->IsEnabled());
            EXPECT_FALSE(d.FindControl(kCtlPdoValid)->IsEnabled());
            EXPECT_FALSE(d.FindControl(kCtlTransmissionKind)->IsEnabled());
            d.SetControlText(kCtlPdoCobId, "0x200"); // a script can, a user cannot
            d.PressButton(ui::kIdOk);
            return ui::kIdOk;
        },
        true);
    EXPECT_EQ(DeviceValues(), before);
    EXPECT_FALSE(HasObjectEditor(node, 0x6000, 1));
    EXPECT_FALSE(HasObjectEditor(node, 0x1A00, 0));
    EXPECT_TRUE(HasObjectEditor(node, 0x1A00, 1));
}

class StartupAndDeviceEditors : public ObjectEditors {
protected:
    std::vector<std::unique_ptr<VNetNode>> others;
    VServicesGuard<VNodeDiagramServices> diagram{NodeDiagramServices()};

    /// A programmable master (id 5) whose 0x1F80 lists nodes 6 and 7 of the project and
    /// node 9, which the project does not hold.
    void MakeManager() {
        zeltest::AddVar(node, 0x1000, -1, "0x20191", 7, kAccessRW);
        zeltest::AddVar(node, 0x1004, 0, "0x00020003", 7, kAccessRW);
        zeltest::AddVar(node, 0x1004, 1, "", 7, kAccessRW);
        zeltest::AddRecord(node, 0x1F80, "NMT startup");
        AddVar(node, 0x1F80, 5, "0x1");
        AddVar(node, 0x1F80, 6, "0x00640305");
        AddVar(node, 0x1F80, 7, "0x00640305");
        AddVar(node, 0x1F80, 9, "0x11");
        node.CommitObjectChanges();
        Device(0x1800, 1) = "$NODEID+0x180";
        for (uint16_t id : {6, 7}) {
            others.push_back(std::make_unique<VNetNode>());
            others.back()->SetNodeId(id);
        }
        NodeDiagramServices().mVisitNodes = [this](const std::function<void(VChannelOwner*)>& f) {
            f(&node);
            for (auto& n : others)
                f(n.get());
        };
        auto& net = gGlobalConfiguration->GetNetConfig();
        net.SetMasterNodeId(VNodeId(5));
        net.SetConfigManager(true);
    }
    void TearDown() override {
        auto& net = gGlobalConfiguration->GetNetConfig();
        net.SetMasterNodeId(VNodeId(0));
        net.SetConfigManager(false);
    }
    std::string Value(uint16_t index, int sub) {
        VChannel* c =
            sub < 0 ? node.FindObject(index, 0, false) : node.FindObject(index, sub, true);
        return c ? c->GetValue().GetDeviceValue() : "(none)";
    }
};

TEST_F(StartupAndDeviceEditors, DeviceTypeShowsProfileAndAdditionalInfoAndWritesTheChange) {
    MakeManager();
    // Profile 401 with additional information 2: box of bit 1 checked; OK without a change.
    Edit(0x1000, 0, [&](ui::Dialog& d) {
        EXPECT_EQ(d.ControlText(kCtlDeviceProfile), "401");
        hook.AnswerNextDialog([](ui::Dialog& info) {
            EXPECT_FALSE(info.ControlChecked(kCtlAddInfoBit0));
            EXPECT_TRUE(info.ControlChecked(kCtlAddInfoBit0 + 1));
            info.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        d.PressButton(kCtlAdditionalInfo);
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(Value(0x1000, -1), "0x20191");
    Edit(0x1000, 0, [&](ui::Dialog& d) {
        hook.AnswerNextDialog([](ui::Dialog& info) {
            info.SetControlChecked(kCtlAddInfoBit0, true);
            info.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        d.PressButton(kCtlAdditionalInfo);
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(Value(0x1000, -1), "0x30191");
    // A profile out of range is refused.
    Edit(0x1000, 0, [&](ui::Dialog& d) {
        d.SetControlText(kCtlDeviceProfile, "70000");
        d.PressButton(ui::kIdOk);
        EXPECT_TRUE(d.IsModal());
        d.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Value(0x1000, -1), "0x30191");
}

TEST_F(StartupAndDeviceEditors, PdoCountsKeepEmptyFieldsAndRefuseHalvesOutOfRange) {
    MakeManager();
    Edit(0x1004, 0, [](ui::Dialog& d) {
        EXPECT_EQ(d.ControlText(kCtlPdoCountUpper0), "2");
        EXPECT_EQ(d.ControlText(kCtlPdoCountLower0), "3");
        EXPECT_EQ(d.ControlText(kCtlPdoCountUpper1), "");
        EXPECT_FALSE(d.FindControl(kCtlPdoCountUpper2)->IsEnabled());
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(Value(0x1004, 0), "0x00020003");
    EXPECT_EQ(Value(0x1004, 1), "");
    Edit(0x1004, 0, [](ui::Dialog& d) {
        d.SetControlText(kCtlPdoCountLower0, "70000");
        d.PressButton(ui::kIdOk);
        EXPECT_TRUE(d.IsModal());
        d.SetControlText(kCtlPdoCountLower0, "4");
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Value(0x1004, 0), "0x20004");
}

TEST_F(StartupAndDeviceEditors, NmtStartupKeepsEveryEntryUnlessChangedAndNeverWipesOthers) {
    MakeManager();
    EXPECT_FALSE(HasObjectEditor(node, 0x1F80, 0));                        // profile 401
    node.FindObject(0x1000, 0, false)->GetValue().SetDeviceValue("0x12E"); // 302
    node.FindObject(0x1000, 0, false)->GetValue().SetParameterValue("0x12E");
    ASSERT_TRUE(HasObjectEditor(node, 0x1F80, 0));
    Edit(0x1F80, 0, [](ui::Dialog& d) {
        EXPECT_TRUE(d.ControlChecked(kCtlStartupMaster));
        EXPECT_FALSE(d.FindControl(kCtlStartupMaster)->IsEnabled());
        EXPECT_TRUE(d.ControlChecked(kCtlStartupSameGuarding));
        EXPECT_EQ(d.ControlText(kCtlStartupGuardTime), "100");
        EXPECT_EQ(d.ControlText(kCtlStartupLifeTimeFactor), "3");
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(Value(0x1F80, 5), "0x1");
    EXPECT_EQ(Value(0x1F80, 6), "0x00640305");
    EXPECT_EQ(Value(0x1F80, 9), "0x11");
    Edit(0x1F80, 0, [](ui::Dialog& d) {
        d.SetControlText(kCtlStartupGuardTime, "70000");
        d.PressButton(ui::kIdOk);
        EXPECT_TRUE(d.IsModal());
        d.SetControlText(kCtlStartupGuardTime, "200");
        d.SetControlChecked(kCtlStartupSelf, true);
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Value(0x1F80, 5), "0x3");
    EXPECT_EQ(Value(0x1F80, 6), "0xc80305");
    EXPECT_EQ(Value(0x1F80, 7), "0xc80305");
    EXPECT_EQ(Value(0x1F80, 9), "0x11"); // not in the project: left alone
}

} // namespace
