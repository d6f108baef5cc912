#pragma once
// The program's application object started in the test's own process, under the
// display of the ui test main: a private start directory with the program
// directory beside it (holding the built resource archive), an empty driver list,
// the program's start-up and main window, and the hook answering every modal run.
// TearDown closes the main window and puts the project directories, the password
// and the resources back.
//
//   class MyTest : public zeltest::InProcessProgram {};
//   TEST_F(MyTest, Saves) { Choose(kCmSaveProject); ... }

#include "base/gconfig/global_configuration.h"
#include "base/projdir/project_dir.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "platform/system/sys_dirs.h"
#include "test_env.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"
#include "uikit/lang/rcloader.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <filesystem>
#include <memory>

namespace zeltest {

class InProcessProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program);
        std::filesystem::create_symlink(BuiltResourceArchive(),
                                        program / BuiltResourceArchive().filename());
        sys::SetCurrentDirectory(dir.path());
        WriteFile(sys::WindowsDirectory() / "CANDRV.INI", "");
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(program);
        rc = std::make_unique<VUseRcInit>("test");
        RcToolkitStarted();
        gZelApplication->Start({"zel"});
        gZelApplication->InitMainWindow();
        PumpEvents();
    }
    void TearDown() override {
        if (gZelApplication && gZelApplication->Frame())
            gZelApplication->Frame()->Destroy();
        PumpEvents();
        gResetProjectDirectoriesForTesting();
        gGlobalConfiguration->GetPassword().Reset();
        rc.reset();
        RcSetProgramDirectoryForTesting({});
    }
    /// Chooses a command in the main window as a menu or tool button does.
    void Choose(int id) {
        wxCommandEvent ev(wxEVT_MENU, ui::WxId(id));
        ev.SetEventObject(gZelApplication->Frame());
        gZelApplication->Frame()->GetEventHandler()->ProcessEvent(ev);
        PumpEvents();
    }

    TempDir dir;
    std::filesystem::path program = dir / "program";
    ScriptedHook hook;
    std::unique_ptr<VUseRcInit> rc;
};

} // namespace zeltest
