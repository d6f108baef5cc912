// The exports and lists of the main window chosen in the program started by its own
// start-up (the same as main()), over a diagram of two project nodes: Export >
// message database (705) and the transmit PDO list (706) write the files named in
// their file dialogs, the project database (707) writes PRJDB.DBC at once, the PDO link list (433)
// marks a PDO and shows the identifiers in use, the project options' pages list the concise sizes,
// take a reserved identifier that a marked PDO uses (its conflict is reported, DBT.INI written) and
// turn FixLink on, so that saving the project writes PRJDB.DBC. The program runs in a forked child
// that answers the dialogs and writes what it saw and what went wrong to a report the test reads.

#include "base/projdir/project_dir.h"
#include "base/reports/report.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "editor/pdotree/pdo_list_dlg.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/options/reserved_id_page.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "toolkit/ui/ui_testhook.h"
#include "download_support.h"
#include "fault_hook.h"
#include "started_program.h"
#include "node_builder.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <chrono>
#include <deque>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// Answers file dialogs with queued paths, dialogs and sheets with the queued scripts of
/// the base; the report dialog notes the report's text.
class Answers : public zeltest::VFaultHook {
public:
    std::deque<fs::path> files;
    std::vector<std::string> reports;

    int AnswerDialog(ui::Dialog& d) override {
        if (d.ResourceId() == kDlgReportForced || d.ResourceId() == kDlgReportFindings) {
            reports.push_back(gReport.GetText());
            return ui::kIdOk;
        }
        return VFaultHook::AnswerDialog(d);
    }
    int AnswerFileDialog(const ui::FileDialogRequest& request, std::string& path) override {
        if (files.empty()) {
            faults.push_back("file dialog " + request.title);
            return ui::kIdCancel;
        }
        path = files.front().string();
        files.pop_front();
        return ui::kIdOk;
    }
};

/// Chooses the command as the menu sends it; false when it is disabled or not handled.
bool Choose(VSDIDecFrame*, int id, std::ostream& report) {
    return zeltest::ChooseStartedCommand(id, report);
}

/// One line per text, its line ends written as "|".
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n')
            c = '|';
    return text;
}

