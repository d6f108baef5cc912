// The "Node Configuration" sheet under a display, driven through the test hook as
// a user would: a node added from an EDS, its id and name changed, Cancel (node,
// configuration and files as they were), Apply and OK; the checks' messages, the
// DCF names, the Extras page and the module page.

#include "editor/edslib/eds_tree_dlg.h"
#include "editor/nodepages/extra_page.h"
#include "editor/nodepages/module_page.h"
#include "diagram/nodepages/node_checks.h"
#include "editor/nodepages/node_page.h"
#include "editor/nodepages/node_sheet.h"
#include "editor/toolspage/tools_page.h"

#include "base/filenames/directory_bases.h"
#include "damaged_library.h"
#include "model/edsscan/eds_text.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "diagram_fixture.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "test_env.h"
#include "toolkit/ui/ui_filedialog.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// The sheet's pages in order: Node, Modules, Menu (the user tools), Extras.
constexpr int kExtrasPage = 3;

using ui::PropertySheet;

/// A small EDS: one manufacturer object `index` and optional extra text.
std::string Eds(const std::string& product, const std::string& index,
                const std::string& extra = "") {
    return "[FileInfo]\nDescription=" + product +
           "\n[DeviceInfo]\nVendorName=Acme\nProductName=" + product +
           "\n[MandatoryObjects]\nSupportedObjects=1\n1=0x1000\n[1000]\n"
           "ParameterName=Device type\nObjectType=0x7\nDataType=0x0007\nAccessType=ro\n"
           "DefaultValue=0x191\nPDOMapping=0\n[ManufacturerObjects]\nSupportedObjects=1\n1=0x" +
           index + "\n[" + index +
           "]\nParameterName=Value\nObjectType=0x7\nDataType=0x0007\n"
           "AccessType=rw\nDefaultValue=0\nPDOMapping=1\n" +
           extra;
}

class NodeSheet : public zeltest::DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        gEDSDirectory.Clear();
        // The dialog keeps its placement in an application INI of the test's own.
        ConfigurationServices().mApplicationIni = [this] { return appIni.path() / "ZELAPP.INI"; };
        zeltest::WriteFile(lib / "pump.eds",
                           Eds("Pump", "2000", "[Comments]\nLines=2\nLine1=first\nLine2=second\n"));
        zeltest::WriteFile(lib / "valve.eds", Eds("Valve", "2001"));
        gSetDirectory(VDirKind::kEds, lib.path().string());
        gSetDirectory(VDirKind::kProject, prj.path().string());
        InstallNodeConfigurationSheet();
        DefaultNetwork();
    }
    void TearDown() override {
        ConfigurationServices().mApplicationIni = nullptr;
        NodeConfigurationServices() = {};
        NodeServices() = {};
        DiagramTest::TearDown();
    }
    VNodeConfiguration& Config(int i = 0) {
        return ConfigOf(NodeBoxes().at(static_cast<size_t>(i)));
    }
    VNetNode& Node(int i = 0) { return Config(i).GetNetNode(); }

    /// The node page of the running sheet, made active.
    static VNodeCfgDlg& NodePage(PropertySheet& s) {
        EXPECT_TRUE(s.SelectPage(0));
        return *dynamic_cast<VNodeCfgDlg*>(s.Page(0));
    }
    /// Queues the library tree's answer: the row of `file` under the first vendor.
    void PickFromLibrary(const std::string& file) {
        hook.AnswerNextDialog([file](ui::Dialog& d) {
            auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
            EXPECT_TRUE(tree.SelectBranch(0));
            for (int r = 0; r < tree.GetRowCount(); ++r)
                if (tree.GetCell(r, 0) == file)
                    tree.SelectRow(r);
            tree.Choose();
            return ui::kIdCancel;
        });
    }
    /// Queues the library tree's answer: the row of `file` (as the list shows its name)
    /// under whichever vendor it is.
    void PickAnywhere(const std::string& file) {
        hook.AnswerNextDialog([file](ui::Dialog& d) {
            auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
            const std::string shown = EdsDisplayText(file, 498);
            for (int v = 0; v < static_cast<int>(tree.GetBranches().size()); ++v) {
                EXPECT_TRUE(tree.SelectBranch(v));
                for (int r = 0; r < tree.GetRowCount(); ++r)
                    if (tree.GetCell(r, 0) == shown) {
                        tree.SelectRow(r);
                        tree.Choose();
                        return ui::kIdCancel;
                    }
            }
            ADD_FAILURE() << file << " is not in the library tree";
            return ui::kIdCancel;
        });
    }
    /// Fills the node page, picks `eds` and presses the sheet's `button`.
    int Run(const std::string& name, const std::string& id, const std::string& eds, int button) {
        hook.AnswerNextSheet([&](PropertySheet& s) {
            VNodeCfgDlg& page = NodePage(s);
            page.SetControlText(kCtlNodeName, name);
            page.SetControlText(kCtlNodeId, id);
            if (!eds.empty()) {
                PickFromLibrary(eds);
                page.PressButton(kCtlNodeChooseEds);
            }
            s.PressButton(button);
            if (button == ui::kIdApplyNow)
                s.PressButton(ui::kIdOk);
            s.PressButton(ui::kIdCancel); // ends a sheet that refused
            return ui::kIdCancel;
        });
        return Config().EditConfiguration() ? ui::kIdOk : ui::kIdCancel;
    }
    std::vector<std::string> ProjectFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(prj.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    zeltest::TempDir lib;
    zeltest::TempDir prj;
    zeltest::TempDir appIni;
    zeltest::ScriptedHook hook;
};

