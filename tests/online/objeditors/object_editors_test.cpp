// The editors of PDO communication parameters and PDO mapping entries opened,
// changed and closed as a user would: the device values then hold exactly the
// change, OK without a change leaves every text as it was, and values out of
// range keep the editor open with a message.

#include "online/objeditors/object_editors.h"

#include "base/seams/msgbox.h"
#include "node_builder.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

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

} // namespace
