// The layer-2 editor under a display, driven as a user would: a description built
// through its three dialogs and saved, the checks that keep a dialog open, and a
// damaged file opened without losing what was on screen.

#include "editor/l2eds/l2eds_dlg.h"

#include "base/memini/memini.h"
#include "base/typetables/typetables.h"
#include "res/res_ids.h"
#include "test_env.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <array>

#include <fstream>
#include <string>

namespace {

const std::string U8 = GetDataTypeName(5), U16 = GetDataTypeName(6), U32 = GetDataTypeName(7);

grid::Grid* VarGrid(ui::Dialog& d) {
    return dynamic_cast<grid::Grid*>(d.FindControl(kCtlL2VarGrid));
}

/// Fills the PDO dialog: name, identifier, direction and variables (name, bit, type name).
zeltest::ScriptedHook::DialogScript PdoScript(std::string name, std::string id, int direction,
                                              std::vector<std::array<std::string, 3>> vars,
                                              int button = ui::kIdOk) {
    return [=](ui::Dialog& d) {
        EXPECT_EQ(d.ResourceId(), kDlgL2Pdo);
        d.SetControlText(kCtlL2PdoName, name);
        d.SetControlText(kCtlL2PdoId, id);
        d.SelectControlEntry(kCtlL2PdoDirection, direction);
        grid::Grid* g = VarGrid(d);
        EXPECT_NE(g, nullptr);
        for (size_t i = 0; g && i < vars.size(); ++i) {
            EXPECT_TRUE(d.PressButton(kCtlL2VarAdd));
            int row = static_cast<int>(i);
            EXPECT_EQ(g->ShownText(row, 0), "???");
            EXPECT_TRUE(g->EditCell(row, 0, vars[i][0]));
            EXPECT_TRUE(g->EditCell(row, 1, vars[i][1]));
            EXPECT_TRUE(g->EditCell(row, 2, vars[i][2]));
        }
        d.PressButton(button);
        return ui::kIdCancel;
    };
}

class L2EditorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
    zeltest::ScriptedHook hook;
    zeltest::TempDir dir;
};

TEST_F(L2EditorTest, ADescriptionIsBuiltAndSaved) {
    std::string file = (dir / "valve.eds").string();
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        EXPECT_EQ(d.ResourceId(), kDlgL2Eds);
        d.SetControlText(kCtlL2EdsProduct, "Valve block");
        d.SetControlText(kCtlL2EdsRevision, "2");
        d.SetControlText(kCtlL2EdsComments, "one\r\ntwo");
        hook.AnswerNextDialog([&](ui::Dialog& list) {
            EXPECT_EQ(list.ResourceId(), kDlgL2PdoList);
            hook.AnswerNextDialog(
                PdoScript("Commands", "201", 1, {{"Open", "0", U8}, {"Close", "8", U8}}));
            list.PressButton(kCtlL2PdoNew);
            hook.AnswerNextDialog(PdoScript("State", "181", 0, {{"Word", "0", U16}}));
            list.PressButton(kCtlL2PdoNew);
            auto* box = list.Control<wxListBox>(kCtlL2PdoList);
            EXPECT_EQ(box->GetCount(), 2u);
            EXPECT_EQ(box->GetString(0).utf8_string(), "0181 State");
            list.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        d.PressButton(kCtlL2EdsPdos);
        hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& path) {
            EXPECT_TRUE(r.save);
            EXPECT_TRUE(r.overwritePrompt);
            path = file;
            return ui::kIdOk;
        });
        d.PressButton(kCtlL2EdsSaveAs);
        EXPECT_EQ(d.ControlText(kCtlL2EdsFile), "valve.eds");
        d.PressButton(ui::kIdOk); // saved: closes without asking
        return ui::kIdCancel;
    });
    ShowL2EDSEditor();
    EXPECT_TRUE(hook.Boxes().empty());
    EXPECT_TRUE(gL2EDS().pdos.empty()); // cleared when the editor closes

    VL2EDS back;
    back.fileName = file;
    std::string message;
    ASSERT_EQ(back.Read(message), VL2ReadResult::kOk) << message;
    EXPECT_EQ(back.productName, "Valve block");
    EXPECT_EQ(back.comments, "one\ntwo");
    ASSERT_EQ(back.pdos.size(), 2u);
    EXPECT_EQ(back.pdos[0].receive, 0);
    EXPECT_EQ(back.pdos[0].vars[0].dataType, 6);
    EXPECT_EQ(back.pdos[1].identifier, 0x201);
    ASSERT_EQ(back.pdos[1].vars.size(), 2u);
    EXPECT_EQ(back.pdos[1].vars[1].name, "Close");
    EXPECT_EQ(back.pdos[1].vars[1].startBit, 8);
}