TEST_F(NodeSheet, AddNodeCancelThenApply) {
    EXPECT_EQ(Run("Pump", "5", "pump.eds", ui::kIdCancel), ui::kIdCancel);
    EXPECT_EQ(Node().GetName(), "");
    EXPECT_EQ(Node().GetNodeId().GetId(), 0);
    EXPECT_EQ(Node().GetLastEDS(), "");
    EXPECT_EQ(Node().FindObject(0x2000, 0, false), nullptr) << "the EDS was loaded in memory only";
    EXPECT_TRUE(ProjectFiles().empty()) << "choosing an EDS writes nothing before Apply";

    EXPECT_EQ(Run("Pump", "5", "pump.eds", ui::kIdApplyNow), ui::kIdOk);
    EXPECT_EQ(Node().GetName(), "Pump");
    EXPECT_EQ(Node().GetNodeId().GetId(), 5);
    EXPECT_EQ(Node().GetLastEDS(), "pump.eds");
    EXPECT_EQ(Node().GetDcfFileName(), "D005.DCF");
    EXPECT_EQ(Node().GetComment(), "first\nsecond");
    EXPECT_NE(Node().FindObject(0x2000, 0, false), nullptr);
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"D005.DCF"}));

    // Changed again and cancelled: nothing moves.
    const std::string dcf = zeltest::ReadFile(prj / "D005.DCF");
    EXPECT_EQ(Run("Valve", "6", "valve.eds", ui::kIdCancel), ui::kIdCancel);
    EXPECT_EQ(Node().GetName(), "Pump");
    EXPECT_EQ(Node().GetNodeId().GetId(), 5);
    EXPECT_EQ(Node().GetLastEDS(), "pump.eds");
    EXPECT_EQ(Node().GetDcfFileName(), "D005.DCF");
    EXPECT_NE(Node().FindObject(0x2000, 0, false), nullptr);
    EXPECT_EQ(Node().FindObject(0x2001, 0, false), nullptr);
    EXPECT_EQ(zeltest::ReadFile(prj / "D005.DCF"), dcf);
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"D005.DCF"}));
    EXPECT_TRUE(mMessages.empty()) << mMessages.front();

    // Another EDS and then the node's own again: the node keeps its DCF and objects.
    Node().SetComment("edited");
    hook.AnswerNextSheet([&](PropertySheet& s) {
        VNodeCfgDlg& page = NodePage(s);
        PickFromLibrary("valve.eds");
        page.PressButton(kCtlNodeChooseEds);
        PickFromLibrary("pump.eds");
        page.PressButton(kCtlNodeChooseEds);
        EXPECT_EQ(page.ControlText(kCtlNodeComment), "edited");
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_TRUE(Config().EditConfiguration());
    EXPECT_EQ(zeltest::ReadFile(prj / "D005.DCF"), dcf);
    EXPECT_EQ(Node().GetComment(), "edited");
    EXPECT_NE(Node().FindObject(0x2000, 0, false), nullptr);
    EXPECT_EQ(Node().FindObject(0x2001, 0, false), nullptr);
}

TEST_F(NodeSheet, AddNodeFromTheSharedDeviceFiles) {
    ZEL_REQUIRE_SHARED_EDS();
    gSetDirectory(VDirKind::kEds, zeltest::SharedEdsDir().string());
    std::string chosen;
    auto pickFirst = [&] {
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            auto& tree = dynamic_cast<VEDSTreeDlg&>(d);
            EXPECT_TRUE(tree.SelectBranch(0, 0));
            EXPECT_TRUE(tree.SelectRow(0));
            chosen = tree.GetCell(0, 0);
            tree.Choose();
            return ui::kIdCancel;
        });
    };
    auto run = [&](const std::string& name, const std::string& id, bool pick, int button) {
        hook.AnswerNextSheet([&](PropertySheet& s) {
            VNodeCfgDlg& page = NodePage(s);
            page.SetControlText(kCtlNodeName, name);
            page.SetControlText(kCtlNodeId, id);
            if (pick) {
                pickFirst();
                page.PressButton(kCtlNodeChooseEds);
            }
            s.PressButton(button);
            return ui::kIdCancel;
        });
        return Config().EditConfiguration();
    };
    EXPECT_FALSE(run("Dev", "9", true, ui::kIdCancel));
    EXPECT_EQ(Node().GetLastEDS(), "");
    EXPECT_EQ(Node().GetNodeId().GetId(), 0);
    EXPECT_TRUE(ProjectFiles().empty());
    EXPECT_TRUE(run("Dev", "9", true, ui::kIdOk));
    EXPECT_EQ(Node().GetLastEDS(), chosen);
    EXPECT_GT(Node().GetObjects()->GetCount(), 0);
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"D009.DCF"}));
    const std::string dcf = zeltest::ReadFile(prj / "D009.DCF");
    EXPECT_FALSE(run("Dev 2", "10", false, ui::kIdCancel));
    EXPECT_EQ(Node().GetName(), "Dev");
    EXPECT_EQ(Node().GetNodeId().GetId(), 9);
    EXPECT_EQ(zeltest::ReadFile(prj / "D009.DCF"), dcf);
    EXPECT_TRUE(run("Dev 2", "10", false, ui::kIdOk));
    EXPECT_EQ(Node().GetName(), "Dev 2");
    EXPECT_EQ(Node().GetNodeId().GetId(), 10);
    EXPECT_EQ(Node().GetDcfFileName(), "D009.DCF") << "a node with a DCF keeps its name";
}

