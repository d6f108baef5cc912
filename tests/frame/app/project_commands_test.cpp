// The project commands of the running program under a display, driven through
// the menus: save as, new, open, save and close with the lock file, the node
// list, the project INI and every node's DCF; a network of real device files
// with a PDO link saved, closed and opened again is the same network.

#include "base/gconfig/global_configuration.h"
#include "base/seams/node_services.h"
#include "base/projdir/project_dir.h"
#include "diagram/grmn/fctblock.h"
#include "base/filenames/directory_bases.h"
#include "editor/edslib/eds_tree_dlg.h"
#include "diagram/grmn/info.h"
#include "editor/netwin/grmnbox.h"
#include "editor/nodepages/node_page.h"
#include "editor/nodepages/node_sheet.h"
#include "diagram/netdoc/netdoc.h"
#include "frame/app/node_clipboard.h"
#include "uikit/help/help_app.h"
#include "frame/make/node_make.h"
#include "uikit/reports/report_dlg.h"
#include "model/node/menu_command.h"
#include "uikit/progressbar/progressbar.h"
#include "toolkit/ui/ui_clipboard.h"
#include "diagram/network/network.h"
#include "diagram/nodecfg/nodecfg.h"
#include "frame/app/project_commands.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_window.h"
#include "frame/app/zel_app.h"
#include "uikit/lang/rcloader.h"
#include "frame/winman/recent_files.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "in_process_program.h"
#include "network_links.h"
#include "model/node_builder.h"
#include "editor/toolreport/tool_report_dlg.h"
#include "test_env.h"
#include "child/child_program.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern bool gTestNodeEdition;

namespace fs = std::filesystem;

