// Dialogs of the built resource archive: every dialog and page number the
// generated header names opens from the archive, and a modal run of a number
// the archive lacks is an error the user sees, never a silent Cancel.

#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

struct NamedResource {
    std::string name;
    int number = 0;
    std::string kind; ///< wxDialog or wxPanel
};

/// The dialogs and pages of the XRC sources as the generated header lists them.
std::vector<NamedResource> ArchiveDialogs() {
    std::vector<NamedResource> found;
    std::ifstream header(ZEL_RES_IDS_HEADER);
    const std::regex line(R"(constexpr int (kDlg\w+) = (\d+);\s*// xrc/\S+: (wxDialog|wxPanel))");
    std::smatch m;
    for (std::string text; std::getline(header, text);)
        if (std::regex_search(text, m, line))
            found.push_back({m[1], std::stoi(m[2]), m[3]});
    return found;
}

TEST(ArchiveDialogs, EveryNamedDialogOpensFromTheBuiltArchive) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    const std::vector<NamedResource> dialogs = ArchiveDialogs();
    ASSERT_GT(dialogs.size(), 10u);
    zeltest::ScriptedHook hook;
    for (const NamedResource& r : dialogs) {
        EXPECT_TRUE(ui::HasResourceObject(r.number)) << r.name;
        if (r.kind != "wxDialog")
            continue;
        ui::Dialog dialog(nullptr, r.number);
        EXPECT_TRUE(dialog.Loaded()) << r.name;
        hook.Clear();
        hook.AnswerNextDialog([](ui::Dialog&) { return ui::kIdCancel; });
        EXPECT_EQ(ui::kIdCancel, dialog.ShowModal()) << r.name;
        EXPECT_EQ(std::vector<int>{r.number}, hook.Dialogs()) << r.name;
        EXPECT_TRUE(hook.Boxes().empty()) << r.name << ": " << hook.LastText();
    }
}

TEST(ArchiveDialogs, ModalRunOfAMissingDialogIsAnError) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    constexpr int kNotInTheArchive = 4999;
    ASSERT_FALSE(ui::HasResourceObject(kNotInTheArchive));
    zeltest::ScriptedHook hook;
    hook.AnswerNextBox(ui::kIdOk);
    ui::Dialog missing(nullptr, kNotInTheArchive);
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(ui::kIdCancel, missing.ShowModal());
    EXPECT_TRUE(hook.Dialogs().empty());
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ(ui::MissingDialogText(kNotInTheArchive), hook.Boxes()[0].text);

    // A window that draws its own contents runs without an archive object.
    hook.Clear();
    hook.AnswerNextDialog([](ui::Dialog&) { return ui::kIdOk; });
    ui::Dialog drawn(nullptr, kNotInTheArchive, wxBORDER_SIMPLE, ui::DialogContents::kDrawn);
    EXPECT_EQ(ui::kIdOk, drawn.ShowModal());
    EXPECT_TRUE(hook.Boxes().empty());
}

} // namespace
