// The EDS library tree and the device-file dialogs, driven through the test hook:
// a device picked from the vendors and profiles, the start file preselected, the
// browse button, and the preview line the dialogs show.

#include "editor/edsdlg/eds_dialogs.h"
#include "editor/edslib/eds_tree_dlg.h"

#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/progress.h"
#include "base/seams/configuration_services.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>

namespace {

/// Records the progress levels of the library's reading.
struct RecordingProgress {
    std::vector<double> pushed;
    int steps = 0;
    int pops = 0;
    /// Installs the recorder as the progress display.
    void Install() {
        ProgressServices().mPush = [this](double count, double, bool) { pushed.push_back(count); };
        ProgressServices().mPop = [this] { ++pops; };
        ProgressServices().mStep = [this] { ++steps; };
    }
};

class EdsTreeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        gEDSDirectory.Clear();
        // The dialog keeps its placement in an application INI of the test's own.
        ConfigurationServices().mApplicationIni = [this] { return appIni.path() / "ZELAPP.INI"; };
        Write("pump.eds", "Acme", 7, 401, "Pump", "1.2", "3", "Water pump");
        Write("valve.eds", "ACME", 7, 0, "Valve", "2", "1", "Valve");
        Write("drive.eds", "Motors Inc", 0, 402, "Drive", "5", "0", "Servo drive");
        gSetDirectory(VDirKind::kEds, lib.path().string());
    }
    void Write(const std::string& name, const std::string& vendor, int number, int profile,
               const std::string& product, const std::string& version, const std::string& rev,
               const std::string& description) {
        zeltest::WriteFile(
            lib / name,
            "[FileInfo]\nDescription=" + description + "\n[DeviceInfo]\nVendorName=" + vendor +
                "\nVendorNumber=" + std::to_string(number) + "\nProductName=" + product +
                "\nProductVersion=" + version + "\nProductRevision=" + rev +
                "\n[1000]\nDefaultValue=" + std::to_string(profile) + "\n");
    }
    void TearDown() override { ConfigurationServices().mApplicationIni = nullptr; }
    std::string Dir() const { return lib.path().string() + "/"; }

    zeltest::TempDir lib;
    zeltest::TempDir appIni;
    zeltest::ScriptedHook hook;
};

TEST_F(EdsTreeDialog, PicksADeviceFromVendorsAndProfiles) {
    std::vector<std::string> vendors, rows;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
        EXPECT_EQ(tree.GetLibraryDirectory(), Dir());
        for (const VEdsVendorBranch& b : tree.GetBranches())
            vendors.push_back(b.vendor.name + ":" + std::to_string(b.profiles.size()));
        EXPECT_EQ(tree.GetRowCount(), 0) << "nothing listed before a branch is chosen";
        EXPECT_TRUE(tree.SelectBranch(0));
        for (int r = 0; r < tree.GetRowCount(); ++r) {
            std::string row;
            for (int c = 0; c < 5; ++c)
                row += tree.GetCell(r, c) + "|";
            rows.push_back(row);
        }
        EXPECT_TRUE(tree.SelectBranch(0, 1));
        EXPECT_EQ(tree.GetRowCount(), 1) << "the profile 401 branch";
        tree.Choose();
        EXPECT_EQ(tree.GetSelectedRow(), -1);
        EXPECT_TRUE(tree.SelectRow(0));
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel; // the dialog ended itself with OK
    });
    VEDSSelection pick(nullptr, "", "EDS files|*.EDS|");
    ASSERT_EQ(pick.Execute(), ui::kIdOk);
    EXPECT_EQ(pick.GetFileName(), Dir() + "pump.eds");
    EXPECT_EQ(vendors, (std::vector<std::string>{"Acme:2", "Motors Inc:1"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"valve.eds|Valve|2|1|Valve|",
                                              "pump.eds|Pump|1.2|3|Water pump|"}));
}

// Every column of the device list is wide enough for its title ("Version" was cut).
TEST_F(EdsTreeDialog, EveryColumnTitleFitsItsColumn) {
    int columns = 0;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* list = d.Control<wxListCtrl>(kCtlEdsList);
        if (!list) {
            ADD_FAILURE() << "no device list";
            return ui::kIdCancel;
        }
        columns = list->GetColumnCount();
        for (int c = 0; c < columns; ++c) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(c, item);
            const int title = list->GetTextExtent(item.GetText()).x;
            EXPECT_GE(list->GetColumnWidth(c), title + 10) << item.GetText();
        }
        return ui::kIdCancel;
    });
    VEDSSelection pick(nullptr, "", "");
    pick.Execute();
    EXPECT_EQ(columns, 5);
}

TEST_F(EdsTreeDialog, StartFilePreselectsItsVendorAndRowAndTheLibraryIsReadOnce) {
    int runs = 0;
    auto script = [&](ui::Dialog& d) {
        auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
        ++runs;
        EXPECT_EQ(tree.GetRowCount(), 1);
        EXPECT_EQ(tree.GetSelectedRow(), 0);
        EXPECT_EQ(tree.GetCell(0, 0), "drive.eds");
        EXPECT_EQ(tree.GetStatusText(), "Motors Inc: " + Dir() + "DRIVE.EDS");
        return ui::kIdCancel;
    };
    RecordingProgress progress;
    VServicesGuard shown(ProgressServices());
    progress.Install();
    hook.AnswerNextDialog(script);
    VEDSSelection first(nullptr, Dir() + "DRIVE.EDS", "");
    EXPECT_EQ(first.Execute(), ui::kIdCancel);
    EXPECT_EQ(first.GetFileName(), Dir() + "DRIVE.EDS") << "Cancel keeps the start file";
    // A file added now is not seen: the library is kept for the run.
    Write("later.eds", "Zeta", 0, 0, "Late", "1", "1", "");
    hook.AnswerNextDialog(script);
    VEDSSelection second(nullptr, Dir() + "DRIVE.EDS", "");
    second.Execute();
    EXPECT_EQ(gEDSDirectory.GetCount(), 3);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(progress.pushed, std::vector<double>{3}) << "one progress over the files, once";
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(progress.pops, 1);
}