namespace {

/// The node box's context-menu command of its first user tool.
constexpr int kFirstNodeToolCommand = 5;

class ProjectCommands : public zeltest::InProcessProgram {
protected:
    void SetUp() override {
        gTestNodeEdition = false;
        InProcessProgram::SetUp();
    }
    /// The directory picker's next answer (an empty path cancels).
    void PickDirectory(const fs::path& path) {
        hook.AnswerNextDialog([path](ui::Dialog& d) {
            EXPECT_TRUE(d.ResourceId() == kDlgDirOpen || d.ResourceId() == kDlgDirSaveAs);
            if (path.empty())
                return ui::kIdCancel;
            d.SetControlText(kCtlDirPath, path.string());
            d.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
    }
    /// Five nodes from the shared device files, ids 1 to 5, named after their files.
    bool BuildFiveNodes() {
        auto eds = zeltest::SharedEdsFiles();
        if (eds.size() < 5)
            return false;
        for (int i = 1; i < 5; ++i)
            gIS->mRoot->AppendNode();
        auto nodes = zeltest::NetNodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(1, nodes[i]->LoadFile(eds[i].string())) << eds[i];
            nodes[i]->SetNodeId(static_cast<uint16_t>(i + 1));
            nodes[i]->SetName(eds[i].stem().string());
        }
        return true;
    }
    /// The project's files without the lines that record when they were written.
    static std::map<std::string, std::string> ProjectFiles(const fs::path& project) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(project)) {
            std::istringstream in(zeltest::ReadFile(e.path()));
            std::string text;
            for (std::string line; std::getline(in, line);)
                if (line.rfind("Modification", 0) != 0 && line.rfind("WindowPos=", 0) != 0 &&
                    line.rfind("FileName=", 0) != 0) // the device file first, then the DCF
                    text += line + "\n";
            files[e.path().filename().string()] = text;
        }
        return files;
    }
    /// Five nodes with ids 1 to 5 and their links saved as "plant", closed by a new project
    /// and opened again: the same nodes and links, and the same files when saved again.
    void ExpectSavedClosedAndOpenedTheSame(size_t links) {
        const fs::path project = dir / "plant";
        PickDirectory(project);
        Choose(kCmSaveProjectAs);
        EXPECT_EQ("Zel:<plant/>", Title());
        for (const char* f : {"LOCK.ZEL", "zel.ini", "NODELIST.ZEL", "D001.DCF", "D002.DCF",
                              "D003.DCF", "D004.DCF", "D005.DCF"})
            EXPECT_TRUE(fs::exists(project / f)) << f;
        EXPECT_EQ("Zel", zeltest::ReadFile(project / "LOCK.ZEL"));
        const std::string nodeList = zeltest::ReadFile(project / "NODELIST.ZEL");
        EXPECT_NE(std::string::npos,
                  nodeList.find("5=" + fs::weakly_canonical(project).string() + "/D005.DCF"))
            << nodeList;
        auto saved = ProjectFiles(project);
        saved.erase("LOCK.ZEL");

        // New: the named project is saved without asking, its lock goes.
        const size_t boxes = hook.Boxes().size();
        Choose(kCmNewProject);
        EXPECT_EQ(boxes, hook.Boxes().size()) << hook.LastText();
        EXPECT_FALSE(fs::exists(project / "LOCK.ZEL"));
        EXPECT_EQ("Zel:<UNNAMED\\>", Title());
        EXPECT_EQ(1u, zeltest::NetNodes().size());
        EXPECT_EQ(0u, gCnxnMgr.GetCount());

        PickDirectory(project);
        Choose(kCmOpenProject);
        EXPECT_EQ("Zel:<plant/>", Title());
        EXPECT_TRUE(fs::exists(project / "LOCK.ZEL"));
        auto nodes = zeltest::NetNodes();
        ASSERT_EQ(5u, nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(i + 1, nodes[i]->GetNodeId().GetId());
        EXPECT_EQ(links, gCnxnMgr.GetCount()); // rebuilt from the nodes' PDO objects

        // Saved again, the project INI and the node list read the same. The DCFs hold what
        // the first load resolved ($NODEID values); from then on a close and reopen keeps them.
        Choose(kCmSaveProject);
        auto again = ProjectFiles(project);
        again.erase("LOCK.ZEL");
        EXPECT_EQ(saved.size(), again.size());
        EXPECT_EQ(saved["zel.ini"], again["zel.ini"]);
        EXPECT_EQ(saved["NODELIST.ZEL"], again["NODELIST.ZEL"]);
        Choose(kCmNewProject);
        PickDirectory(project);
        Choose(kCmOpenProject);
        EXPECT_EQ(links, gCnxnMgr.GetCount());
        Choose(kCmSaveProject);
        auto third = ProjectFiles(project);
        third.erase("LOCK.ZEL");
        for (const auto& [name, text] : again)
            EXPECT_EQ(text, third[name]) << name;
    }
    /// The next two dialogs: a waiting dialog runs its program, a report dialog's text goes
    /// into `reports`.
    void LetToolDialogsRun(std::vector<std::string>& reports) {
        for (int i = 0; i < 2; ++i)
            hook.AnswerNextDialog([&reports](ui::Dialog& d) {
                if (auto* report = dynamic_cast<VReportDlg*>(&d)) {
                    reports.push_back(report->GetEdit()->GetValue().utf8_string());
                    return ui::kIdOk;
                }
                for (int k = 0; k < 2000 && d.GetReturnCode() == 0; ++k)
                    zeltest::PumpEvents();
                return ui::kIdCancel; // only when the waiting dialog did not end itself
            });
    }
    std::string Title() const { return gZelApplication->Frame()->GetTitle().utf8_string(); }
};

TEST_F(ProjectCommands, FiveNodesWithALinkSavedClosedAndOpenedAgainAreTheSameNetwork) {
    if (!BuildFiveNodes())
        GTEST_SKIP() << "the shared device files are missing";
    ASSERT_TRUE(zeltest::LinkTwoNodes());
    Choose(kCmRecalculate);
    ASSERT_EQ(1u, gCnxnMgr.GetCount());
    // What the nodes' PDO objects hold of the links comes back after the reload.
    Choose(kCmCheckConnections);
    const size_t links = gCnxnMgr.GetCount();

    ExpectSavedClosedAndOpenedTheSame(links);
}

std::vector<int> ObjectIndexes(VNetNode* node);

// The same network built as a user does: nodes inserted through the window's command,
// each node's device file chosen in its configuration sheet from the box's menu.
TEST_F(ProjectCommands, FiveNodesBuiltThroughTheMenusSavedClosedAndOpenedAgainAreTheSame) {
    auto eds = zeltest::SharedEdsFiles();
    if (eds.size() < 5)
        GTEST_SKIP() << "the shared device files are missing";
    gSetDirectory(VDirKind::kEds, eds[0].parent_path().string());

    auto boxes = [] {
        std::vector<VDAOGBFunctionBlock*> out;
        gIS->mRoot->ForEach([&](VDisplayableObject& o) {
            if (VDAOGBFunctionBlock* b = o.AsNodeBox())
                out.push_back(b);
            return 0;
        });
        return out;
    };
    boxes().at(0)->Activate();
    for (int i = 1; i < 5; ++i)
        Choose(kCmInsertNode);
    ASSERT_EQ(5u, boxes().size());
    for (size_t i = 0; i < 5; ++i) {
        boxes().at(i)->Activate();
        const fs::path file = eds[i];
        const std::string id = std::to_string(i + 1);
        const std::string name = "Node" + id; // the device files' names are too long for it
        hook.AnswerNextSheet([&](ui::PropertySheet& sheet) {
            EXPECT_TRUE(sheet.SelectPage(0));
            auto* page = dynamic_cast<VNodeCfgDlg*>(sheet.Page(0));
            EXPECT_NE(nullptr, page);
            if (!page)
                return ui::kIdCancel;
            page->SetControlText(kCtlNodeName, name);
            page->SetControlText(kCtlNodeId, id);
            // The library's tree, then its browse button with the file's own path; the
            // device file's choice may fill the name in, so name and id are set again.
            hook.AnswerNextDialog([&](ui::Dialog& d) {
                hook.AnswerNextFileDialog([&](const ui::FileDialogRequest&, std::string& out) {
                    out = file.string();
                    return ui::kIdOk;
                });
                dynamic_cast<VEDSTreeDlg&>(d).Browse();
                return ui::kIdCancel; // only when the tree did not end itself
            });
            page->PressButton(kCtlNodeChooseEds);
            page->SetControlText(kCtlNodeName, name);
            page->SetControlText(kCtlNodeId, id);
            sheet.PressButton(ui::kIdOk);
            sheet.PressButton(ui::kIdCancel); // ends a sheet that refused
            return ui::kIdCancel;
        });
        wxCommandEvent ev(wxEVT_MENU, ui::WxId(kCmContextCommand0));
        gZelApplication->Frame()->Client()->GetEventHandler()->ProcessEvent(ev);
        zeltest::PumpEvents();
    }
    auto nodes = zeltest::NetNodes();
    ASSERT_EQ(5u, nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(i + 1, nodes[i]->GetNodeId().GetId());
        EXPECT_EQ("Node" + std::to_string(i + 1), nodes[i]->GetName());
        EXPECT_FALSE(ObjectIndexes(nodes[i]).empty()) << eds[i];
    }
    ASSERT_TRUE(zeltest::LinkTwoNodes());
    Choose(kCmRecalculate);
    ASSERT_EQ(1u, gCnxnMgr.GetCount());
    Choose(kCmCheckConnections);
    ExpectSavedClosedAndOpenedTheSame(gCnxnMgr.GetCount());
}

/// The indexes of a node's objects in slot order.
std::vector<int> ObjectIndexes(VNetNode* node) {
    std::vector<int> indexes;
    VChannelList* list = node->GetObjects();
    for (int i = 0; list && i < list->GetSlotCount(); ++i)
        if (VChannel* ch = list->GetSlot(i))
            indexes.push_back(ch->GetIndex());
    return indexes;
}

/// A node as the paste side of two programs writes it: id, name, object indexes.
std::string NodeLine(VNetNode* node) {
    std::string line = std::to_string(node->GetNodeId().GetId()) + " " + node->GetName();
    for (int index : ObjectIndexes(node))
        line += " " + std::to_string(index);
    return line;
}

/// Where the paste side writes the pasted node and which system directory it shares.
constexpr const char* kPasteOutVar = "ZEL_TEST_PASTE_OUT";
constexpr const char* kSharedSystemVar = "ZEL_TEST_SHARED_SYSTEM_DIR";

// The second program of the test below: run only as its child process.
TEST_F(ProjectCommands, DISABLED_PasteSideOfTwoPrograms) {
    const char* out = std::getenv(kPasteOutVar);
    const char* shared = std::getenv(kSharedSystemVar);
    ASSERT_TRUE(out && shared);
    // Both programs run with one system directory, so they share its temporary directory.
    ::setenv("ZEL_SYSTEM_DIR", shared, 1);
    ASSERT_TRUE(ClipboardHoldsNode());
    Choose(kCmPaste);
    std::ofstream file(out);
    for (VNetNode* n : zeltest::NetNodes())
        file << NodeLine(n) << "\n";
}

// The only test that owns the display's clipboard: tests running beside it would wait
// for each other's clipboard.
TEST_F(ProjectCommands, NodeCopiedIsPastedInAnotherProgramAndInAnotherNetwork) {
    auto nodes = zeltest::NetNodes();
    ASSERT_EQ(1u, nodes.size());
    // A real device file when the shared ones are there, else a small one of this test.
    auto eds = zeltest::SharedEdsFiles();
    fs::path device = eds.empty() ? dir / "SMALL.EDS" : eds[0];
    if (eds.empty())
        zeltest::WriteFile(device, "[FileInfo]\nDescription=Small\n"
                                   "[DeviceInfo]\nVendorName=Acme\nProductName=Small\n"
                                   "[MandatoryObjects]\nSupportedObjects=1\n1=0x1000\n"
                                   "[1000]\nParameterName=Device type\nObjectType=0x7\n"
                                   "DataType=0x0007\nAccessType=ro\nDefaultValue=0x191\n"
                                   "PDOMapping=0\n[ManufacturerObjects]\nSupportedObjects=1\n"
                                   "1=0x2000\n[2000]\nParameterName=Speed\nObjectType=0x7\n"
                                   "DataType=0x0006\nAccessType=rw\nDefaultValue=0\n"
                                   "PDOMapping=1\n");
    ASSERT_EQ(1, nodes[0]->LoadFile(device.string()));
    nodes[0]->SetNodeId(9);
    nodes[0]->SetName("Travelling");
    const std::string copied = NodeLine(nodes[0]);
    ASSERT_FALSE(ObjectIndexes(nodes[0]).empty());
    // The node box is the active object; the copy puts the marker on the clipboard and the
    // node into the clipboard files of the private temporary directory.
    gIS->mRoot
        ->FirstThat([](const VDisplayableObject& d) {
            return dynamic_cast<const VDAOGBFunctionBlock*>(&d) != nullptr;
        })
        ->AsNodeBox()
        ->Activate();
    Choose(kCmCopy);
    {
        ui::ClipboardScope clip;
        EXPECT_EQ(NodeClipboardMarker(), clip.Get(VzelApp::kClipboardFormat).value_or(""));
    }
    EXPECT_TRUE(ClipboardHoldsNode());
    EXPECT_EQ(sys::TempDirectory(), ClipboardIniPath().parent_path());
    EXPECT_EQ(sys::TempDirectory(), ClipboardDcfPath().parent_path());
    EXPECT_NE(fs::temp_directory_path(), sys::TempDirectory());
    ASSERT_TRUE(fs::exists(ClipboardIniPath()));
    EXPECT_TRUE(fs::exists(ClipboardDcfPath()));

    // The second program: this test program again, under the same display, running the
    // paste side while this one serves the clipboard.
    const fs::path out = dir / "pasted.txt";
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string systemDir = std::getenv("ZEL_SYSTEM_DIR");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv(kPasteOutVar, out.c_str(), 1);
        ::setenv(kSharedSystemVar, systemDir.c_str(), 1);
        ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
                "--gtest_filter=ProjectCommands.DISABLED_PasteSideOfTwoPrograms", nullptr);
        std::_Exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the paste side did not end";
        }
        zeltest::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The second program's network: its default node and the pasted one.
    const std::string pasted = zeltest::ReadFile(out);
    EXPECT_NE(std::string::npos, pasted.find(copied + "\n")) << pasted;

    // Another network of this program: its root is active, the paste inserts a box that
    // takes the node.
    NewDefaultNetwork();
    ASSERT_EQ(1u, zeltest::NetNodes().size());
    Choose(kCmPaste);
    std::vector<std::string> lines;
    for (VNetNode* n : zeltest::NetNodes())
        lines.push_back(NodeLine(n));
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), copied) != lines.end()) << lines[0];

    // Pasted again, id and name clash: the sheet opens; cancelled, the pasted box goes.
    hook.AnswerNextSheet([](ui::PropertySheet& sheet) {
        sheet.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    Choose(kCmPaste);
    EXPECT_EQ(2u, zeltest::NetNodes().size());

    // Without the marker on the clipboard the paste does nothing, clipboard files or not.
    {
        ui::ClipboardScope clip;
        clip.Empty();
    }
    Choose(kCmPaste);
    EXPECT_EQ(2u, zeltest::NetNodes().size());
}

TEST_F(ProjectCommands, MakeRunsTheNodesMakeToolsAndShowsTheReportAfterTheReload) {
    const fs::path project = dir / "made";
    fs::create_directories(project);
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    ASSERT_TRUE(fs::exists(project / "zel.ini"));
    auto nodes = zeltest::NetNodes();
    ASSERT_EQ(1u, nodes.size());
    nodes[0]->SetNodeId(12);
    // The node's Make tool leaves the name of its report in the node's DCF; a tool that is
    // no Make tool is not run.
    nodes[0]->GetTools().push_back(VMenuCommand("not for make",
                                                "\"" + zeltest::ChildProgram().string() +
                                                    "\" --write " +
                                                    (project / "other.txt").string() + " x",
                                                true, false));
    nodes[0]->GetTools().push_back(
        VMenuCommand("report",
                     "\"" + zeltest::ChildProgram().string() +
                         "\" --write $DCF \"[Tools]\nReportFile=tool-report.txt\n\"",
                     true, true));
    // The tool's report names a variable the node does not have.
    zeltest::WriteFile(project / "tool-report.txt", "[UNUSED]\nItems=1\nVar1=Nothing\nType1=5\n");
    std::vector<std::string> reports;
    std::vector<std::string> unused;
    hook.AnswerNextDialog([&reports](ui::Dialog& d) { // the waiting dialog of the tool
        if (auto* report = dynamic_cast<VReportDlg*>(&d)) {
            reports.push_back(report->GetEdit()->GetValue().utf8_string());
            return ui::kIdOk;
        }
        for (int k = 0; k < 2000 && d.GetReturnCode() == 0; ++k)
            zeltest::PumpEvents();
        return ui::kIdCancel;
    });
    hook.AnswerNextDialog([&reports](ui::Dialog& d) { // the report's findings
        if (auto* report = dynamic_cast<VReportDlg*>(&d))
            reports.push_back(report->GetEdit()->GetValue().utf8_string());
        return ui::kIdOk;
    });
    hook.AnswerNextDialog([&unused](ui::Dialog& d) { // the tool report
        if (auto* dlg = dynamic_cast<VToolReportDialog*>(&d)) {
            unused = dlg->Lines(kCtlToolRepUnused);
            d.PressButton(ui::kIdOk);
            return ui::kIdOk;
        }
        return ui::kIdCancel;
    });
    Choose(kCmMake);
    EXPECT_FALSE(fs::exists(project / "other.txt"));
    // The project was saved before (the tool wrote into the saved DCF) and loaded after.
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("Nothing is not an object of the node.\n", reports[0]);
    EXPECT_EQ(unused, (std::vector<std::string>{"(Nothing: USINT)"}));
    // The report is offered once: its name left the node's DCF.
    EXPECT_EQ(zeltest::ReadFile(project / zeltest::NetNodes().at(0)->GetDcfFileName())
                  .find("ReportFile=tool-report.txt"),
              std::string::npos);
    bool toldNoScript = false;
    for (const auto& box : hook.Boxes())
        toldNoScript |= box.text == "The make script make.bat was not found.";
    EXPECT_TRUE(toldNoScript);
    EXPECT_EQ(12, zeltest::NetNodes().at(0)->GetNodeId().GetId());
}

/// A node of a shared device file with object 0x1017 (the tools below edit it), or null.
VNetNode* NodeWithHeartbeat() {
    VNetNode* node = zeltest::NetNodes().at(0);
    for (const fs::path& eds : zeltest::SharedEdsFiles())
        if (node->LoadFile(eds.string()) == 1 && node->FindObject(0x1017, 0, false))
            return node;
    return nullptr;
}

/// The box of the node with that id.
VDAOGBFunctionBlock* BoxOfNode(uint16_t id) {
    return dynamic_cast<VDAOGBFunctionBlock*>(
        gIS->mRoot->FirstThat([id](const VDisplayableObject& o) { return o.HasNodeId(id); }));
}

TEST_F(ProjectCommands, AWaitedToolOfTheNodeMenuEditsTheSavedDcfAndTheProgramShowsTheChange) {
    const fs::path project = dir / "tooled";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    VNetNode* node = NodeWithHeartbeat();
    if (!node)
        GTEST_SKIP() << "no shared device file with object 0x1017";
    node->SetNodeId(5); // saved only by the save before the tool
    // The tool sets the heartbeat time and names its report in the node's DCF.
    const fs::path script = dir / "tool.sh";
    zeltest::WriteFile(script, R"(#!/bin/sh
awk 'BEGIN { ORS = "\r\n" }
function rest() {
    if (sec == "[1017]" && !a) print "ParameterValue=0x4D2"
    if (sec == "[Tools]" && !b) print "ReportFile=tool-report.txt"
}
{ sub(/\r$/, "") }
/^\[/ { rest(); sec = $0; a = b = 0 }
sec == "[1017]" && /^ParameterValue=/ { print "ParameterValue=0x4D2"; a = 1; next }
sec == "[Tools]" && /^ReportFile=/ { print "ReportFile=tool-report.txt"; b = 1; next }
{ print }
END { rest() }' "$1" > "$1.new" && mv "$1.new" "$1"
)");
    fs::permissions(script, fs::perms::owner_all);
    zeltest::WriteFile(project / "tool-report.txt", "[UNUSED]\nItems=1\nVar1=Heartbeat set\n");
    node->GetTools() = {VMenuCommand("Heartbeat", "\"" + script.string() + "\" $DCF", true, false)};
    std::vector<std::string> reports;
    LetToolDialogsRun(reports);
    VDAOGBFunctionBlock* box = BoxOfNode(5);
    ASSERT_NE(nullptr, box);
    box->BuildMenu();
    box->OnCommand(kFirstNodeToolCommand);
    zeltest::PumpEvents();

    // Reloaded: the node of the new network has the tool's value, its box is the active one
    // and the tool's report was shown.
    ASSERT_EQ(1u, zeltest::NetNodes().size());
    VNetNode* reloaded = zeltest::NetNodes()[0];
    EXPECT_EQ(5, reloaded->GetNodeId().GetId());
    VChannel* heartbeat = reloaded->FindObject(0x1017, 0, false);
    ASSERT_NE(nullptr, heartbeat);
    bool ok = false;
    EXPECT_EQ(0x4D2, heartbeat->GetValue().GetParameterValueAsInt(ok));
    EXPECT_EQ(gIS->mFocusedObject, BoxOfNode(5));
    EXPECT_EQ(reports, std::vector<std::string>{"Heartbeat set is not an object of the node.\n"});
    EXPECT_EQ(hook.Dialogs().back(), kDlgToolReport);
    // The next save keeps it.
    Choose(kCmSaveProject);
    const std::string dcf = zeltest::ReadFile(project / reloaded->GetDcfFileName());
    const size_t section = dcf.find("[1017]");
    ASSERT_NE(std::string::npos, section);
    EXPECT_EQ(dcf.find("ParameterValue=0x4D2", section), dcf.find("ParameterValue=", section));
    EXPECT_NE(std::string::npos, dcf.find("ParameterValue=0x4D2", section));
}

TEST_F(ProjectCommands, MakeAfterAFailedSaveAsksAndKeepsTheEdits) {
    const fs::path project = dir / "made";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    gIS->mRoot->AppendNode();
    zeltest::NetNodes().at(0)->SetNodeId(12);
    zeltest::NetNodes().at(1)->SetNodeId(13);
    fs::remove(project / "NODELIST.ZEL");
    fs::create_directory(project / "NODELIST.ZEL");
    for (int answer : {ui::kIdCancel, ui::kIdOk}) {
        hook.Clear();
        hook.AnswerNextBox(ui::kIdOk); // what could not be written
        hook.AnswerNextBox(answer);    // make anyway?
        Choose(kCmMake);
        ASSERT_GE(hook.Boxes().size(), 2u);
        // One message for the save, naming the file.
        EXPECT_NE(std::string::npos, hook.Boxes()[0].text.find("Error writing NODELIST.ZEL"));
        EXPECT_EQ(std::string::npos, hook.Boxes()[1].text.find("Error writing"));
        EXPECT_NE(std::string::npos, hook.Boxes()[1].text.find("could not be saved"));
        // Not loaded again: the added node and the ids are still there.
        auto nodes = zeltest::NetNodes();
        ASSERT_EQ(2u, nodes.size());
        EXPECT_EQ(12, nodes[0]->GetNodeId().GetId());
        EXPECT_EQ(13, nodes[1]->GetNodeId().GetId());
    }
    // After OK the make went on: the script was looked for.
    EXPECT_EQ("The make script make.bat was not found.", hook.LastText());
}

TEST_F(ProjectCommands, TheNodeSheetLeavesTheMasterNodeToTheNetworkScan) {
    // Two nodes claim to be the master; the sheet's search skips and says nothing.
    gIS->mRoot->AppendNode();
    for (VNetNode* node : zeltest::NetNodes())
        zeltest::AddVar(*node, 0x1F80, -1, "0x1")->GetValue().SetDeviceValue("1");
    VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    net.SetMasterNodeId(VNodeId(0));
    hook.Clear();
    hook.AnswerNextSheet([](ui::PropertySheet&) { return ui::kIdCancel; });
    ASSERT_NE(nullptr, NodeConfigurationServices().mDetectMasterNode);
    auto* config = dynamic_cast<VNodeConfiguration*>(BoxOfNode(0)->GetConfiguration());
    ASSERT_NE(nullptr, config);
    config->EditConfiguration();
    EXPECT_EQ(1u, hook.Sheets().size());
    EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();
    EXPECT_EQ(0, net.GetMasterNodeId().GetId());
}

TEST_F(ProjectCommands, ProgressBarsForgetTheNetworkWindowWhenItGoes) {
    gProgressStack.SetWindow(gZelApplication->Frame()->Client());
    gZelApplication->Frame()->Destroy();
    zeltest::PumpEvents();
    EXPECT_EQ(nullptr, gProgressStack.GetWindow());
}

TEST_F(ProjectCommands, CancelledSaveAsLeavesTheOpenProjectLocked) {
    const fs::path project = dir / "plant";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    ASSERT_TRUE(fs::exists(project / "LOCK.ZEL"));
    PickDirectory({});
    Choose(kCmSaveProjectAs);
    EXPECT_TRUE(fs::exists(project / "LOCK.ZEL"));
    EXPECT_TRUE(gIsProjectLocked());
    EXPECT_EQ("Zel:<plant/>", Title());
    // The PDO linking reads DBT.INI from the open project.
    EXPECT_EQ(fs::weakly_canonical(project), LinkProjectDirectory());
}

TEST_F(ProjectCommands, SaveAsCopiesTheProjectsFilesButNotItsLock) {
    const fs::path first = dir / "first";
    PickDirectory(first);
    Choose(kCmSaveProjectAs);
    zeltest::WriteFile(first / "DBT.INI", "[RESERVED]\r\nCount=0\r\n");
    const fs::path second = dir / "second";
    PickDirectory(second);
    Choose(kCmSaveProjectAs);
    EXPECT_EQ("Zel:<second/>", Title());
    EXPECT_EQ("[RESERVED]\r\nCount=0\r\n", zeltest::ReadFile(second / "DBT.INI"));
    EXPECT_FALSE(fs::exists(first / "LOCK.ZEL")); // the old project is free again
    EXPECT_EQ("Zel", zeltest::ReadFile(second / "LOCK.ZEL"));
}

TEST_F(ProjectCommands, RecentProjectOpensThroughTheProjectManager) {
    const fs::path project = dir / "plant";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    Choose(kCmNewProject);
    ASSERT_FALSE(fs::exists(project / "LOCK.ZEL"));
    Choose(kCmRecentFileFirst);
    EXPECT_EQ("Zel:<plant/>", Title());
    EXPECT_TRUE(fs::exists(project / "LOCK.ZEL"));
}

// A project opened and left without a change keeps its files as they are, whether it is left
// by a new project, by the open command or by closing the window; one change is saved.
TEST_F(ProjectCommands, ProjectLeftWithoutChangesWritesNothing) {
    // Every save stamps the device files a minute later than the one before, as saves far
    // apart would: the stamp alone is no change.
    VServicesGuard clock(NodeServices());
    int minutes = 0;
    NodeServices().mLocalTime = [&minutes] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 28;
        t.tm_hour = 9 + minutes / 60;
        t.tm_min = minutes % 60;
        ++minutes;
        return t;
    };
    const bool fiveNodes = BuildFiveNodes(); // with real device files when they are there
    const fs::path project = dir / "plant";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    ASSERT_TRUE(fs::exists(project / "zel.ini"));
    if (fiveNodes) {
        ASSERT_TRUE(fs::exists(project / "D005.DCF"));
    }
    Choose(kCmNewProject);
    // Every file dated back, so that a rewrite shows even within one clock tick.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& e : fs::directory_iterator(project)) {
        fs::last_write_time(e.path(), old);
        files[e.path().filename().string()] = {zeltest::ReadFile(e.path()), old};
    }
    auto unchanged = [&](const char* how) {
        SCOPED_TRACE(how);
        for (const auto& [name, file] : files) {
            EXPECT_TRUE(file.first == zeltest::ReadFile(project / name)) << name;
            EXPECT_EQ(file.second, fs::last_write_time(project / name)) << name;
        }
    };
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"new project", [&] { Choose(kCmNewProject); }},
        {"open, the choice cancelled",
         [&] {
             PickDirectory({});
             Choose(kCmOpenProject);
         }},
        {"window closed", [&] { EXPECT_TRUE(CanCloseNetwork()); }},
    };
    for (const auto& way : ways) {
        PickDirectory(project);
        Choose(kCmOpenProject);
        ASSERT_EQ("Zel:<plant/>", Title());
        hook.Clear();
        way.leave();
        EXPECT_TRUE(hook.Boxes().empty()) << way.how << ": " << hook.LastText();
        unchanged(way.how);
        Choose(kCmNewProject);
        unchanged(way.how);
    }
    // One change: the close saves it.
    PickDirectory(project);
    Choose(kCmOpenProject);
    zeltest::NetNodes()[0]->SetName("renamed");
    EXPECT_TRUE(CanCloseNetwork());
    EXPECT_NE(files["zel.ini"].first, zeltest::ReadFile(project / "zel.ini"));
    EXPECT_NE(std::string::npos, zeltest::ReadFile(project / "zel.ini").find("renamed"));
}