TEST_F(NodeSheet, AnEdsThatCannotBeTheNodesIsRefusedWithTheReason) {
    zeltest::TempDir outside;
    const auto entries =
        zeltest::WriteDamagedLibrary(lib.path(), outside.path(), zeltest::kDamageSeed);
    const std::string library = zeltest::DirectorySnapshot(lib.path());
    // The node page: `file` chosen from the library tree, then OK.
    auto choose = [&](const std::string& file) {
        mMessages.clear();
        hook.AnswerNextSheet([&](PropertySheet& s) {
            VNodeCfgDlg& page = NodePage(s);
            page.SetControlText(kCtlNodeName, "Pump");
            page.SetControlText(kCtlNodeId, "6");
            PickAnywhere(file);
            page.PressButton(kCtlNodeChooseEds);
            page.SetControlText(kCtlNodeId, "5");
            s.PressButton(ui::kIdOk);
            s.PressButton(ui::kIdCancel); // ends a sheet that refused
            return ui::kIdCancel;
        });
        return Config().EditConfiguration();
    };
    ASSERT_TRUE(choose("pump.eds"));
    const std::string dcf = zeltest::ReadFile(prj / "D005.DCF");
    int refused = 0, taken = 0;
    for (const zeltest::LibraryEntry& e : entries) {
        if (!e.listed || e.usable == zeltest::Usable::kUntold)
            continue;
        SCOPED_TRACE(e.name + ": " + e.what);
        ASSERT_TRUE(choose(e.name));
        if (e.usable == zeltest::Usable::kNo) {
            ++refused;
            ASSERT_EQ(mMessages.size(), 1u);
            EXPECT_EQ(mMessages[0].rfind("This EDS file cannot be used for the node:\n", 0), 0u)
                << mMessages[0];
            EXPECT_EQ(Node().GetLastEDS(), "pump.eds");
            EXPECT_EQ(Node().GetNodeId().GetId(), 5);
            EXPECT_NE(Node().FindObject(0x2000, 0, false), nullptr);
            EXPECT_EQ(zeltest::ReadFile(prj / "D005.DCF"), dcf) << "the node's DCF is kept";
        } else {
            ++taken;
            EXPECT_TRUE(mMessages.empty()) << mMessages.front();
            EXPECT_EQ(Node().GetLastEDS(), e.name);
            VChannel* code = Node().FindObject(0x1018, 2, true);
            ASSERT_NE(code, nullptr);
            bool ok = false;
            EXPECT_EQ(static_cast<uint32_t>(code->GetValue().GetParameterValueAsInt(ok)),
                      e.device->productCode);
            // Back to the pump for the next file.
            ASSERT_TRUE(choose("pump.eds"));
        }
    }
    EXPECT_GE(refused, 4);
    EXPECT_GE(taken, 20);
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"D005.DCF"}));
    EXPECT_EQ(zeltest::DirectorySnapshot(lib.path()), library) << "nothing written there";
}

