// The password prompt under a display, answered through the test hook.

#include "frame/password/enter_pw.h"

#include "base/password/prj_password.h"
#include "base/memini/memini.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

class EnterPwTest : public ::testing::Test {
protected:
    void SetUp() override {
        VPrjPassword::SetHashCost({1, 8192});
        ASSERT_TRUE(zeltest::OpenBuiltResources()); // the prompt comes from the archive
    }

    /// A password object as loaded from a project protected with `text`.
    static VPrjPassword Protected(const std::string& text) {
        VPrjPassword author;
        author.SetPassword(text);
        VMemIniFile ini;
        EXPECT_TRUE(author.Store(ini));
        VPrjPassword pw;
        pw.Load(ini);
        return pw;
    }

    static zeltest::ScriptedHook::DialogScript Type(const std::string& text, int button) {
        return [text, button](ui::Dialog& d) {
            EXPECT_EQ(d.ResourceId(), kDlgEnterPassword);
            EXPECT_TRUE(d.SetControlText(kCtlEnterPasswordText, text));
            EXPECT_TRUE(d.PressButton(button));
            return button;
        };
    }
};

TEST_F(EnterPwTest, AsksAgainUntilTheEntryMatches) {
    zeltest::ScriptedHook hook;
    VPrjPassword pw = Protected("Open Sesame");
    hook.AnswerNextDialog(Type("open sesame", ui::kIdOk));
    hook.AnswerNextDialog(Type("Open Sesame", ui::kIdOk));
    EXPECT_TRUE(gAskProjectPassword(pw));
    EXPECT_EQ(hook.Dialogs().size(), 2u);
    EXPECT_TRUE(pw.IsUnlocked());
}

TEST_F(EnterPwTest, CancelLeavesTheProjectLocked) {
    zeltest::ScriptedHook hook;
    VPrjPassword pw = Protected("x");
    hook.AnswerNextDialog(Type("x", ui::kIdCancel));
    EXPECT_FALSE(gAskProjectPassword(pw));
    EXPECT_FALSE(pw.IsEntered());
    EXPECT_FALSE(pw.IsUnlocked());
}

TEST_F(EnterPwTest, NoPromptWithoutPassword) {
    zeltest::ScriptedHook hook;
    VPrjPassword pw;
    pw.Reset();
    EXPECT_TRUE(gAskProjectPassword(pw));
    EXPECT_TRUE(hook.Dialogs().empty());
}

TEST_F(EnterPwTest, EditIsLimitedAndHidesTheText) {
    zeltest::ScriptedHook hook;
    bool checked = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* edit = d.Control<wxTextCtrl>(kCtlEnterPasswordText);
        EXPECT_NE(edit, nullptr);
        if (edit) {
            EXPECT_TRUE(edit->HasFlag(wxTE_PASSWORD));
        }
        checked = true;
        d.SetControlText(kCtlEnterPasswordText, std::string(300, 'a'));
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    std::string entry;
    EXPECT_TRUE(VEnterPw().Execute(entry));
    EXPECT_TRUE(checked);
    EXPECT_LE(entry.size(), VEnterPw::kMaxChars);
}

TEST_F(EnterPwTest, DialogComesFromTheLanguageResources) {
    // The archive lies in the build's bin directory, two levels above the test programs.
    bool opened =
        zeltest::OpenBuiltResources() ||
        ui::OpenResourceArchive(
            std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path() /
            "bin" / "ZELrc.xrs");
    ASSERT_TRUE(opened) << "the build places ZELrc.xrs beside the programs";
    zeltest::ScriptedHook hook;
    bool loaded = false, hidden = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        loaded = d.Loaded();
        auto* edit = d.Control<wxTextCtrl>(kCtlEnterPasswordText);
        hidden = edit && edit->HasFlag(wxTE_PASSWORD);
        d.SetControlText(kCtlEnterPasswordText, "typed");
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    std::string entry;
    EXPECT_TRUE(VEnterPw().Execute(entry));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(entry, "typed");
}

TEST_F(EnterPwTest, OldProjectPasswordInWindows1252) {
    // An old record holds the bytes of the Windows code page; the dialog gives UTF-8.
    zeltest::ScriptedHook hook;
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText(
        "[Filter]\nFilterMask=" + VPrjPassword::EncodeLegacyRecord(0, "K\xe4se") + "\n"));
    VPrjPassword pw;
    pw.Load(ini);
    ASSERT_TRUE(pw.HasPassword());
    hook.AnswerNextDialog(Type("K\xc3\xa4se", ui::kIdOk));
    EXPECT_TRUE(gAskProjectPassword(pw));
    EXPECT_EQ(hook.Dialogs().size(), 1u);
}

} // namespace
