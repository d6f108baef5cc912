// Saving and loading a project's files without a display: the project INI in its
// order, the node list, each node's DCF, the same network after a reload,
// failures that are reported and leave the old files, and distinct DCF names.

#include "frame/filemgr/project_file.h"

#include "base/gconfig/global_configuration.h"
#include "base/memini/memini.h"
#include "diagram_fixture.h"
#include "model/node/node_env.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ProjectFile : public zeltest::DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        previous = fs::current_path();
        NodeServices().mProjectDirectory = [this] { return dir.path().string(); };
        gGlobalConfiguration->GetPassword().Reset();
    }
    void TearDown() override {
        fs::current_path(previous);
        NodeServices() = {};
        DiagramTest::TearDown();
    }
    /// Three nodes on the root bus and one in a second group, numbered 1, 2, 3 and 9;
    /// real device files when the shared corpus is there.
    void BuildNetwork() {
        DefaultNetwork();
        gIS->mRoot->AppendNode();
        gIS->mRoot->AppendNode();
        gIS->mRoot->AppendGroup();
        Groups()[1]->InsertNodeAfter();
        UseDevice();
        auto eds = zeltest::SharedEdsFiles();
        uint16_t ids[] = {1, 2, 3, 9};
        auto boxes = NodeBoxes();
        for (size_t i = 0; i < boxes.size(); ++i) {
            VNetNode& node = ConfigOf(boxes[i]).GetNetNode();
            if (i < eds.size())
                node.LoadFile(eds[i].string());
            node.SetNodeId(ids[i]);
            node.SetName("node" + std::to_string(ids[i]));
        }
        Groups()[1]->GetGroupConfiguration()->SetName("Second");
    }
    /// The section headers of a file in file order.
    static std::vector<std::string> SectionNames(const fs::path& ini) {
        std::vector<std::string> names;
        std::istringstream in(zeltest::ReadFile(ini));
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line.front() == '[')
                names.push_back(line.substr(1, line.find(']') - 1));
        return names;
    }

    /// A file's text without the lines that record when it was written and which file it
    /// was read from (the device file first, its DCF after a load).
    static std::string Stable(const fs::path& file) {
        std::istringstream in(zeltest::ReadFile(file));
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ModificationTime=", 0) != 0 &&
                line.rfind("ModificationDate=", 0) != 0 && line.rfind("WindowPos=", 0) != 0 &&
                line.rfind("FileName=", 0) != 0)
                out += line + "\n";
        return out;
    }

    zeltest::TempDir dir;
    fs::path previous;
};

TEST_F(ProjectFile, ProjectIniHoldsVersionDiagramGroupsThenConfiguration) {
    BuildNetwork();
    VProjectSaveResult r = SaveProjectFiles(dir.path().string(), dir.path().string());
    ASSERT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures.front());
    auto names = SectionNames(dir / "zel.ini");
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ((std::vector<std::string>{"STATISTICS", "GROUP_1", "NODE_1_1", "NODE_1_2", "NODE_1_3",
                                        "GROUP_2", "NODE_2_1"}),
              std::vector<std::string>(names.begin(), names.begin() + 7));
    EXPECT_NE(std::find(names.begin(), names.end(), "NetConfig"), names.end());
    VMemIniFile ini;
    ini.Load((dir / "zel.ini").string(), kMemIniReadOnly);
    EXPECT_EQ("3.1", ini.FindSection("STATISTICS")->GetTextDefault("ZelVersion", ""));
    EXPECT_EQ(2, ini.FindSection("STATISTICS")->GetInt("Groups", 0));
    for (const char* dcf : {"D001.DCF", "D002.DCF", "D003.DCF", "D009.DCF"})
        EXPECT_TRUE(fs::exists(dir / dcf)) << dcf;
}

TEST_F(ProjectFile, NodeListNamesNodesOneTo127WithTheProjectDirectory) {
    BuildNetwork();
    ConfigOf(NodeBoxes()[1]).GetNetNode().SetNodeId(0);
    ConfigOf(NodeBoxes()[2]).GetNetNode().SetNodeId(200);
    ASSERT_TRUE(SaveProjectFiles(dir.path().string(), "/plant/line").ok);
    EXPECT_EQ("[Nodes]\r\n1=/plant/line/D001.DCF\r\n9=/plant/line/D009.DCF\r\n",
              zeltest::ReadFile(dir / "NODELIST.ZEL"));
    VMemIniFile ini;
    ini.Load((dir / "zel.ini").string(), kMemIniReadOnly);
    EXPECT_NE(nullptr, ini.FindSection("NODE_1_2")); // in the project all the same
    EXPECT_NE(nullptr, ini.FindSection("NODE_1_3"));
    EXPECT_EQ("[Nodes]\r\n1=UNNAMED\\D001.DCF\r\n9=UNNAMED\\D009.DCF\r\n",
              NodeListText("UNNAMED\\"));
}

