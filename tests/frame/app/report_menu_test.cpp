// File > Print, Print Preview and Save Report chosen in the program started by
// its own start-up (the same as main()): each runs the report-content dialog,
// then prints the project report into a PDF file, previews it and saves it,
// with the report and its print copy kept out of the project folder. The
// program runs in a forked child (zeltest::RunStartedProgram); the dialogs are
// answered through the ui test hook.

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_print.h"
#include "toolkit/ui/ui_testhook.h"
#include "base/projdir/project_dir.h"
#include "pdf_text.h"
#include "started_program.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <chrono>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// Confirms the report-content dialog (switching the objects off), names the saved
/// file and pages through the preview; records what it was shown.
class AnswerReport : public ui::TestHook {
public:
    explicit AnswerReport(fs::path saved) : mSaved(std::move(saved)) {}
    std::vector<std::string> captions;
    std::vector<std::string> faults;
    std::string previewPages;

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        faults.push_back("box: " + request.text);
        return ui::DefaultMessageBoxAnswer(request.style);
    }
    int AnswerDialog(ui::Dialog& d) override {
        if (d.ResourceId() != kDlgReportContent) {
            faults.push_back("dialog " + std::to_string(d.ResourceId()));
            return ui::kIdCancel;
        }
        captions.push_back(d.GetTitle().utf8_string());
        d.SetControlChecked(kCtlReportObjects, false);
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    }
    int AnswerFileDialog(const ui::FileDialogRequest&, std::string& path) override {
        path = mSaved.string();
        return ui::kIdOk;
    }
    int AnswerPreview(ui::PreviewFrame& preview) override {
        previewPages = preview.GadgetText(kCmPreviewPageText);
        preview.PressGadget(kCmPreviewClose);
        return ui::kIdCancel;
    }

private:
    fs::path mSaved;
};

/// Chooses a command of the frame as the menu does; false when it is not enabled.
bool Choose(VSDIDecFrame* frame, int id) {
    wxUpdateUIEvent enabler(ui::WxId(id));
    enabler.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(enabler);
    if (!enabler.GetEnabled())
        return false;
    wxCommandEvent choice(wxEVT_MENU, ui::WxId(id));
    choice.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(choice);
    zeltest::PumpStartedProgram();
    return true;
}

/// In the started program: print into `pdf`, preview, save; the report lines
/// "fault <text>", "caption <text>", "preview <page text>" and "project <folder>".
void ReportThroughTheMenu(AnswerReport& hook, const fs::path& pdf, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame) {
        report << "fault no main frame\n";
        return;
    }
    zeltest::PumpStartedProgram();
    if (gIS->mRoot)
        gIS->mRoot->AppendNode();
    gZelApplication->Printer().SetOutputFile(pdf.string());
    for (int id : {kCmPrint, kCmPrintPreview, kCmSaveReport})
        if (!Choose(frame, id))
            report << "fault command " << id << " is not enabled\n";
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    for (const std::string& c : hook.captions)
        report << "caption " << c << "\n";
    report << "preview " << hook.previewPages << "\n";
    report << "project " << gGetProjectPath() << "\n";
    report << "private " << gZelApplication->ReportSettings().ReportPath().string() << "\n";
    frame->Destroy();
    zeltest::PumpStartedProgram();
}

TEST(ReportMenu, PrintPreviewAndSaveReportFromTheStartedProgram) {
    zeltest::TempDir work;
    fs::create_directories(work / "sys");
    zeltest::WriteFile(work / "sys" / "CANDRV.INI", "");
    const fs::path pdf = work / "out.pdf";
    const fs::path saved = work / "saved.RPT";
    AnswerReport hook(saved);
    std::string failure;
    const std::string result = zeltest::RunStartedProgram(
        work.path(), hook, [&](std::ostream& out) { ReportThroughTheMenu(hook, pdf, out); },
        std::chrono::minutes(2), failure);
    ASSERT_EQ(failure, "");

    std::istringstream lines(result);
    std::vector<std::string> captions;
    std::string preview, project, privateFile;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
        else if (line.rfind("caption ", 0) == 0)
            captions.push_back(line.substr(8));
        else if (line.rfind("preview ", 0) == 0)
            preview = line.substr(8);
        else if (line.rfind("project ", 0) == 0)
            project = line.substr(8);
        else if (line.rfind("private ", 0) == 0)
            privateFile = line.substr(8);
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Print Project Report", "Report Content for the Preview",
                                        "Report Content to Save"}));
    EXPECT_EQ(preview, "Page 1");
    const std::string printed = zeltest::PdfText(pdf);
    EXPECT_NE(printed.find("Project report of Unnamed"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Node details"), std::string::npos) << printed;
    const std::string text = zeltest::ReadFile(saved);
    EXPECT_EQ(text.rfind("Project report of Unnamed\n", 0), 0u) << text;
    // Both nodes of the diagram, the added one too.
    size_t nodes = 0;
    for (size_t at = text.find("\nNode "); at != std::string::npos;
         at = text.find("\nNode ", at + 1))
        ++nodes;
    EXPECT_EQ(nodes, 2u) << text;
    EXPECT_EQ(text.find("Objects:"), std::string::npos) << text; // switched off
    // Neither the report nor its print copy went into the project folder or the
    // current one (where the started program's own report.txt lies); the private
    // copy is gone with the program.
    for (const char* name : {"report.txt", "~druck.txt"})
        EXPECT_FALSE(fs::exists(fs::path(project) / name)) << name;
    EXPECT_FALSE(fs::exists(work / "~druck.txt"));
    EXPECT_EQ(result.find("Project report of"), std::string::npos);
    EXPECT_FALSE(privateFile.empty());
    EXPECT_FALSE(fs::exists(privateFile)) << privateFile;
}

} // namespace
