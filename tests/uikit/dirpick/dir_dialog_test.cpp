// The directory picker driven as a user would: its button for opening and for a save-as
// target, walking into a subfolder, typing a path, making a new folder, the folder it
// opens in, and a cancel.

#include "uikit/dirpick/dir_dialog.h"

#include "base/filenames/directory_bases.h"
#include "base/seams/configuration_services.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

class DirectoryDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        ConfigurationServices().mApplicationIni = [this] { return ini.path() / "ZELAPP.INI"; };
        fs::create_directories(root / "plant" / "line");
        fs::create_directories(root / "yard");
        zeltest::WriteFile(root / "notes.txt", "x");
        gSetDirectory(VDirKind::kBase, (root / "plant").string());
    }
    void TearDown() override { ConfigurationServices().mApplicationIni = nullptr; }
    /// Runs a picker whose dialog `script` answers; the result and the directory.
    std::pair<int, std::string> Run(bool saveAs, const std::string& start,
                                    std::function<void(VDirPickDlg&)> script) {
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            auto* picker = dynamic_cast<VDirPickDlg*>(&d);
            EXPECT_NE(nullptr, picker);
            if (picker)
                script(*picker);
            return ui::kIdCancel;
        });
        VDirectoryDialog dialog(nullptr, saveAs, start);
        const int result = dialog.Execute();
        return {result, dialog.GetDirectory()};
    }
    std::string Path(const std::string& rel) const { return (root.path() / rel).string(); }

    zeltest::TempDir root;
    zeltest::TempDir ini;
    zeltest::ScriptedHook hook;
};

TEST_F(DirectoryDialog, ButtonSaysWhatItDoesAndADoubleClickedFolderIsChosen) {
    const struct {
        bool saveAs;
        int templateId;
        const char* button;
    } cases[] = {{false, kDlgDirOpen, "&Open"}, {true, kDlgDirSaveAs, "&Save"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto [result, dir] = Run(c.saveAs, Path("plant"), [&](VDirPickDlg& d) {
            EXPECT_EQ(c.templateId, d.ResourceId());
            EXPECT_EQ(c.button, d.ControlText(ui::kIdOk));
            EXPECT_EQ(Path("plant"), d.ControlText(kCtlDirPath));
            EXPECT_EQ((std::vector<std::string>{"..", "line"}), d.GetEntries());
            EXPECT_TRUE(d.EnterEntry("line"));
            EXPECT_EQ(Path("plant/line"), d.GetFolder());
            d.PressButton(ui::kIdOk);
        });
        EXPECT_EQ(VDirectoryDialog::kResultOk, result);
        EXPECT_EQ(Path("plant/line"), dir);
        EXPECT_EQ(Path("plant/line"), LastPickedDirectory());
    }
}

TEST_F(DirectoryDialog, TypedPathsAreCheckedForWhatThePickerIsFor) {
    const struct {
        bool saveAs;
        std::string typed;
        bool accepted;
        const char* chosen;
    } cases[] = {
        {false, "line", true, "plant/line"}, {false, "../yard", true, "yard"},
        {false, "missing", false, ""},       {true, "missing", true, "plant/missing"},
        {true, "../notes.txt", false, ""},   {false, "", true, "plant"},
        {true, Path("yard"), true, "yard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        hook.Clear();
        auto [result, dir] = Run(c.saveAs, Path("plant"), [&](VDirPickDlg& d) {
            d.SetControlText(kCtlDirPath, c.typed);
            d.PressButton(ui::kIdOk);
            if (!c.accepted)
                d.PressButton(ui::kIdCancel); // the message left the picker open
        });
        EXPECT_EQ(c.accepted ? VDirectoryDialog::kResultOk : VDirectoryDialog::kResultCancel,
                  result);
        EXPECT_EQ(c.accepted ? Path(c.chosen) : std::string(), dir);
        EXPECT_EQ(c.accepted ? 0u : 1u, hook.Boxes().size());
    }
    EXPECT_FALSE(fs::exists(root / "plant" / "missing")); // the caller makes a new target
}

TEST_F(DirectoryDialog, NewFolderIsMadeAndEntered) {
    auto [result, dir] = Run(true, Path("plant"), [&](VDirPickDlg& d) {
        hook.AnswerNextDialog([](ui::Dialog& ask) {
            EXPECT_EQ(kDlgNewFolder, ask.ResourceId());
            ask.SetControlText(kCtlNewFolderName, "second");
            ask.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        d.PressButton(kCtlDirNewFolder);
        EXPECT_EQ(Path("plant/second"), d.GetFolder());
        d.PressButton(ui::kIdOk);
    });
    EXPECT_EQ(VDirectoryDialog::kResultOk, result);
    EXPECT_EQ(Path("plant/second"), dir);
    EXPECT_TRUE(fs::is_directory(root / "plant" / "second"));
}

TEST_F(DirectoryDialog, WithoutAStartItOpensInTheLastFolderElseTheProjectsFolder) {
    std::string shown;
    auto look = [&](VDirPickDlg& d) { shown = d.GetFolder(); };
    Run(false, "", look);
    EXPECT_EQ(Path("plant"), shown);
    Run(false, Path("nowhere"), look);
    EXPECT_EQ(Path("plant"), shown);
    Run(false, Path("yard"), [](VDirPickDlg& d) { d.PressButton(ui::kIdOk); });
    Run(false, "", look);
    EXPECT_EQ(Path("yard"), shown);
}

TEST_F(DirectoryDialog, CancelGivesNoDirectory) {
    auto [result, dir] = Run(false, Path("plant"), [](VDirPickDlg& d) {
        EXPECT_TRUE(d.EnterEntry("line"));
        EXPECT_FALSE(d.EnterEntry("nothing"));
        d.PressButton(ui::kIdCancel);
    });
    EXPECT_EQ(VDirectoryDialog::kResultCancel, result);
    EXPECT_EQ("", dir);
    EXPECT_EQ("", LastPickedDirectory());
}

} // namespace