/// In the started program: two project nodes, then the commands. Report lines:
/// "fault <text>", "dbc <file>", "txpdo <file>", "tree <row texts>", "marked <0|1>",
/// "report <text>", "dbt <file>".
void ExportsThroughTheMenus(Answers& hook, const fs::path& work, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame || !gIS->mRoot) {
        report << "fault no main frame or diagram\n";
        return;
    }
    zeltest::PumpStartedProgram();
    while (zeltest::NetNodes().size() < 2)
        gIS->mRoot->AppendNode();
    std::vector<VNetNode*> nodes = zeltest::NetNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        zelsim::FillProjectNode(*nodes[i], static_cast<uint8_t>(i + 1));
        // The objects the transmit PDOs map.
        for (uint16_t index : {0x6000, 0x6001}) {
            zeltest::AddRecord(*nodes[i], index, "Outputs");
            for (int sub : {1, 2})
                zeltest::AddVar(*nodes[i], index, sub, "0", 5, kAccessRO,
                                "Out" + std::to_string(sub));
        }
    }

    hook.files.push_back(work / "NET.DBC");
    if (Choose(frame, kCmExportDatabase, report))
        report << "dbc " << OneLine(zeltest::ReadFile(work / "NET.DBC")) << "\n";
    // The project database on demand: written into the project directory without a dialog.
    const fs::path projectDb = fs::path(gGetProjectPath()) / "PRJDB.DBC";
    std::error_code gone;
    fs::remove(projectDb, gone);
    if (Choose(frame, kCmProjectDatabase, report))
        report << "prjdbnow " << OneLine(zeltest::ReadFile(projectDb)) << "\n";
    hook.files.push_back(work / "TXLIST.INI");
    if (Choose(frame, kCmTxPdoList, report))
        report << "txpdo " << OneLine(zeltest::ReadFile(work / "TXLIST.INI")) << "\n";

    VChannel* marked = nullptr;
    hook.dialogs.push_back([&](ui::Dialog& d) {
        auto* list = dynamic_cast<VPDOList*>(&d);
        if (!list) {
            report << "fault the link list is not the PDO list dialog\n";
            return ui::kIdCancel;
        }
        std::string rows;
        for (size_t i = 0; i < list->Rows().size(); ++i) {
            const VPLRow& row = list->Rows()[i];
            rows += std::string(static_cast<size_t>(row.mLevel), '.') + row.mText + "|";
            if (!marked && row.mKind == VPLRow::kPdo && row.mText.rfind("1800", 0) == 0) {
                list->SelectRow(i);
                marked = row.mPdo;
            }
        }
        report << "tree " << rows << "\n";
        d.PressButton(kCtlPdoMark);
        d.PressButton(kCtlReservedIdNames);
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    if (Choose(frame, kCmLinkList, report))
        report << "marked " << (marked && marked->HasPdoMark() ? 1 : 0) << "\n";

    hook.sheets.push_back([&](ui::PropertySheet& s) {
        for (int i = 0; i < s.PageCount(); ++i)
            if (s.Page(i)->ResourceId() == kDlgConcisePage && s.SelectPage(i))
                s.Page(i)->PressButton(kCtlConciseStatistics);
        for (int i = 0; i < s.PageCount(); ++i)
            if (s.Page(i)->ResourceId() == kDlgSigdexPage && s.SelectPage(i))
                s.Page(i)->SetControlChecked(kCtlSigdexFixLink, true);
        for (int i = 0; i < s.PageCount(); ++i)
            if (auto* page = dynamic_cast<VDBTListDialog*>(s.Page(i)); page && s.SelectPage(i)) {
                page->StoreCell(0, 0, "0x181");
                page->StoreCell(0, 1, "Taken");
            }
        s.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    if (Choose(frame, kCmProjectOptions, report))
        report << "dbt " << OneLine(zeltest::ReadFile(fs::path(gGetProjectPath()) / "DBT.INI"))
               << "\n";

    // With FixLink on, saving the project writes its message database.
    const fs::path project = work / "plant";
    hook.dialogs.push_back([&](ui::Dialog& d) {
        if (d.ResourceId() != kDlgDirSaveAs)
            report << "fault dialog " << d.ResourceId() << " instead of the directory picker\n";
        d.SetControlText(kCtlDirPath, project.string());
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    if (Choose(frame, kCmSaveProjectAs, report))
        report << "prjdb " << OneLine(zeltest::ReadFile(project / "PRJDB.DBC")) << "\n";

    for (const std::string& text : hook.reports)
        report << "report " << OneLine(text) << "\n";
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    // Exit would ask to save the network.
    frame->Destroy();
    zeltest::PumpStartedProgram();
}

/// Runs the program with the commands in place of the main loop; the report's text, or
/// why there is none.
std::string RunProgram(const fs::path& work, std::string& failure) {
    Answers hook;
    return zeltest::RunStartedProgram(
        work, hook, [&](std::ostream& report) { ExportsThroughTheMenus(hook, work, report); },
        std::chrono::minutes(2), failure);
}

/// The report's lines that start with "<kind> ", without that word.
std::vector<std::string> Lines(const std::string& report, const std::string& kind) {
    std::vector<std::string> found;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(kind + " ", 0) == 0)
            found.push_back(line.substr(kind.size() + 1));
    return found;
}

bool Has(const std::vector<std::string>& lines, const std::string& piece) {
    for (const std::string& line : lines)
        if (line.find(piece) != std::string::npos)
            return true;
    return false;
}

TEST(ExportMenus, ExportsListsAndOptionPagesFromTheStartedProgram) {
    zeltest::TempDir work;
    fs::create_directories(work.path() / "sys");
    zeltest::WriteFile(work.path() / "sys" / "CANDRV.INI", "");
    std::string failure;
    const std::string report = RunProgram(work.path(), failure);
    ASSERT_EQ("", failure);
    for (const std::string& fault : Lines(report, "fault"))
        ADD_FAILURE() << fault;

    // The message database: node 1's first transmit PDO on 0x181 with its two objects.
    const std::vector<std::string> dbc = Lines(report, "dbc");
    ASSERT_EQ(1u, dbc.size()) << report;
    EXPECT_NE(dbc[0].find("BO_ 385 N1_T0: "), std::string::npos) << dbc[0];
    EXPECT_NE(dbc[0].find("BU_: "), std::string::npos) << dbc[0];

    const std::vector<std::string> now = Lines(report, "prjdbnow");
    ASSERT_EQ(1u, now.size()) << report;
    EXPECT_NE(now[0].find("BO_ 385 N1_T0: "), std::string::npos) << now[0].substr(0, 300);

    // The transmit PDO list: two mapped objects per PDO, two PDOs per node, two nodes.
    const std::vector<std::string> txpdo = Lines(report, "txpdo");
    ASSERT_EQ(1u, txpdo.size()) << report;
    EXPECT_NE(txpdo[0].find("[TxPDO]|Count=0x8|1=1, "), std::string::npos) << txpdo[0];
    EXPECT_NE(txpdo[0].find(", 0x181, 0, "), std::string::npos) << txpdo[0];

    // The link tree shows both nodes with their PDOs; the selected one took the mark.
    const std::vector<std::string> tree = Lines(report, "tree");
    ASSERT_EQ(1u, tree.size()) << report;
    EXPECT_NE(tree[0].find(".  1: node1|..1400 "), std::string::npos) << tree[0];
    EXPECT_NE(tree[0].find(".  2: node2|"), std::string::npos) << tree[0];
    EXPECT_NE(tree[0].find("...181H (385 / 181H )"), std::string::npos) << tree[0];
    EXPECT_EQ(std::vector<std::string>{"1"}, Lines(report, "marked"));

    // The reports shown: identifiers in use, concise sizes, the reserved identifier's
    // conflict with the marked PDO.
    const std::vector<std::string> reports = Lines(report, "report");
    EXPECT_TRUE(Has(reports, "385\t\t0x181\t\tN1_T0|")) << report;
    EXPECT_TRUE(Has(reports, "Total max. ")) << report;
    EXPECT_TRUE(Has(reports, "DBT conflicts:|")) << report;
    EXPECT_TRUE(Has(reports, "Fix PDO! \t\t0x181 Taken|")) << report;

    const std::vector<std::string> prjdb = Lines(report, "prjdb");
    ASSERT_EQ(1u, prjdb.size()) << report;
    EXPECT_NE(prjdb[0].find("BU_: node1 node2 NMTMaster|"), std::string::npos)
        << prjdb[0].substr(0, 300);
    EXPECT_NE(prjdb[0].find("BO_ 0 NMTZeroMsg: 2 NMTMaster|"), std::string::npos);
    // The recalculation after the conflict took the PDOs without links off their
    // identifiers, the reserved one too.
    EXPECT_EQ(prjdb[0].find("BO_ 385 N1_T0: "), std::string::npos) << prjdb[0].substr(0, 300);

    const std::vector<std::string> dbt = Lines(report, "dbt");
    ASSERT_EQ(1u, dbt.size()) << report;
    EXPECT_NE(dbt[0].find("[RESERVED]|"), std::string::npos) << dbt[0];
    EXPECT_NE(dbt[0].find("1=0x181 Taken|"), std::string::npos) << dbt[0];
}

} // namespace
