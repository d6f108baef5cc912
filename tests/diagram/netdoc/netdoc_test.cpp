// The network documents: default, empty and loaded networks, bounded counts,
// damaged sections, saving and the clipboard files of one node.

#include "diagram_fixture.h"

#include "base/memini/memini.h"
#include "diagram/netdoc/netdoc.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "platform/system/sys_dirs.h"

#include <filesystem>

using zeltest::DiagramTest;

namespace {

/// Records what the builders ask of the window.
class FakeView {
public:
    std::vector<std::string> mCalls;
    /// Makes the fake the window whose zoom and scroll position the builders set.
    void Install() {
        VNetworkWindowServices& s = NetworkWindowServices();
        s.mSetZoomFactor = [this](int32_t zoom) {
            mCalls.push_back("zoom " + std::to_string(zoom));
        };
        s.mSetupScroller = [this] { mCalls.push_back("scroller"); };
        s.mScrollTo = [this](int32_t x, int32_t y) {
            mCalls.push_back("scroll " + std::to_string(x) + "," + std::to_string(y));
        };
    }
    /// Takes the zoom and scroll position away again.
    static void Uninstall() {
        VNetworkWindowServices& s = NetworkWindowServices();
        s.mSetZoomFactor = nullptr;
        s.mSetupScroller = nullptr;
        s.mScrollTo = nullptr;
    }
};

class NetworkDocuments : public DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        mView.Install();
    }
    void TearDown() override {
        FakeView::Uninstall();
        DiagramTest::TearDown();
    }
    /// A project file from its text.
    static std::unique_ptr<VMemIniFile> Project(const std::string& text) {
        auto file = std::make_unique<VMemIniFile>();
        file->LoadFromText(text);
        return file;
    }
    /// The remarks of the node boxes in walk order (the loaded sections mark themselves).
    static std::vector<std::string> Remarks() {
        std::vector<std::string> remarks;
        for (VDAOGBFunctionBlock* box : NodeBoxes())
            remarks.push_back(ConfigOf(box).GetRemark());
        return remarks;
    }
    /// The number of node boxes per group.
    static std::vector<int> NodesPerGroup() {
        std::vector<int> counts;
        for (VDAOGroupBox* g : Groups()) {
            int32_t n = 0;
            if (g->GetMemberChain())
                g->GetMemberChain()->ForEachUntil(
                    [&](VDisplayableObject& o) { return o.CountNode(n); });
            counts.push_back(n);
        }
        return counts;
    }

    FakeView mView;
};

TEST_F(NetworkDocuments, DefaultNetworkHoldsOneNodeBelowTheFirstCrossingWithTheRootActive) {
    NewDefaultNetwork();
    UseDevice();
    ASSERT_EQ(NodeBoxes().size(), 1u);
    VDisplayableObject* line = gIS->mRoot->GetMemberChain();
    ASSERT_NE(line, nullptr);
    auto* crossing = dynamic_cast<VDOCrossing*>(line->GetNext());
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->GetLower(), NodeBoxes()[0]);
    EXPECT_EQ(gIS->mRoot->GetSerialNumber(), 1);
    EXPECT_EQ(gIS->mFocusedObject, gIS->mRoot->AsActive());
    EXPECT_EQ(mView.mCalls, (std::vector<std::string>{"zoom 100", "scroll 0,0"}));
}

TEST_F(NetworkDocuments, EmptyNetworkIsARootGroupWithoutMembersAndNothingActive) {
    NewEmptyNetwork();
    ASSERT_NE(gIS->mRoot, nullptr);
    EXPECT_EQ(gIS->mRoot->GetMemberChain(), nullptr);
    EXPECT_EQ(gIS->mFocusedObject, nullptr);
    EXPECT_TRUE(NodeBoxes().empty());
    EXPECT_EQ(mView.mCalls, (std::vector<std::string>{"zoom 100", "scroll 0,0"}));
}