TEST_F(NodeSheet, WhyAFileCannotBeANodesDevice) {
    zeltest::TempDir outside;
    const auto entries =
        zeltest::WriteDamagedLibrary(lib.path(), outside.path(), zeltest::kDamageSeed);
    const std::map<std::string, std::string> reasons = {
        {"binary.eds", "not a text file"},
        {"huge.eds", "file too large"},
        {"empty.eds", "the file describes no objects"},
        {"zeros.eds", "the file describes no objects"},
        {"c:drive.eds", "the file name cannot be kept as it is written"},
        {"back\\slash.eds", "the file name cannot be kept as it is written"},
        {"new\nline.eds", "the file name cannot be kept as it is written"},
        {"pipe.eds", "file cannot be read"},
        {"sub.eds", "file cannot be read"},
        {"loop.eds", "file not found"},
        {"dangling.eds", "file not found"},
        {"missing.eds", "file not found"},
    };
    std::vector<zeltest::LibraryEntry> all = entries;
    all.push_back({"missing.eds", "no such file", std::nullopt, std::nullopt, zeltest::Usable::kNo,
                   std::nullopt});
    for (const zeltest::LibraryEntry& e : all) {
        SCOPED_TRACE(e.name + ": " + e.what);
        std::string problem;
        ASSERT_TRUE(zeltest::ReturnsWithoutWaitingOnPipes(
            [&] { problem = DeviceFileProblem(e.name, (lib / e.name).string()); },
            {lib / "pipe.eds"}));
        if (e.usable == zeltest::Usable::kYes) {
            EXPECT_EQ(problem, "");
        }
        if (e.usable == zeltest::Usable::kNo) {
            EXPECT_NE(problem, "");
        }
        if (auto it = reasons.find(e.name); it != reasons.end()) {
            EXPECT_NE(problem.find(it->second), std::string::npos) << problem;
        }
    }
}