TEST_F(ProjectCommands, UnnamedTouchedProjectAsksBeforeItIsReplaced) {
    zeltest::NetNodes()[0]->SetNodeId(3);
    hook.AnswerNextBox(ui::kIdCancel);
    Choose(kCmNewProject);
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ(3, zeltest::NetNodes()[0]->GetNodeId().GetId()); // cancelled: nothing replaced
    hook.AnswerNextBox(ui::kIdNo);
    Choose(kCmNewProject);
    EXPECT_EQ(0, zeltest::NetNodes()[0]->GetNodeId().GetId());
}

TEST_F(ProjectCommands, SaveThatCannotWriteIsReportedAndCloseAsks) {
    const fs::path project = dir / "plant";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    fs::remove(project / "NODELIST.ZEL");
    fs::create_directory(project / "NODELIST.ZEL");
    hook.Clear();
    EXPECT_FALSE(SaveCurrentProject());
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_NE(std::string::npos, hook.Boxes().front().text.find("\nError writing NODELIST.ZEL"))
        << hook.Boxes().front().text;
    hook.Clear();
    hook.AnswerNextBox(ui::kIdOk); // the write error again
    hook.AnswerNextBox(ui::kIdCancel);
    EXPECT_FALSE(CanCloseNetwork());
    EXPECT_NE(std::string::npos, hook.LastText().find("could not be saved"));
}