TEST_F(NetworkDocuments, GroupsAndNodesCountsBuildTheTreeThatReadsTheSectionsInWalkOrder) {
    auto file =
        Project("[STATISTICS]\nGroups=2\n[GROUP_1]\nNodes=0\n[GROUP_2]\nNodes=3\nName=Axes\n"
                "[NODE_2_1]\nRemark=a\n[NODE_2_2]\nRemark=b\n[NODE_2_3]\nRemark=c\n");
    const VNetworkLoadResult r = LoadNetwork(*file);
    UseDevice();
    EXPECT_EQ(r.mGroups, 2);
    EXPECT_EQ(r.mNodes, 3);
    EXPECT_TRUE(r.mProblems.empty()) << r.mProblems.front();
    EXPECT_EQ(NodesPerGroup(), (std::vector<int>{0, 3}));
    EXPECT_EQ(Remarks(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Groups()[1]->GetGroupConfiguration()->GetName(), "Axes");
    EXPECT_EQ(gIS->mFocusedObject, gIS->mRoot->AsActive());
    EXPECT_EQ(mView.mCalls, (std::vector<std::string>{"zoom 100", "scroller", "scroll 0,0"}));
}

TEST_F(NetworkDocuments, NoGroupsCountGivesAnEmptyRootThatStillReadsGroupOne) {
    const struct {
        const char* text;
    } cases[] = {
        {"[STATISTICS]\nGroups=0\n[GROUP_1]\nNodes=2\nName=First\n[NODE_1_1]\n[NODE_1_2]\n"},
        {"[GROUP_1]\nNodes=2\nName=First\n[NODE_1_1]\n[NODE_1_2]\n"}, // no STATISTICS
    };
    for (const auto& c : cases) {
        auto file = Project(c.text);
        const VNetworkLoadResult r = LoadNetwork(*file);
        UseDevice();
        EXPECT_TRUE(NodeBoxes().empty()) << c.text;
        ASSERT_EQ(Groups().size(), 1u);
        EXPECT_EQ(Groups()[0]->GetGroupConfiguration()->GetName(), "First");
        EXPECT_TRUE(r.mProblems.empty());
    }
}

TEST_F(NetworkDocuments, CountsAreBoundedByTheSectionsTheFileHoldsAndReported) {
    const struct {
        const char* text;
        std::vector<int> nodesPerGroup;
        size_t problems;
    } cases[] = {
        // A count far beyond the file: as many groups as it holds.
        {"[STATISTICS]\nGroups=2000000000\n[GROUP_1]\nNodes=1\n[NODE_1_1]\n[GROUP_2]\nNodes=0\n",
         {1, 0},
         1},
        {"[STATISTICS]\nGroups=1\n[GROUP_1]\nNodes=99999999\n[NODE_1_1]\n[NODE_1_2]\n", {2}, 1},
        // Counts that are no numbers count as 0.
        {"[STATISTICS]\nGroups=many\n[GROUP_1]\nNodes=1\n[NODE_1_1]\n", {0}, 1},
        {"[STATISTICS]\nGroups=1\n[GROUP_1]\nNodes=-4\n[NODE_1_1]\n", {0}, 1},
        // A group section missing between others; a node section missing in a group.
        {"[STATISTICS]\nGroups=3\n[GROUP_1]\nNodes=0\n[GROUP_3]\nNodes=1\n[NODE_3_1]\n",
         {0, 0, 1},
         1},
        {"[STATISTICS]\nGroups=1\n[GROUP_1]\nNodes=3\n[NODE_1_1]\n[NODE_1_3]\n", {3}, 1},
        // A section far out with the count that reaches it: no more missing sections are
        // filled than the file holds group and node sections, and the count ends there.
        {"[STATISTICS]\nGroups=2000000000\n[GROUP_1]\nNodes=0\n[GROUP_2000000000]\n", {0, 0, 0}, 3},
        {"[STATISTICS]\nGroups=1\n[GROUP_1]\nNodes=2000000000\n[NODE_1_1]\n"
         "[NODE_1_2000000000]\n",
         {4},
         4},
    };
    for (const auto& c : cases) {
        mMessages.clear();
        auto file = Project(c.text);
        const VNetworkLoadResult r = LoadNetwork(*file);
        UseDevice();
        EXPECT_EQ(NodesPerGroup(), c.nodesPerGroup) << c.text;
        EXPECT_EQ(r.mProblems.size(), c.problems) << c.text;
        // The user sees every problem in one message headed by the damage text.
        const auto shown = std::find_if(mMessages.begin(), mMessages.end(), [](const auto& m) {
            return m.rfind("The network in the project file is damaged.", 0) == 0;
        });
        ASSERT_NE(shown, mMessages.end()) << c.text;
        for (const std::string& p : r.mProblems)
            EXPECT_NE(shown->find(p), std::string::npos) << p;
    }
}

TEST_F(NetworkDocuments, DamageMessageShowsTheFirstProblemsAndHowManyMore) {
    std::vector<std::string> problems;
    for (size_t i = 1; i <= kShownNetworkProblems + 7; ++i)
        problems.push_back("problem " + std::to_string(i));
    const std::string text = DamagedNetworkText(problems);
    EXPECT_NE(text.find("\nproblem " + std::to_string(kShownNetworkProblems) + "\n"),
              std::string::npos);
    EXPECT_EQ(text.find("problem " + std::to_string(kShownNetworkProblems + 1)), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 7 more");
    problems.resize(kShownNetworkProblems);
    EXPECT_EQ(DamagedNetworkText(problems).find("more"), std::string::npos);
}

TEST_F(NetworkDocuments, SavedNetworkLoadsBackWithTheSameStructure) {
    auto file = Project("[STATISTICS]\nGroups=3\n[GROUP_1]\nNodes=2\n[NODE_1_1]\nRemark=a\n"
                        "[NODE_1_2]\nRemark=b\n[GROUP_2]\nNodes=0\n[GROUP_3]\nNodes=1\n"
                        "[NODE_3_1]\nRemark=c\n");
    LoadNetwork(*file);
    UseDevice();
    VMemIniFile saved;
    EXPECT_EQ(SaveNetwork(saved), 3);
    EXPECT_EQ(saved.FindSection("GROUP_3")->GetInt("Nodes", 0), 1);
    LoadNetwork(saved);
    UseDevice();
    EXPECT_EQ(NodesPerGroup(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Remarks(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(NetworkDocuments, OneNodeTravelsThroughTheClipboardFilesInThePrivateTemporaryDirectory) {
    NewDefaultNetwork();
    UseDevice();
    VDAOGBFunctionBlock* source = NodeBoxes()[0];
    ConfigOf(source).GetNetNode().SetName("Drive");
    ConfigOf(source).GetNetNode().SetNodeId(5);
    ConfigOf(source).SetRemark("left axis");
    ASSERT_TRUE(CopyNodeToClipboardFiles(*source));
    EXPECT_EQ(ClipboardIniPath().parent_path(), sys::TempDirectory());
    EXPECT_TRUE(std::filesystem::exists(ClipboardDcfPath()));
    VMemIniFile ini;
    ASSERT_TRUE(ini.Load(ClipboardIniPath().string(), 0));
    EXPECT_NE(ini.FindSection("NODE_0_1"), nullptr);
    EXPECT_TRUE(ClipboardFilesHoldNode());

    gIS->mRoot->AppendNode();
    VDAOGBFunctionBlock* pasted = NodeBoxes()[1];
    ASSERT_TRUE(PasteNodeFromClipboardFiles(*pasted));
    EXPECT_EQ(ConfigOf(pasted).GetNetNode().GetName(), "Drive");
    EXPECT_EQ(pasted->GetNodeIdNumber(), 5);
    EXPECT_EQ(ConfigOf(pasted).GetRemark(), "left axis");
}

TEST_F(NetworkDocuments, PasteWithoutClipboardFilesChangesNothing) {
    std::error_code ec;
    std::filesystem::remove(ClipboardIniPath(), ec);
    NewDefaultNetwork();
    UseDevice();
    EXPECT_FALSE(ClipboardFilesHoldNode());
    EXPECT_FALSE(PasteNodeFromClipboardFiles(*NodeBoxes()[0]));
}

} // namespace

namespace {

TEST_F(NetworkDocuments, ProjectFileOnDiskLoadsEveryNodeFromItsDcf) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "project";
    std::filesystem::create_directories(dir);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    NodeServices().mProjectDirectory = [&] { return dir.string(); };
    NewDefaultNetwork();
    UseDevice();
    gIS->mRoot->AppendGroup();
    gIS->mRoot->AppendNode();
    const std::vector<std::string> names{"Drive", "Sensor"};
    for (size_t i = 0; i < names.size(); ++i) {
        ConfigOf(NodeBoxes()[i]).GetNetNode().SetName(names[i]);
        ConfigOf(NodeBoxes()[i]).GetNetNode().SetNodeId(uint16_t(i + 2));
    }
    {
        VMemIniFile project;
        project.SetPath((dir / "zel.ini").string());
        EXPECT_EQ(SaveNetwork(project), 2);
        ASSERT_TRUE(project.Flush());
    }
    DeleteNetwork();

    VMemIniFile project;
    ASSERT_TRUE(project.Load((dir / "zel.ini").string(), 0));
    const VNetworkLoadResult r = LoadNetwork(project);
    UseDevice();
    std::filesystem::current_path(previous);
    NodeServices().mProjectDirectory = nullptr;
    EXPECT_EQ(r.mGroups, 2);
    EXPECT_EQ(r.mNodes, 2);
    EXPECT_TRUE(r.mProblems.empty());
    ASSERT_EQ(NodeBoxes().size(), 2u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ConfigOf(NodeBoxes()[i]).GetNetNode().GetName(), names[i]);
        EXPECT_EQ(NodeBoxes()[i]->GetNodeIdNumber(), i + 2);
    }
}

} // namespace
