// Network > Layer-2 Description Editor chosen in the program started by its own
// start-up (the same as main()): a description with two PDOs is built through the
// editor's three dialogs and saved, then opened again in a second run of the
// command. The program runs in a forked child whose dialogs are answered through
// the ui test hook; the child writes what it saw to a report the test reads.

#include "base/typetables/typetables.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "model/l2eds/l2eds.h"
#include "res/res_ids.h"
#include "fault_hook.h"
#include "started_program.h"
#include "test_env.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// The PDO dialog filled as a user types: name, identifier, direction and one variable.
std::function<int(ui::Dialog&)> NewPdo(std::ostream& report, std::string name, std::string id,
                                       int direction, std::string var, int type) {
    return [=, &report](ui::Dialog& d) {
        if (d.ResourceId() != kDlgL2Pdo) {
            report << "fault dialog " << d.ResourceId() << " instead of the PDO dialog\n";
            return ui::kIdCancel;
        }
        d.SetControlText(kCtlL2PdoName, name);
        d.SetControlText(kCtlL2PdoId, id);
        d.SelectControlEntry(kCtlL2PdoDirection, direction);
        auto* grid = dynamic_cast<grid::Grid*>(d.FindControl(kCtlL2VarGrid));
        if (!grid || !d.PressButton(kCtlL2VarAdd) || !grid->EditCell(0, 0, var) ||
            !grid->EditCell(0, 2, GetDataTypeName(type)))
            report << "fault the variable grid did not take " << var << "\n";
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    };
}

/// In the started program: the editor from the menu twice, building and saving the
/// description, then opening it. Report lines: "fault <text>", "list <entries>",
/// "shown <file> <product>".
void EditThroughTheMenu(zeltest::VFaultHook& hook, const fs::path& file, std::ostream& report) {
    zeltest::PumpStartedProgram();
    hook.dialogs.push_back([&](ui::Dialog& d) {
        if (d.ResourceId() != kDlgL2Eds) {
            report << "fault dialog " << d.ResourceId() << " instead of the editor\n";
            return ui::kIdCancel;
        }
        d.SetControlText(kCtlL2EdsProduct, "Valve block");
        hook.dialogs.push_back([&](ui::Dialog& list) {
            hook.dialogs.push_back(NewPdo(report, "Commands", "201", 1, "Open", 5));
            list.PressButton(kCtlL2PdoNew);
            hook.dialogs.push_back(NewPdo(report, "State", "181", 0, "Word", 6));
            list.PressButton(kCtlL2PdoNew);
            if (auto* box = list.Control<wxListBox>(kCtlL2PdoList)) {
                report << "list";
                for (unsigned i = 0; i < box->GetCount(); ++i)
                    report << " [" << box->GetString(i).utf8_string() << "]";
                report << "\n";
            }
            list.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        d.PressButton(kCtlL2EdsPdos);
        hook.fileDialogs.push_back([&](const ui::FileDialogRequest&, std::string& path) {
            path = file.string();
            return ui::kIdOk;
        });
        d.PressButton(kCtlL2EdsSaveAs);
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    zeltest::ChooseStartedCommand(kCmL2EdsEditor, report);

    hook.dialogs.push_back([&](ui::Dialog& d) {
        hook.fileDialogs.push_back([&](const ui::FileDialogRequest&, std::string& path) {
            path = file.string();
            return ui::kIdOk;
        });
        d.PressButton(kCtlL2EdsOpen);
        report << "shown " << d.ControlText(kCtlL2EdsFile) << " " << d.ControlText(kCtlL2EdsProduct)
               << "\n";
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    zeltest::ChooseStartedCommand(kCmL2EdsEditor, report);

    for (const std::string& fault : hook.faults)
        report << "fault " << fault << "\n";
    gZelApplication->Frame()->Destroy();
    zeltest::PumpStartedProgram();
}

TEST(L2EdsMenu, TheEditorBuildsSavesAndOpensADescriptionFromTheMenu) {
    zeltest::TempDir work;
    fs::create_directories(work.path() / "sys");
    zeltest::WriteFile(work.path() / "sys" / "CANDRV.INI", "");
    const fs::path file = work.path() / "valve.eds";
    zeltest::VFaultHook hook;
    std::string failure;
    const std::string report = zeltest::RunStartedProgram(
        work.path(), hook, [&](std::ostream& out) { EditThroughTheMenu(hook, file, out); },
        std::chrono::minutes(2), failure);
    ASSERT_EQ("", failure);
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line;
    EXPECT_NE(report.find("list [0181 State] [0201 Commands]\n"), std::string::npos) << report;
    EXPECT_NE(report.find("shown valve.eds Valve block\n"), std::string::npos) << report;

    VL2EDS back;
    back.fileName = file.string();
    std::string message;
    ASSERT_EQ(back.Read(message), VL2ReadResult::kOk) << message;
    EXPECT_EQ(back.productName, "Valve block");
    ASSERT_EQ(back.pdos.size(), 2u);
    EXPECT_EQ(back.pdos[0].identifier, 0x181);
    EXPECT_EQ(back.pdos[0].receive, 0);
    ASSERT_EQ(back.pdos[0].vars.size(), 1u);
    EXPECT_EQ(back.pdos[0].vars[0].dataType, 6);
    EXPECT_EQ(back.pdos[1].identifier, 0x201);
    EXPECT_EQ(back.pdos[1].receive, 1);
    ASSERT_EQ(back.pdos[1].vars.size(), 1u);
    EXPECT_EQ(back.pdos[1].vars[0].name, "Open");
}

} // namespace