TEST_F(ProjectCommands, ReadOnlyProjectWithEditsSaysSoOnClose) {
    const fs::path project = dir / "plant";
    gGlobalConfiguration->GetPassword().SetPassword("secret");
    gGlobalConfiguration->GetPassword().SetRightsMask(1); // others may only open
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    ASSERT_TRUE(fs::exists(project / "zel.ini"));
    Choose(kCmNewProject);
    // Opened without the password: read-only.
    PickDirectory(project);
    hook.AnswerNextDialog([](ui::Dialog&) { return ui::kIdCancel; });
    Choose(kCmOpenProject);
    ASSERT_EQ("Zel:<plant/> (RO)", Title());
    zeltest::NetNodes()[0]->SetNodeId(7);
    const std::string before = zeltest::ReadFile(project / "zel.ini");
    hook.Clear();
    hook.AnswerNextBox(ui::kIdCancel);
    EXPECT_FALSE(CanCloseNetwork());
    EXPECT_NE(std::string::npos, hook.LastText().find("read-only")) << hook.LastText();
    EXPECT_EQ(before, zeltest::ReadFile(project / "zel.ini"));
}

} // namespace

// Export > message database: the user picks the file in a save dialog ("*.DBC") and the
// network's PDOs are in it; a save with FixLink on writes PRJDB.DBC into the project.
TEST_F(ProjectCommands, TheMessageDatabaseIsExportedByCommandAndBySave) {
    if (!BuildFiveNodes())
        GTEST_SKIP() << "the shared device files are missing";
    ASSERT_TRUE(zeltest::LinkTwoNodes());
    Choose(kCmRecalculate);
    const fs::path chosen = dir / "net";
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& out) {
        EXPECT_TRUE(r.save);
        EXPECT_NE(std::string::npos, r.filter.find("*.DBC")) << r.filter;
        out = chosen.string();
        return ui::kIdOk;
    });
    Choose(kCmExportDatabase);
    const std::string text = zeltest::ReadFile(dir / "net.DBC");
    EXPECT_NE(std::string::npos, text.find("BO_ 0 NMTZeroMsg: 2 NMTMaster")) << text.size();
    EXPECT_NE(std::string::npos, text.find("EMCY_001: 8 ")) << text.size();
    EXPECT_NE(std::string::npos, text.find("CO_ID")) << text.size();

    gGlobalConfiguration->SetFixLink(true);
    const fs::path project = dir / "plant";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    ASSERT_TRUE(fs::exists(project / "PRJDB.DBC"));
    EXPECT_NE(std::string::npos,
              zeltest::ReadFile(project / "PRJDB.DBC").find("BO_ 0 NMTZeroMsg: 2 NMTMaster"));
    fs::remove(project / "PRJDB.DBC");
    gGlobalConfiguration->SetFixLink(false);
    Choose(kCmSaveProject);
    EXPECT_FALSE(fs::exists(project / "PRJDB.DBC"));
    gGlobalConfiguration->SetFixLink(true);
}