TEST_F(EdsTreeDialog, BrowseChoosesAFileElsewhereThroughTheOpenDialog) {
    zeltest::TempDir other;
    zeltest::WriteFile(other / "x.eds", "[DeviceInfo]\nVendorName=Other\nProductName=X\n");
    std::string title, preview;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.PressButton(kCtlEdsBrowse);
        return ui::kIdCancel;
    });
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& path) {
        title = r.title;
        EXPECT_FALSE(r.save);
        EXPECT_TRUE(r.fileMustExist);
        if (r.preview)
            preview = r.preview((other / "x.eds").string());
        path = (other / "x.eds").string();
        return ui::kIdOk;
    });
    VEDSSelection pick(nullptr, Dir(), "");
    ASSERT_EQ(pick.Execute(), ui::kIdOk);
    EXPECT_EQ(pick.GetFileName(), (other / "x.eds").string());
    EXPECT_EQ(title, "Open Device Description File");
    EXPECT_EQ(preview, "Other;X");
}

// A device file chosen elsewhere makes its folder the one the library and the open dialog
// start in next time; the EDS folder stays the start until something was chosen.
TEST_F(EdsTreeDialog, LibraryAndOpenDialogStartInTheFolderLastUsed) {
    zeltest::TempDir other;
    zeltest::WriteFile(other / "x.eds", "[DeviceInfo]\nVendorName=Other\n");
    const std::string otherDir = other.path().string() + "/";
    std::string shown;
    auto look = [&](ui::Dialog& d) {
        shown = dynamic_cast<VEDSTreeDlg&>(d).GetLibraryDirectory();
        return ui::kIdCancel;
    };
    hook.AnswerNextDialog(look);
    VEDSSelection(nullptr, "", "").Execute();
    EXPECT_EQ(Dir(), shown);
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest&, std::string& path) {
        path = (other / "x.eds").string();
        return ui::kIdOk;
    });
    ASSERT_TRUE(RunOpenEdsDialog(nullptr, {}));
    std::string dialogStart;
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string&) {
        dialogStart = r.initialDir;
        return ui::kIdCancel;
    });
    EXPECT_FALSE(RunSaveEdsDialog(nullptr, {}));
    EXPECT_EQ(other.path().string(), dialogStart);
    hook.AnswerNextDialog(look);
    VEDSSelection(nullptr, "", "").Execute();
    EXPECT_EQ(otherDir, shown);
}

TEST_F(EdsTreeDialog, AnEmptyLibrarySaysWhereItLooksAndHowThatIsSet) {
    zeltest::TempDir empty;
    gSetDirectory(VDirKind::kEds, empty.path().string());
    std::string status;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
        EXPECT_TRUE(tree.GetBranches().empty());
        status = tree.GetStatusText();
        return ui::kIdCancel;
    });
    VEDSSelection pick(nullptr, "", "");
    EXPECT_EQ(pick.Execute(), ui::kIdCancel);
    EXPECT_NE(status.find(empty.path().string() + "/"), std::string::npos) << status;
    EXPECT_NE(status.find("EDS of section [PATHS]"), std::string::npos) << status;
}

TEST_F(EdsTreeDialog, SaveDialogPreviewsTheNodeOfADcf) {
    zeltest::WriteFile(lib / "D016.DCF", "[DeviceInfo]\nVendorName=Acme\nProductName=Pump\n"
                                         "[DeviceComissioning]\nNodeId=0x10\n");
    std::string title, preview;
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string&) {
        title = r.title;
        EXPECT_TRUE(r.save);
        preview = r.preview ? r.preview((lib / "D016.DCF").string()) : "";
        return ui::kIdCancel;
    });
    EXPECT_FALSE(RunSaveEdsDialog(nullptr, {}));
    EXPECT_EQ(title, "Save Device Configuration File");
    EXPECT_EQ(preview, "16: Acme;Pump");
}

TEST_F(EdsTreeDialog, PicksFromTheSharedDeviceFiles) {
    ZEL_REQUIRE_SHARED_EDS();
    int rows = 0;
    std::string product;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
        EXPECT_FALSE(tree.GetBranches().empty());
        EXPECT_TRUE(tree.SelectBranch(0, 0));
        rows = tree.GetRowCount();
        product = tree.GetCell(0, 1);
        tree.SelectRow(0);
        tree.Choose();
        return ui::kIdCancel;
    });
    VEDSSelection pick(nullptr, zeltest::SharedEdsDir().string() + "/", "");
    ASSERT_EQ(pick.Execute(), ui::kIdOk);
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(std::filesystem::exists(pick.GetFileName())) << pick.GetFileName();
}

} // namespace