TEST_F(NodeSheet, ANewDeviceHasItsPdosDisabledUnlessCommunicationIsFrozen) {
    const std::string pdo =
        "[OptionalObjects]\nSupportedObjects=1\n1=0x1800\n[1800]\nParameterName=TPDO1\n"
        "ObjectType=0x9\nSubNumber=2\n[1800sub0]\nParameterName=Entries\nObjectType=0x7\n"
        "DataType=0x0005\nAccessType=ro\nDefaultValue=1\nPDOMapping=0\n[1800sub1]\n"
        "ParameterName=COB-ID\nObjectType=0x7\nDataType=0x0007\nAccessType=rw\n"
        "DefaultValue=$NODEID+0x180\nPDOMapping=0\n";
    zeltest::WriteFile(lib / "io.eds", Eds("IO", "2000", pdo));
    zeltest::WriteFile(lib / "io2.eds", Eds("IO 2", "2000", pdo));
    ASSERT_EQ(Run("IO", "5", "io.eds", ui::kIdOk), ui::kIdOk);
    VChannel* cobId = Node().FindObject(0x1800, 1, true);
    ASSERT_NE(cobId, nullptr);
    bool ok = false;
    EXPECT_EQ(static_cast<uint32_t>(cobId->GetValue().GetParameterValueAsInt(ok)), 0x80000185u);
    Config().SetFreeze(true, false);
    ASSERT_EQ(Run("IO", "5", "io2.eds", ui::kIdOk), ui::kIdOk);
    cobId = Node().FindObject(0x1800, 1, true);
    ASSERT_NE(cobId, nullptr);
    EXPECT_NE(static_cast<uint32_t>(cobId->GetValue().GetParameterValueAsInt(ok)) & 0x80000000u,
              0x80000000u)
        << "frozen communication keeps the device's PDOs";
}

TEST_F(NodeSheet, ANewNodeNeverOverwritesAnotherNodesFile) {
    gIS->mRoot->AppendNode();
    LayoutNetwork();
    Node(1).SetNodeId(4);
    Node(1).SetName("Other");
    Node(1).SetDcfFileName("D003.DCF");
    zeltest::WriteFile(prj / "D003.DCF", "other node's file");
    zeltest::WriteFile(prj / "D007.DCF", "a stray file");
    // Id 3 would derive D003.DCF, the other node's name.
    EXPECT_EQ(Run("New", "3", "pump.eds", ui::kIdOk), ui::kIdCancel);
    ASSERT_FALSE(mMessages.empty());
    EXPECT_EQ(mMessages.back(), "This DCF file name is already used by another node.");
    // Id 7 finds a file no node owns: overwritten only when the user says so.
    mAnswer = msgbox::kIdNo;
    EXPECT_EQ(Run("New", "7", "pump.eds", ui::kIdOk), ui::kIdCancel);
    EXPECT_EQ(mMessages.back(), "The DCF file already exists. Overwrite it?");
    EXPECT_EQ(zeltest::ReadFile(prj / "D003.DCF"), "other node's file");
    EXPECT_EQ(zeltest::ReadFile(prj / "D007.DCF"), "a stray file");
    EXPECT_EQ(Node().GetLastEDS(), "");
}

TEST_F(NodeSheet, LastEdsIsKeptOnlyAfterASuccessfulCopy) {
    NodeServices().mCopyFile = [](const std::string&, const std::string&, std::string& error) {
        error = "disk full";
        return false;
    };
    EXPECT_EQ(Run("Pump", "5", "pump.eds", ui::kIdOk), ui::kIdCancel);
    ASSERT_FALSE(mMessages.empty());
    EXPECT_NE(mMessages.back().find("disk full"), std::string::npos) << mMessages.back();
    EXPECT_EQ(Node().GetLastEDS(), "");
    EXPECT_EQ(Node().FindObject(0x2000, 0, false), nullptr);
    EXPECT_TRUE(ProjectFiles().empty());
}

