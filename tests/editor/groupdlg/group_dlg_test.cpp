// The group dialog under a display, answered through the test hook.

#include "editor/groupdlg/group_dlg.h"

#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

zeltest::ScriptedHook::DialogScript Edit(std::string name, std::string comment, int button,
                                         std::string* shownName = nullptr) {
    return [=](ui::Dialog& d) {
        EXPECT_EQ(d.ResourceId(), kDlgGroup);
        if (shownName)
            *shownName = d.ControlText(kCtlGroupName);
        EXPECT_TRUE(d.SetControlText(kCtlGroupName, name));
        EXPECT_TRUE(d.SetControlText(kCtlGroupComment, comment));
        EXPECT_TRUE(d.PressButton(button));
        return button;
    };
}

TEST(GroupDialog, OkTakesNameAndCommentLines) {
    ASSERT_TRUE(zeltest::OpenBuiltResources()); // the dialog comes from the archive
    zeltest::ScriptedHook hook;
    VGroupCfgDlgTransferBuffer buffer{"Old", 4, "first"};
    std::string shown;
    hook.AnswerNextDialog(Edit("Conveyor", "line one\nline two\n", ui::kIdOk, &shown));
    EXPECT_TRUE(VGroupCfgDlg(buffer).Execute());
    EXPECT_EQ(shown, "Old");
    EXPECT_EQ(buffer.mName, "Conveyor");
    EXPECT_EQ(buffer.mComment, "line one\nline two");
    EXPECT_EQ(buffer.mId, 4); // the dialog leaves the id alone
}

TEST(GroupDialog, CancelLeavesTheBuffer) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    zeltest::ScriptedHook hook;
    VGroupCfgDlgTransferBuffer buffer{"Old", 1, "c"};
    hook.AnswerNextDialog(Edit("New", "x", ui::kIdCancel));
    EXPECT_FALSE(VGroupCfgDlg(buffer).Execute());
    EXPECT_EQ(buffer.mName, "Old");
    EXPECT_EQ(buffer.mComment, "c");
}

TEST(GroupDialog, InstalledDialogServesTheGroupCommand) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    zeltest::ScriptedHook hook;
    InstallGroupDialog();
    VGroupConfiguration cfg;
    const std::string longest(VGroupConfiguration::kMaxName, 'n');
    hook.AnswerNextDialog(Edit(longest, "note", ui::kIdOk));
    EXPECT_TRUE(cfg.OnMenuCommand0());
    EXPECT_EQ(cfg.GetName(), longest);
    EXPECT_EQ(cfg.GetComment(), "note");
    GroupConfigurationServices().mGroupDialog = nullptr;
}

} // namespace