TEST_F(ProjectFile, SavedAndLoadedAgainIsTheSameNetwork) {
    BuildNetwork();
    auto& net = gGlobalConfiguration->GetNetConfig();
    net.SetBaudrate(250);
    net.SetNetworkName("Plant");
    net.SetComment("first\n\nthird");
    gGlobalConfiguration->GetPassword().SetPassword("pw");
    ASSERT_TRUE(SaveProjectFiles(dir.path().string(), dir.path().string()).ok);
    const std::string ini = Stable(dir / "zel.ini");
    std::map<std::string, std::string> dcfs;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().extension() == ".DCF")
            dcfs[e.path().filename().string()] = Stable(e.path());

    net.SetBaudrate(125);
    net.SetNetworkName("");
    DeleteNetwork();
    int asked = 0;
    ASSERT_TRUE(LoadProjectFiles(dir.path().string(), [&] {
        ++asked;
        return true;
    }));
    UseDevice();
    EXPECT_EQ(1, asked);
    EXPECT_EQ(250u, net.GetBaudrate());
    EXPECT_EQ("Plant", net.GetNetworkName());
    EXPECT_EQ("first\n\nthird", net.GetComment());
    EXPECT_TRUE(gGlobalConfiguration->GetPassword().HasPassword());
    ASSERT_EQ(4u, NodeBoxes().size());
    EXPECT_EQ("node9", ConfigOf(NodeBoxes()[3]).GetNetNode().GetName());
    EXPECT_EQ("Second", Groups()[1]->GetGroupConfiguration()->GetName());

    // Saved again elsewhere, the project INI reads the same; the DCFs hold the values the
    // first load resolved ($NODEID), and from then on every save and load keeps them.
    zeltest::TempDir again, third;
    NodeServices().mProjectDirectory = [&] { return again.path().string(); };
    ASSERT_TRUE(SaveProjectFiles(again.path().string(), again.path().string()).ok);
    EXPECT_EQ(ini, Stable(again / "zel.ini"));
    DeleteNetwork();
    ASSERT_TRUE(LoadProjectFiles(again.path().string(), nullptr));
    UseDevice();
    NodeServices().mProjectDirectory = [&] { return third.path().string(); };
    ASSERT_TRUE(SaveProjectFiles(third.path().string(), third.path().string()).ok);
    EXPECT_EQ(ini, Stable(third / "zel.ini"));
    for (const auto& [name, text] : dcfs)
        EXPECT_EQ(Stable(again / name), Stable(third / name)) << name;
}

TEST_F(ProjectFile, RefusedOpenLeavesAnEmptyNetwork) {
    BuildNetwork();
    ASSERT_TRUE(SaveProjectFiles(dir.path().string(), dir.path().string()).ok);
    EXPECT_FALSE(LoadProjectFiles(dir.path().string(), [] { return false; }));
    EXPECT_TRUE(NodeBoxes().empty());
    zeltest::TempDir empty;
    EXPECT_FALSE(LoadProjectFiles(empty.path().string(), nullptr));
}

TEST_F(ProjectFile, FileThatCannotBeWrittenIsReportedAndNeverSuccess) {
    BuildNetwork();
    ASSERT_TRUE(SaveProjectFiles(dir.path().string(), dir.path().string()).ok);
    const std::string ini = zeltest::ReadFile(dir / "zel.ini");
    // The node list's place is taken by a directory: it cannot be replaced.
    fs::remove(dir / "NODELIST.ZEL");
    fs::create_directory(dir / "NODELIST.ZEL");
    // So is one node's DCF.
    fs::remove(dir / "D002.DCF");
    fs::create_directory(dir / "D002.DCF");
    ConfigOf(NodeBoxes()[0]).GetNetNode().SetName("renamed");
    mMessages.clear();
    VProjectSaveResult r = SaveProjectFiles(dir.path().string(), dir.path().string());
    EXPECT_FALSE(r.ok);
    ASSERT_GE(r.failures.size(), 2u);
    EXPECT_NE(std::string::npos, r.failures.front().find("D002.DCF"));
    EXPECT_EQ("Error writing NODELIST.ZEL", r.failures.back());
    // One message names them all.
    ASSERT_EQ(1u, mMessages.size());
    for (const std::string& failure : r.failures)
        EXPECT_NE(std::string::npos, mMessages[0].find(failure)) << failure;
    EXPECT_NE(ini, zeltest::ReadFile(dir / "zel.ini")); // the project INI itself was written
}

TEST_F(ProjectFile, UnreadableProjectIniIsNotReplaced) {
    BuildNetwork();
    fs::create_directory(dir / "zel.ini");
    VProjectSaveResult r = SaveProjectFiles(dir.path().string(), dir.path().string());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(fs::is_directory(dir / "zel.ini"));
}

TEST_F(ProjectFile, NodesWithTheSameDeviceFileNameGetDistinctDcfs) {
    BuildNetwork();
    auto boxes = NodeBoxes();
    for (int i : {0, 1, 3})
        ConfigOf(boxes[i]).GetNetNode().SetDcfFileName("IO.DCF");
    ConfigOf(boxes[2]).GetNetNode().SetDcfFileName("io_2.dcf");
    ASSERT_TRUE(SaveProjectFiles(dir.path().string(), dir.path().string()).ok);
    std::vector<std::string> names;
    for (auto* b : boxes)
        names.push_back(ConfigOf(b).GetNetNode().GetDcfFileName());
    EXPECT_EQ((std::vector<std::string>{"IO.DCF", "IO_3.DCF", "io_2.dcf", "IO_4.DCF"}), names);
    for (const std::string& n : names)
        EXPECT_TRUE(fs::is_regular_file(dir / n)) << n;
    EXPECT_EQ(0, MakeDcfNamesUnique());
}

} // namespace