TEST_F(NodeSheet, TheNodePageRefusesWithTheMessageOfTheFieldAtFault) {
    gIS->mRoot->AppendNode();
    LayoutNetwork();
    Node(1).SetNodeId(4);
    Node(1).SetName("Other");
    struct Case {
        std::string name, id, message;
    };
    const Case cases[] = {
        {"Pump", "0", "The node ID may not be 0 - please enter a node ID from 1 to 127."},
        {"Pump", "4", "The node ID 4 is already used by another node."},
        {"", "5", "Please enter a name for the node."},
        {"Other", "5", "The name \"Other\" is already used by another node."},
        {"Pump", "5", "Please choose an EDS file for the node."},
        {"Pump", "128", "Please enter a node ID between 0 and 127."},
    };
    for (const Case& c : cases) {
        mMessages.clear();
        EXPECT_EQ(Run(c.name, c.id, "", ui::kIdOk), ui::kIdCancel) << c.message;
        EXPECT_EQ(mMessages, std::vector<std::string>{c.message});
    }
}

TEST_F(NodeSheet, ChosenDcfNameIsWrittenOnApplyAndKeptInTheProjectDirectory) {
    ASSERT_EQ(Run("Pump", "5", "pump.eds", ui::kIdOk), ui::kIdOk);
    const std::string dcf = zeltest::ReadFile(prj / "D005.DCF");
    zeltest::TempDir elsewhere;
    auto choose = [&](std::vector<std::string> answers, int button) {
        for (const std::string& a : answers)
            hook.AnswerNextFileDialog([a](const ui::FileDialogRequest& r, std::string& path) {
                EXPECT_TRUE(r.save);
                path = a;
                return ui::kIdOk;
            });
        hook.AnswerNextSheet([&](PropertySheet& s) {
            NodePage(s).ChooseDcfFile();
            s.PressButton(button);
            return ui::kIdCancel;
        });
        mMessages.clear();
        return Config().EditConfiguration();
    };
    EXPECT_FALSE(choose({(prj / "Other").string()}, ui::kIdCancel));
    EXPECT_EQ(Node().GetDcfFileName(), "D005.DCF");
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"D005.DCF"})) << "nothing before Apply";

    EXPECT_TRUE(choose({(elsewhere / "x.dcf").string(), (prj / "Pump").string()}, ui::kIdOk));
    EXPECT_EQ(mMessages,
              std::vector<std::string>{"The DCF file must lie in the project directory."});
    EXPECT_EQ(Node().GetDcfFileName(), "Pump.DCF");
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"D005.DCF", "Pump.DCF"}));
    EXPECT_EQ(zeltest::ReadFile(prj / "Pump.DCF"), dcf) << "the old DCF copied, the old file kept";

    EXPECT_TRUE(choose({(prj / "pump.dcf").string()}, ui::kIdOk)) << "the same file";
    EXPECT_EQ(Node().GetDcfFileName(), "Pump.DCF");

    // A file of the project itself is never a node's DCF: saving the node would replace it.
    EXPECT_TRUE(choose({(prj / "ZEL.INI").string(), (prj / "Pump").string()}, ui::kIdOk));
    EXPECT_EQ(mMessages, std::vector<std::string>{"This name belongs to a file of the project "
                                                  "itself. Please choose another DCF file name."});
    EXPECT_EQ(Node().GetDcfFileName(), "Pump.DCF");
}

