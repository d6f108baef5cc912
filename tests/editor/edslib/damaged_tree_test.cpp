// The EDS library tree over a damaged library, driven through the test hook: every
// good file is listed with its texts as UTF-8 of bounded length, the status line names
// the files left out, a file is chosen, the open dialog's preview answers for every
// entry, and nothing is written into the library.

#include "damaged_library.h"

#include "editor/edsdlg/eds_dialogs.h"
#include "editor/edslib/eds_tree_dlg.h"

#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "model/edsscan/eds_text.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <map>
#include <set>

namespace {

using zeltest::LibraryEntry;

/// Longest text of a list cell, in characters (as the dialog cuts them).
constexpr size_t kMaxCell = 498;

size_t Characters(const std::string& utf8) {
    size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

class DamagedTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        gEDSDirectory.Clear();
        ConfigurationServices().mApplicationIni = [this] { return appIni.path() / "ZELAPP.INI"; };
        entries = zeltest::WriteDamagedLibrary(lib.path(), outside.path(), zeltest::kDamageSeed);
        gSetDirectory(VDirKind::kEds, lib.path().string());
        before = zeltest::DirectorySnapshot(lib.path());
    }
    void TearDown() override {
        ConfigurationServices().mApplicationIni = nullptr;
        gEDSDirectory.Clear();
        EXPECT_EQ(zeltest::DirectorySnapshot(lib.path()), before) << "nothing is written";
    }
    std::string Dir() const { return lib.path().string() + "/"; }

    zeltest::TempDir lib;
    zeltest::TempDir outside;
    zeltest::TempDir appIni;
    zeltest::ScriptedHook hook;
    std::vector<LibraryEntry> entries;
    std::string before;
};

TEST_F(DamagedTree, ListsTheGoodFilesShowsTheirTextsAndNamesTheOthers) {
    std::string status;
    std::set<std::string> vendorCaptions;
    std::map<std::string, std::vector<std::string>> rows; // file cell -> all cells
    size_t vendorRows = 0;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
        status = tree.GetStatusText();
        if (auto* control = dynamic_cast<wxTreeCtrl*>(d.FindControl(kCtlEdsTree))) {
            wxTreeItemIdValue cookie;
            const wxTreeItemId root = control->GetRootItem();
            for (wxTreeItemId v = control->GetFirstChild(root, cookie); v.IsOk();
                 v = control->GetNextChild(root, cookie))
                vendorCaptions.insert(control->GetItemText(v).utf8_string());
        }
        const auto& branches = tree.GetBranches();
        for (int v = 0; v < static_cast<int>(branches.size()); ++v) {
            const int profiles = static_cast<int>(branches[static_cast<size_t>(v)].profiles.size());
            for (int p = -1; p < profiles; ++p) {
                EXPECT_TRUE(tree.SelectBranch(v, p));
                for (int r = 0; r < tree.GetRowCount(); ++r) {
                    std::vector<std::string> cells;
                    for (int c = 0; c < 5; ++c) {
                        cells.push_back(tree.GetCell(r, c));
                        EXPECT_TRUE(zeltest::IsDisplayText(cells.back())) << cells.back();
                        EXPECT_LE(Characters(cells.back()), kMaxCell);
                    }
                    if (p < 0) {
                        ++vendorRows;
                        rows[cells[0]] = cells;
                    }
                }
            }
        }
        // The Windows-1252 file, chosen from its vendor's branch.
        for (int v = 0; v < static_cast<int>(branches.size()); ++v) {
            tree.SelectBranch(v);
            for (int r = 0; r < tree.GetRowCount(); ++r)
                if (tree.GetCell(r, 0) == "cp1252.eds") {
                    tree.SelectRow(r);
                    tree.Choose();
                    return ui::kIdCancel;
                }
        }
        ADD_FAILURE() << "cp1252.eds is not listed";
        return ui::kIdCancel;
    });
    VEDSSelection pick(nullptr, "", "");
    ASSERT_EQ(pick.Execute(), ui::kIdOk);
    EXPECT_EQ(pick.GetFileName(), Dir() + "cp1252.eds");

    size_t listed = 0;
    for (const LibraryEntry& e : entries) {
        SCOPED_TRACE(e.name + ": " + e.what);
        const std::string shown = EdsDisplayText(e.name, kMaxCell);
        if (!e.listed) {
            EXPECT_EQ(rows.count(shown), 0u);
            continue;
        }
        ++listed;
        ASSERT_EQ(rows.count(shown), 1u);
        EXPECT_EQ(rows[shown][1], EdsDisplayText(e.listed->product, kMaxCell));
        EXPECT_EQ(rows[shown][4], EdsDisplayText(e.listed->description, kMaxCell));
    }
    EXPECT_EQ(vendorRows, listed) << "every listed file under one vendor";
    EXPECT_EQ(rows["cp1252.eds"], (std::vector<std::string>{"cp1252.eds", "Ger\xC3\xA4t", "1", "2",
                                                            "Preis \xE2\x82\xAC"}));
    EXPECT_EQ(rows.count("latin1-\xC3\xA9.eds"), 1u);
    EXPECT_EQ(rows["long-line.eds"][4], std::string(kMaxCell, 'd'));
    EXPECT_EQ(rows["controls.eds"][1], "Tab here");
    EXPECT_EQ(vendorCaptions.count("M\xC3\xBCller & S\xC3\xB6hne"), 1u);
    EXPECT_EQ(vendorCaptions.count("M\xC3\xBCller"), 1u) << "the UTF-16 file";
    EXPECT_EQ(vendorCaptions.count(""), 1u) << "files without a vendor name";
    EXPECT_EQ(status.rfind("Left out, not readable as device descriptions: ", 0), 0u) << status;
    EXPECT_NE(status.find("binary.eds (not a text file)"), std::string::npos) << status;
    EXPECT_NE(status.find("empty.eds (no sections, not a device description)"), std::string::npos)
        << status;
    EXPECT_TRUE(zeltest::IsDisplayText(status));
}

TEST_F(DamagedTree, TheOpenDialogPreviewsEveryEntry) {
    std::map<std::string, std::string> previews;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.PressButton(kCtlEdsBrowse);
        return ui::kIdCancel;
    });
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& path) {
        EXPECT_TRUE(r.preview);
        for (const LibraryEntry& e : entries)
            if (r.preview)
                previews[e.name] = r.preview((lib / e.name).string());
        path = (lib / "good-a.eds").string();
        return ui::kIdOk;
    });
    VEDSSelection pick(nullptr, Dir(), "");
    ASSERT_EQ(pick.Execute(), ui::kIdOk);
    EXPECT_EQ(pick.GetFileName(), Dir() + "good-a.eds");
    ASSERT_EQ(previews.size(), entries.size());
    for (const auto& [name, line] : previews)
        EXPECT_TRUE(zeltest::IsDisplayText(line)) << name;
    EXPECT_EQ(previews["good-a.eds"], "Acme;Pump;Version 1;Rev 2");
    EXPECT_EQ(previews["cp1252.eds"], "M\xC3\xBCller & S\xC3\xB6hne;Ger\xC3\xA4t;Version 1;Rev 2");
    EXPECT_EQ(previews["binary.eds"], "not a text file");
    EXPECT_EQ(previews["pipe.eds"], "");
}

} // namespace
