// The directory picker: what it asks of the chooser for opening and for a save-as
// target, and what it gives back for a choice and for a cancel.

#include "uikit/dirpick/dir_dialog.h"

#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectoryDialog, AsksForADirectoryAndGivesTheChoiceBack) {
    struct Case {
        bool saveAs;
        int templateId;
        bool mustExist;
    } cases[] = {{false, kDlgDirOpen, true}, {true, kDlgDirSaveAs, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        zeltest::ScriptedHook hook;
        ui::FileDialogRequest seen;
        hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& path) {
            seen = r;
            path = "/plant/line";
            return ui::kIdOk;
        });
        VDirectoryDialog picker(nullptr, c.saveAs, "/plant", "Choose");
        EXPECT_EQ(c.templateId, picker.TemplateId());
        EXPECT_EQ(VDirectoryDialog::kResultOk, picker.Execute());
        EXPECT_EQ("/plant/line", picker.GetDirectory());
        EXPECT_TRUE(seen.directory);
        EXPECT_EQ("/plant", seen.initialDir);
        EXPECT_EQ("Choose", seen.title);
        EXPECT_EQ(c.mustExist, seen.pathMustExist);
    }
}

TEST(DirectoryDialog, CancelGivesNoDirectory) {
    zeltest::ScriptedHook hook; // no answer queued: cancelled
    VDirectoryDialog picker(nullptr, false, "/plant");
    EXPECT_EQ(VDirectoryDialog::kResultCancel, picker.Execute());
    EXPECT_EQ("", picker.GetDirectory());
}

} // namespace