TEST_F(NodeSheet, BitmapMissingIsAskedAndOneThatIsNoPictureRefused) {
    ASSERT_EQ(Run("Pump", "5", "pump.eds", ui::kIdOk), ui::kIdOk);
    zeltest::WriteFile(lib / "bad.bmp", "not a picture");
    auto apply = [&](const std::string& bitmap) {
        hook.AnswerNextSheet([&](PropertySheet& s) {
            NodePage(s).SetControlText(kCtlNodeBitmap, "  " + bitmap + " ");
            s.PressButton(ui::kIdOk);
            s.PressButton(ui::kIdCancel);
            return ui::kIdCancel;
        });
        mMessages.clear();
        return Config().EditConfiguration();
    };
    mAnswer = msgbox::kIdNo;
    EXPECT_FALSE(apply("missing.bmp"));
    EXPECT_EQ(mMessages,
              std::vector<std::string>{"The bitmap file does not exist. Keep the name anyway?"});
    EXPECT_EQ(Config().GetText(), "");
    EXPECT_FALSE(apply("bad.bmp"));
    EXPECT_EQ(mMessages, std::vector<std::string>{"The bitmap file cannot be read as a bitmap."});
    mAnswer = msgbox::kIdYes;
    EXPECT_TRUE(apply("missing.bmp"));
    EXPECT_EQ(Config().GetText(), "missing.bmp") << "kept without the blanks around it";
}

