// The tool report dialog driven as the user would: the lists and buttons after
// loading, creating the selected variable, correcting every type, OK opening
// the variable-list editor with the report's mode; and ShowToolReport taking
// the report's name out of the DCF, opening nothing for an empty report and
// telling a damaged one.

#include "editor/toolreport/tool_report_dlg.h"

#include "model/channel/channel.h"
#include "model/netvars/netvar_description.h"
#include "model/node/netnode.h"
#include "node_builder.h"
#include "test_env.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/wx.h>

bool IsNodeEdition() {
    return false;
}

namespace {

using zeltest::AddVar;

class ToolReportDlg : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        node.GetHeader()->mDynamicChannelsSupported = 1;
        AddVar(node, 0x1000, -1, "0x195");
        node.GetNetVarDescription().InstallDefault(true);
        level = AddVar(node, 0x2001, -1, "0", 3, kAccessRW, "Level", 1);
        node.SetName("press");
        dcf = dir / "D005.DCF";
    }
    /// A DCF naming `report`, and the report file with `text`.
    void ToolLeft(const std::string& text) {
        zeltest::WriteFile(dcf, "[Tools]\nReportFile=tool.rep\n");
        zeltest::WriteFile(dir / "tool.rep", text);
    }

    zeltest::TempDir dir;
    zeltest::ScriptedHook hook;
    VNetNode node{5};
    VChannel* level = nullptr;
    std::filesystem::path dcf;
    int editedMode = 0;
    VToolReportHooks hooks{nullptr, [this](VNetNode&, int mode) { editedMode = mode; }};
};

TEST_F(ToolReportDlg, CreateSelectedCorrectAllAndOk) {
    ToolLeft("[UNRESOLVED]\nItems=2\nVar1=Torque\nType1=4\nVar2=Flow\nType2=6\n"
             "[TYPEMISMATCH]\nItems=1\nVar1=Level\nType1=4\n");
    std::vector<std::string> before, after, mismatch;
    bool buttonsOn = false, correctOff = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& dlg = dynamic_cast<VToolReportDialog&>(d);
        EXPECT_EQ(dlg.GetTitle().utf8_string(), "Tool Report press");
        before = dlg.Lines(kCtlToolRepUnresolved);
        mismatch = dlg.Lines(kCtlToolRepMismatch);
        buttonsOn = d.FindControl(kCtlToolRepCreateSelected)->IsEnabled() &&
                    d.FindControl(kCtlToolRepCorrectAll)->IsEnabled();
        d.Control<wxListBox>(kCtlToolRepUnresolved)->SetSelection(1); // Flow
        d.PressButton(kCtlToolRepCreateSelected);
        after = dlg.Lines(kCtlToolRepUnresolved);
        d.PressButton(kCtlToolRepCorrectAll);
        correctOff = !d.FindControl(kCtlToolRepCorrectAll)->IsEnabled();
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_TRUE(ShowToolReport(node, dcf.string(), "Zel", hooks));
    EXPECT_EQ(before, (std::vector<std::string>{"Torque: DINT", "Flow: UINT"}));
    EXPECT_EQ(mismatch, (std::vector<std::string>{"Level: Program = DINT, Zel = Int16"}));
    EXPECT_TRUE(buttonsOn);
    EXPECT_EQ(after, (std::vector<std::string>{"Torque: DINT"}));
    EXPECT_TRUE(correctOff);
    EXPECT_EQ(level->GetDataType(), 4u);
    std::vector<std::string> boxes;
    for (const auto& b : hook.Boxes())
        boxes.push_back(b.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The selected variables were created.",
                                               "The types were corrected."}));
    EXPECT_EQ(editedMode, 1); // an unresolved entry is left
    EXPECT_EQ(zeltest::ReadFile(dcf).find("tool.rep"), std::string::npos);
}

TEST_F(ToolReportDlg, EmptyOrDamagedReportsOpenNoDialogButLeaveTheDcf) {
    struct Case {
        const char* what;
        std::string text;
        std::string told;
    };
    const Case cases[] = {
        {"no items", "[UNRESOLVED]\nItems=0\n[UNUSED]\n", ""},
        {"binary", std::string("\0\1\2\3", 4), "holds binary data"},
        {"impossible count", "[UNUSED]\nItems=1000000\n", "more items"},
    };
    for (const Case& c : cases) {
        hook.Clear();
        ToolLeft(c.text);
        EXPECT_FALSE(ShowToolReport(node, dcf.string(), "Zel", hooks)) << c.what;
        EXPECT_TRUE(hook.Dialogs().empty()) << c.what;
        EXPECT_EQ(zeltest::ReadFile(dcf).find("tool.rep"), std::string::npos) << c.what;
        if (c.told.empty())
            EXPECT_TRUE(hook.Boxes().empty()) << c.what;
        else
            EXPECT_NE(hook.LastText().find(c.told), std::string::npos) << c.what;
    }
    EXPECT_EQ(editedMode, 0);
}

} // namespace