TEST_F(L2EditorTest, ThePdoDialogStaysOpenUntilItsChecksPass) {
    Vl2pdo pdo;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        grid::Grid* g = VarGrid(d);
        d.SetControlText(kCtlL2PdoName, "P");
        d.SetControlText(kCtlL2PdoId, "7e5");
        d.PressButton(ui::kIdOk);
        d.SetControlText(kCtlL2PdoId, "100");
        d.PressButton(kCtlL2VarAdd);
        d.PressButton(kCtlL2VarAdd);
        EXPECT_TRUE(g->EditCell(1, 1, "16"));
        EXPECT_FALSE(g->EditCell(1, 1, "-8"));    // a negative start bit is refused
        EXPECT_FALSE(g->EditCell(5, 0, "ghost")); // no variable in that row
        d.PressButton(ui::kIdOk);                 // bits 8..15 are free
        EXPECT_TRUE(g->EditCell(1, 2, U32));
        EXPECT_TRUE(g->EditCell(1, 1, "40"));
        d.PressButton(ui::kIdOk); // 40 + 32 bits lie beyond the frame
        EXPECT_TRUE(g->EditCell(1, 2, U8));
        EXPECT_TRUE(g->EditCell(1, 1, "8"));
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    ASSERT_TRUE(EditL2Pdo(nullptr, pdo));
    ASSERT_EQ(hook.Boxes().size(), 3u);
    EXPECT_NE(hook.Boxes()[0].text.find("Id 7e5"), std::string::npos);
    EXPECT_NE(hook.Boxes()[1].text.find("without gaps"), std::string::npos);
    EXPECT_NE(hook.Boxes()[2].text.find("lies beyond"), std::string::npos) << hook.Boxes()[2].text;
    EXPECT_EQ(pdo.identifier, 0x100);
    ASSERT_EQ(pdo.vars.size(), 2u);
    EXPECT_EQ(pdo.vars[1].startBit, 8);
    EXPECT_EQ(pdo.vars[1].dataType, 5);
}

TEST_F(L2EditorTest, ADamagedFileLosesNothingOnScreen) {
    std::string file = (dir / "broken.eds").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string("[FileInfo]\nL2EDS=1\n\0\0\0junk\n", 26);
    }
    std::string productAfter;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.SetControlText(kCtlL2EdsProduct, "Unsaved");
        hook.AnswerNextBox(ui::kIdNo); // do not save before opening
        hook.AnswerNextFileDialog([&](const ui::FileDialogRequest&, std::string& path) {
            path = file;
            return ui::kIdOk;
        });
        d.PressButton(kCtlL2EdsOpen);
        productAfter = d.ControlText(kCtlL2EdsProduct);
        hook.AnswerNextBox(ui::kIdCancel);
        d.PressButton(ui::kIdOk); // still changed: asked again, and cancelled
        return ui::kIdCancel;
    });
    ShowL2EDSEditor();
    EXPECT_EQ(productAfter, "Unsaved");
    ASSERT_EQ(hook.Boxes().size(), 3u);
    EXPECT_NE(hook.Boxes()[1].text.find("cannot be read"), std::string::npos);
}

} // namespace
