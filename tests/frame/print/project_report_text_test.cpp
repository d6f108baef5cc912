// The project report of a small project of real device files: its text against
// the golden text, and the same text in the print preview and in a PDF printout
// (read back with pdftotext). Skips when the shared device files are absent.

#include "exports/reportsettings/project_report.h"
#include "frame/print/preview_window.h"
#include "frame/print/report_commands.h"

#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/nodelink/node_link.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "pdf_text.h"
#include "recording_dc.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The device files of the project, in node order.
const char* const kDeviceFiles[] = {"sevcon_gen4.eds", "coapp-lss-slave.dcf",
                                    "co-pdo-transmit.dcf"};

/// Every occurrence of `from` in `text` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// The words of a text in order, the page headers ("Project: <name>", "Page <n>") left out.
std::vector<std::string> BodyWords(const std::string& text, const std::string& projectName) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    std::vector<std::string> body;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "Project:" && i + 1 < words.size() && words[i + 1] == projectName)
            ++i;
        else if (words[i] == "Page" && i + 1 < words.size() &&
                 words[i + 1].find_first_not_of("0123456789") == std::string::npos)
            ++i;
        else
            body.push_back(words[i]);
    }
    return body;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words)
        s += w;
    return s;
}

/// The preview page among the window's descendants that shows `page`.
ui::PreviewPage* PageShown(wxWindow& window, int page) {
    for (wxWindow* child : window.GetChildren()) {
        if (auto* p = dynamic_cast<ui::PreviewPage*>(child); p && p->PageNumber() == page)
            return p;
        if (ui::PreviewPage* inner = PageShown(*child, page))
            return inner;
    }
    return nullptr;
}

class ProjectReportText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        mOldBox = MessageBoxServices();
        MessageBoxServices().mShow = [this](const VMessage& m) {
            messages.push_back(m.text);
            return msgbox::kIdOk;
        };
        tzset();
        InstallPdoLinking(); // as at the program's start: the nodes are the maps' nodes
        InstallDiagram();
        DeleteNetwork();
        gCnxnMgr.RemoveAll();
    }
    void TearDown() override {
        DeleteNetwork();
        gIS->mDevice = nullptr;
        gCnxnMgr.RemoveAll();
        UninstallDiagram();
        MessageBoxServices() = mOldBox;
        tzset();
    }

    /// The small project: one node per device file, ids 1.., names from the files.
    bool BuildProject() {
        const fs::path shared = zeltest::SharedEdsDir();
        for (const char* name : kDeviceFiles)
            if (!fs::exists(shared / name))
                return false;
        CreateDefaultNetwork();
        gIS->mDevice = &dc;
        for (size_t i = 1; i < std::size(kDeviceFiles); ++i)
            gIS->mRoot->AppendNode();
        size_t i = 0;
        ForEachNetNode([&](VNetNode* node) {
            node->LoadFile((shared / kDeviceFiles[i]).string());
            node->SetNodeId(static_cast<uint16_t>(i + 1));
            node->SetName("node" + std::to_string(i + 1));
            ++i;
        });
        gCnxnMgr.RebuildFromNodes();
        return i == std::size(kDeviceFiles);
    }
    VReportSource Source() {
        VReportSource source = ProgramReportSource("plant", "Zel");
        source.projectDirectory = "/projects/plant";
        source.when = 1767225600 + 9 * 3600 + 30 * 60; // 2026-01-01 09:30 UTC
        return source;
    }

    zeltest::ScopedEnv utc{"TZ", "UTC"};
    zeltest::TempDir dir;
    zeltest::RecordingDC dc;
    std::vector<std::string> messages;
    VMessageBoxServices mOldBox;
};

TEST_F(ProjectReportText, SmallProjectOfRealDeviceFilesGivesTheGoldenText) {
    if (!BuildProject())
        GTEST_SKIP() << "the shared device files are absent";
    VProjectReport report;
    ASSERT_TRUE(report.Write(Source(), dir / "plant.RPT"));
    const std::string text =
        Replaced(zeltest::ReadFile(dir / "plant.RPT"), zeltest::SharedEdsDir().string(), "<eds>");
    const fs::path golden = zeltest::SourceDir() / "tests/frame/print/small_project.golden.rpt";
    if (std::getenv("ZEL_WRITE_GOLDEN"))
        zeltest::WriteFile(golden, text);
    EXPECT_EQ(text, zeltest::ReadFile(golden));
    EXPECT_EQ(messages, std::vector<std::string>{});
    // The report only reads: the consistency chapter's recalculation changes no node.
    EXPECT_FALSE(std::filesystem::exists(dir / "report.txt"));
}

TEST_F(ProjectReportText, PreviewAndPdfPrintoutShowTheSameText) {
    if (!BuildProject())
        GTEST_SKIP() << "the shared device files are absent";
    VProjectReport report;
    report.mReportFile = (dir / "report.txt").string();
    // A long line without a break fits nowhere and is kept whole across lines.
    gGlobalConfiguration->GetNetConfig().SetComment(std::string(300, 'w') + " end");
    struct CommentBack {
        ~CommentBack() { gGlobalConfiguration->GetNetConfig().SetComment(""); }
    } commentBack;

    ui::Printer printer;
    printer.SetOutputFile((dir / "out.pdf").string());
    int nesting = 0;
    ASSERT_TRUE(PrintProjectReport(nullptr, printer, report, Source(), nesting));
    const int pdfPages = zeltest::PdfPageCount(dir / "out.pdf");
    ASSERT_GT(pdfPages, 1);
    const std::string pdf = zeltest::PdfText(dir / "out.pdf");

    // The preview's pages, drawn as the preview draws them, recorded.
    auto* preview = new VPreviewWindow(nullptr, printer, "Print Preview", report, "plant", [] {});
    std::string shown;
    const int last = preview->Range().max;
    for (int page = 1; page <= last; ++page) {
        ui::PreviewPage* first = PageShown(*preview, page);
        ASSERT_NE(first, nullptr) << page;
        zeltest::RecordingDC pageDc;
        first->DrawPage(pageDc, {800, 1130});
        for (const auto& r : pageDc.Records())
            shown += r.text + "\n";
        preview->RunCommand(kCmPreviewNext);
    }
    preview->Destroy();
    zeltest::PumpEvents();

    // Both wrap to their own width, so the texts are compared without their white
    // space: every character of the report in the same order, none lost.
    const std::string previewText = Joined(BodyWords(shown, "plant"));
    const std::string pdfText = Joined(BodyWords(pdf, "plant"));
    const std::string reportText =
        Joined(BodyWords(zeltest::ReadFile(dir / "report.txt"), "plant"));
    ASSERT_GT(reportText.size(), 500u);
    EXPECT_EQ(previewText, reportText);
    EXPECT_EQ(pdfText, reportText);
    EXPECT_NE(previewText.find(std::string(300, 'w') + "end"), std::string::npos);
}

} // namespace