TEST_F(NodeSheet, DcfNameFromTheIdWhenThePageIsLeftAndCommentLines) {
    std::string dcfShown, comment;
    std::vector<std::string> statics;
    hook.AnswerNextSheet([&](PropertySheet& s) {
        VNodeCfgDlg& page = NodePage(s);
        for (int id : {kCtlNodeEds, kCtlNodeDcf, kCtlNodeIdRange})
            statics.push_back(page.ControlText(id));
        page.SetControlText(kCtlNodeName, "Pump");
        page.SetControlText(kCtlNodeId, "0x0C");
        PickFromLibrary("pump.eds");
        page.PressButton(kCtlNodeChooseEds);
        comment = page.ControlText(kCtlNodeComment);
        statics.push_back(page.ControlText(kCtlNodeEds));
        EXPECT_TRUE(s.SelectPage(kExtrasPage)) << "the page may be left";
        dcfShown = Node().GetDcfFileName();
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_TRUE(Config().EditConfiguration());
    EXPECT_EQ(statics, (std::vector<std::string>{"<none>", "<none>", "1..127", "pump.eds"}));
    EXPECT_EQ(dcfShown, "D012.DCF");
    EXPECT_EQ(comment, "first\r\nsecond");
    EXPECT_EQ(Node().GetComment(), "first\nsecond");
    EXPECT_EQ(ProjectFiles(), (std::vector<std::string>{"D012.DCF"}));
}

TEST_F(NodeSheet, PagesStandInTheOrderNodeModulesMenuExtras) {
    bool seen = false;
    hook.AnswerNextSheet([&](PropertySheet& s) {
        seen = true;
        EXPECT_NE(dynamic_cast<VNodeCfgDlg*>(s.Page(0)), nullptr);
        EXPECT_NE(dynamic_cast<VNodeModuleDlg*>(s.Page(1)), nullptr);
        EXPECT_NE(dynamic_cast<VMenuCfgDlg*>(s.Page(2)), nullptr);
        EXPECT_NE(dynamic_cast<VNodeExtraDlg*>(s.Page(kExtrasPage)), nullptr);
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EXPECT_FALSE(Config().EditConfiguration());
    EXPECT_TRUE(seen);
}

TEST_F(NodeSheet, ExtrasFreezeFlagsAndCancelPutsThemBack) {
    ASSERT_EQ(Run("Pump", "5", "pump.eds", ui::kIdOk), ui::kIdOk);
    std::vector<bool> enabled;
    hook.AnswerNextSheet([&](PropertySheet& s) {
        EXPECT_TRUE(s.SelectPage(kExtrasPage));
        auto* page = dynamic_cast<VNodeExtraDlg*>(s.Page(kExtrasPage));
        page->SetControlChecked(kCtlFreeze, true);
        page->UpdateFreezeBoxes();
        enabled.push_back(page->FindControl(kCtlFreezeCom)->IsEnabled());
        page->SetControlChecked(kCtlFreezeCom, true);
        page->UpdateFreezeBoxes();
        EXPECT_TRUE(Config().GetFreezeCom()) << "a click reaches the configuration";
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EXPECT_FALSE(Config().EditConfiguration());
    EXPECT_EQ(enabled, std::vector<bool>{true});
    EXPECT_FALSE(Config().GetFreezeCom());
    EXPECT_FALSE(Node().IsPdoParamLocked()) << "Cancel also cancels the lock flags";

    hook.AnswerNextSheet([&](PropertySheet& s) {
        EXPECT_TRUE(s.SelectPage(kExtrasPage));
        auto* page = dynamic_cast<VNodeExtraDlg*>(s.Page(kExtrasPage));
        page->SetControlChecked(kCtlFreeze, true);
        page->UpdateFreezeBoxes();
        EXPECT_FALSE(page->Apply()) << "freeze without a kind";
        page->SetControlChecked(kCtlFreeze, false);
        page->UpdateFreezeBoxes();
        EXPECT_FALSE(page->ControlChecked(kCtlFreezeApp));
        page->SetControlChecked(kCtlFreeze, true);
        page->UpdateFreezeBoxes();
        page->SetControlChecked(kCtlFreezeApp, true);
        page->UpdateFreezeBoxes();
        EXPECT_TRUE(page->Apply());
        EXPECT_EQ(s.ButtonLabel(ui::kIdCancel), "Close");
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    mMessages.clear();
    Config().EditConfiguration();
    EXPECT_EQ(mMessages,
              std::vector<std::string>{"Please check at least one kind of objects to freeze."});
    EXPECT_TRUE(Config().GetFreezeApp()) << "applied, then closed";
    EXPECT_TRUE(Node().IsObjectLocked());
}

TEST_F(NodeSheet, ModulePagePlugsMovesAndAppliesItsWorkingCopy) {
    const std::string modules =
        "[SupportedModules]\nNrOfEntries=2\n1=1\n2=2\n[M1ModuleInfo]\nProductName=Input 8\n"
        "[M2ModuleInfo]\nProductName=Output 8\n[M1Comments]\nLines=1\nLine1=eight inputs\n";
    zeltest::WriteFile(lib / "head.eds", Eds("Head", "2000", modules));
    ASSERT_EQ(Run("Head", "5", "head.eds", ui::kIdOk), ui::kIdOk);
    ASSERT_EQ(Node().GetPossibleModules().GetCount(), 2);
    std::vector<int> copy;
    std::string comment;
    hook.AnswerNextSheet([&](PropertySheet& s) {
        EXPECT_TRUE(s.SelectPage(1));
        auto* page = dynamic_cast<VNodeModuleDlg*>(s.Page(1));
        page->SelectSupported(1);
        page->PlugSelected();
        page->SelectSupported(0);
        page->PlugSelected();
        comment = page->ControlText(kCtlModuleComment);
        page->SelectPlugged(1);
        page->MoveSelected(false);
        for (int i = 0; i < page->GetWorkingCopy().GetCount(); ++i)
            copy.push_back(page->GetWorkingCopy().Get(i));
        EXPECT_EQ(Node().GetSelectedModules().GetCount(), 0) << "a working copy until Apply";
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EXPECT_FALSE(Config().EditConfiguration());
    EXPECT_EQ(copy, (std::vector<int>{0, 1}));
    EXPECT_EQ(comment, "eight inputs");
    EXPECT_EQ(Node().GetSelectedModules().GetCount(), 0);

    hook.AnswerNextSheet([&](PropertySheet& s) {
        EXPECT_TRUE(s.SelectPage(1));
        auto* page = dynamic_cast<VNodeModuleDlg*>(s.Page(1));
        page->SelectSupported(1);
        page->PlugSelected();
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_TRUE(Config().EditConfiguration());
    ASSERT_EQ(Node().GetSelectedModules().GetCount(), 1);
    EXPECT_EQ(Node().GetSelectedModules().Get(0), 1);
}

} // namespace
