// Focus, hit testing, direction search, structure edits, menus and sections of node boxes.

#include "diagram_fixture.h"

#include "base/seams/bitmaps.h"
#include "base/memini/memini.h"
#include "base/seams/node_diagram.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"

#include <filesystem>
#include <fstream>

using zeltest::DiagramTest;

namespace {

class BoxesTest : public DiagramTest {
protected:
    /// A default network with `n` node boxes in the root group, laid out.
    std::vector<VDAOGBFunctionBlock*> Bus(int n) {
        DefaultNetwork();
        for (int i = 1; i < n; ++i)
            gIS->mRoot->AppendNode();
        UseDevice();
        LayoutNetwork();
        return NodeBoxes();
    }
    static std::vector<uint16_t> Ids() {
        std::vector<uint16_t> ids;
        for (auto* b : NodeBoxes())
            ids.push_back(b->GetNodeIdNumber());
        return ids;
    }
    static void Number(const std::vector<VDAOGBFunctionBlock*>& boxes) {
        uint16_t id = 1;
        for (auto* b : boxes)
            ConfigOf(b).GetNetNode().SetNodeId(id++);
    }
};

TEST_F(BoxesTest, AppendNodeFollowsTheLastMemberAndIsActivated) {
    auto boxes = Bus(3);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(gIS->mFocusedObject, boxes[2]);
    EXPECT_TRUE(boxes[2]->IsActive());
    EXPECT_FALSE(boxes[1]->IsActive());
}

TEST_F(BoxesTest, HitTestIncludesLeftTopAndExcludesRightBottom) {
    auto boxes = Bus(1);
    VDAOGBFunctionBlock* box = boxes[0];
    box->Refresh();
    const ui::Point p = box->GetPosition();
    struct Case {
        ui::Point at;
        bool hit;
    } cases[] = {
        {{p.x - 45, p.y}, true},  {{p.x + 47, p.y + 62}, true},  {{p.x + 48, p.y + 10}, false},
        {{p.x, p.y + 63}, false}, {{p.x - 46, p.y + 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box->HitTest(c.at), c.hit) << c.at;
}

TEST_F(BoxesTest, MouseWalkActivatesTheBoxUnderTheClick) {
    auto boxes = Bus(3);
    for (auto* b : boxes)
        b->Refresh();
    const ui::Point at = boxes[0]->GetPosition() + ui::Point{0, 20};
    VMouseRecord click{at, kMouseLButton};
    EXPECT_NE(
        gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.OnMouseMessage(click); }),
        0);
    EXPECT_EQ(gIS->mFocusedObject, boxes[0]);
    VMouseRecord miss{{-1000, -1000}, kMouseLButton};
    EXPECT_EQ(
        gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.OnMouseMessage(miss); }), 0);
}

TEST_F(BoxesTest, DirectionSearchFindsTheNearestOnTheSide) {
    auto boxes = Bus(3);
    VDAOGroupBox* root = Groups()[0];
    EXPECT_EQ(FindNeighbour(*gIS->mRoot, *boxes[1], 0), boxes[2]);
    EXPECT_EQ(FindNeighbour(*gIS->mRoot, *boxes[1], 2), boxes[0]);
    EXPECT_EQ(FindNeighbour(*gIS->mRoot, *boxes[2], 0), nullptr);
    EXPECT_EQ(FindNeighbour(*gIS->mRoot, *boxes[0], 3), root);
    EXPECT_EQ(FindNeighbour(*gIS->mRoot, *root, 1), boxes[0]);
}

TEST_F(BoxesTest, DirectionSearchIgnoresSameXAndKeepsTheFirstOfEqualDistances) {
    auto boxes = Bus(1);
    VDAOGroupBox* root = Groups()[0];
    // The box and the root group's second group stand at the same x; right finds nothing.
    root->AppendGroup();
    UseDevice();
    LayoutNetwork();
    VDirectionRecord record;
    record.mFocused = boxes[0];
    record.mDirection = 0;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.CompareDirection(record); });
    EXPECT_EQ(record.mBest, nullptr);
}

TEST_F(BoxesTest, InsertNodeAfterPutsTheNewBoxRightBehind) {
    auto boxes = Bus(2);
    Number(boxes);
    boxes[0]->InsertNodeAfter();
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 0, 2}));
    EXPECT_EQ(gIS->mFocusedObject, NodeBoxes()[1]);
}

TEST_F(BoxesTest, MovesAlongTheBusAndStopAtTheEnds) {
    auto boxes = Bus(3);
    Number(boxes);
    boxes[0]->MoveRight();
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{2, 1, 3}));
    boxes[0]->MoveLeft();
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 2, 3}));
    boxes[0]->MoveLeft();
    boxes[2]->MoveRight();
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 2, 3}));
    boxes[2]->MoveBefore(boxes[0]);
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{2, 1, 3}));
    boxes[2]->MoveAfter(boxes[1]);
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 3, 2}));
}

TEST_F(BoxesTest, MovingSomethingThatIsNoNodeBoxIsRefused) {
    auto boxes = Bus(2);
    Number(boxes);
    boxes[0]->MoveAfter(Groups()[0]);
    EXPECT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 2}));
}

TEST_F(BoxesTest, MoveDownAndUpChangeTheGroup) {
    auto boxes = Bus(2);
    Number(boxes);
    gIS->mRoot->AppendGroup();
    UseDevice();
    LayoutNetwork();
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    boxes[1]->MoveDown();
    LayoutNetwork();
    EXPECT_EQ(gIS->mRoot->FindHolder(boxes[1]), groups[1]);
    boxes[1]->MoveUp();
    LayoutNetwork();
    EXPECT_EQ(gIS->mRoot->FindHolder(boxes[1]), groups[0]);
}

TEST_F(BoxesTest, DeleteAsksAndActivatesTheGroup) {
    auto boxes = Bus(2);
    Number(boxes);
    mAnswer = msgbox::kIdNo;
    boxes[0]->Delete(false);
    EXPECT_EQ(NodeBoxes().size(), 2u);
    mAnswer = msgbox::kIdYes;
    boxes[0]->Delete(false);
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{2}));
    EXPECT_EQ(gIS->mFocusedObject, Groups()[0]);
    NodeBoxes()[0]->Delete(true);
    EXPECT_TRUE(NodeBoxes().empty());
    EXPECT_EQ(Groups()[0]->GetMemberChain(), nullptr);
}

TEST_F(BoxesTest, DeleteInHelpModeDoesNothing) {
    auto boxes = Bus(1);
    zeltest::RecordingHost host;
    host.mHelpIdTaken = kHelpDeleteNode;
    host.Install();
    boxes[0]->Delete(true);
    EXPECT_EQ(NodeBoxes().size(), 1u);
}

struct MenuCase {
    bool nodeEdition;
    uint16_t nodeId;
    int tools;
    bool busy;
    std::vector<VPopupItem> items;
};

bool gNodeEdition = false;

} // namespace

bool IsNodeEdition() {
    return gNodeEdition;
}

namespace {

VPopupItem Item(int id, const char* text, bool grayed = false) {
    return {id, text, grayed ? VPopupItem::kGrayed : 0u};
}
VPopupItem Sep() {
    return {0, "", VPopupItem::kSeparator};
}

TEST_F(BoxesTest, ContextMenusFollowTheEditionTheNodeIdAndTheBusyCount) {
    const MenuCase cases[] = {
        {false,
         3,
         0,
         false,
         {Item(9900, "Node configuration..."), Item(9901, "Connect graphically"),
          Item(9902, "PDO assignment..."), Item(9903, "Network management..."),
          Item(9904, "Variable list...", true), Sep(), Item(123, "Delete")}},
        {true,
         3,
         3,
         false,
         {Item(9900, "Node configuration..."), Item(9903, "Network management..."),
          Item(9904, "Variable list...", true), Sep(), Item(9905, "T1"), Item(9906, "T2"),
          Item(9907, "T3"), Sep(), Item(123, "Delete")}},
        {false,
         0,
         1,
         false,
         {Item(9900, "Node configuration..."), Item(9901, "Connect graphically", true),
          Item(9902, "PDO assignment...", true), Item(9903, "Network management...", true),
          Item(9904, "Variable list...", true), Sep(), Item(9905, "T1"), Sep(),
          Item(123, "Delete")}},
        {true,
         3,
         1,
         true,
         {Item(9900, "Node configuration...", true), Item(9903, "Network management...", true),
          Item(9904, "Variable list...", true), Sep(), Item(9905, "T1", true), Sep(),
          Item(123, "Delete", true)}},
    };
    for (const MenuCase& c : cases) {
        gNodeEdition = c.nodeEdition;
        auto boxes = Bus(1);
        VNetNode& node = ConfigOf(boxes[0]).GetNetNode();
        node.SetNodeId(c.nodeId);
        for (int t = 0; t < c.tools; ++t) {
            VMenuCommand tool;
            tool.SetName("T" + std::to_string(t + 1));
            node.GetTools().push_back(tool);
        }
        if (c.busy)
            IncBusyCount();
        zeltest::RecordingHost host;
        host.Install();
        boxes[0]->PopupMenu({0, 0});
        ASSERT_EQ(host.mMenus.size(), 1u);
        EXPECT_EQ(host.mMenus[0].mItems, c.items) << c.nodeEdition << " " << c.nodeId;
        EXPECT_EQ(host.mEnabled[0], !c.busy);
        zeltest::RecordingHost::Uninstall();
        if (c.busy)
            DecBusyCount();
    }
    gNodeEdition = false;
}

TEST_F(BoxesTest, SectionsWrittenAndReadBackGiveTheSameDiagram) {
    const std::string dir = ::testing::TempDir() + "/sections";
    std::filesystem::create_directories(dir);
    // The nodes store and load their DCF files relative to the project directory.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    NodeServices().mProjectDirectory = [&] { return dir; };
    auto boxes = Bus(3);
    Number(boxes);
    ConfigOf(boxes[0]).GetNetNode().SetName("Drive");
    ConfigOf(boxes[0]).SetRemark("left axis");
    ConfigOf(boxes[1]).SetTypeText("IO");
    ConfigOf(boxes[2]).SetFreeze(true, false);
    gIS->mRoot->AppendGroup();
    Groups()[1]->GetGroupConfiguration()->SetName("Second");
    Groups()[1]->GetGroupConfiguration()->SetComment("line one\nline two");
    Groups()[1]->InsertNodeAfter();
    ConfigOf(NodeBoxes()[3]).GetNetNode().SetNodeId(9);

    VMemIniFile file;
    WriteNetworkSections(file, nullptr);
    EXPECT_EQ(file.FindSection("STATISTICS")->GetInt("Groups", 0), 2);
    EXPECT_EQ(file.FindSection("GROUP_1")->GetInt("Nodes", 0), 3);
    EXPECT_NE(file.FindSection("NODE_1_3"), nullptr);
    EXPECT_NE(file.FindSection("NODE_2_1"), nullptr);

    ReadNetworkSections(file, nullptr);
    UseDevice();
    auto read = NodeBoxes();
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 2, 3, 9}));
    EXPECT_EQ(ConfigOf(read[0]).GetNetNode().GetName(), "Drive");
    EXPECT_EQ(ConfigOf(read[0]).GetRemark(), "left axis");
    EXPECT_EQ(read[1]->GetText1(), "IO");
    EXPECT_EQ(read[1]->GetText2(), "ID 2");
    EXPECT_TRUE(ConfigOf(read[2]).GetFreezeCom());
    EXPECT_TRUE(ConfigOf(read[2]).GetNetNode().IsPdoParamLocked());
    EXPECT_FALSE(ConfigOf(read[2]).GetFreezeApp());
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1]->GetGroupConfiguration()->GetName(), "Second");
    EXPECT_EQ(groups[1]->GetGroupConfiguration()->GetComment(), "line one\nline two");
    EXPECT_EQ(gIS->mRoot->FindHolder(read[3]), groups[1]);
    NodeServices() = {};
    std::filesystem::current_path(previous);
}

TEST_F(BoxesTest, ReadSectionCutsTheTypeTextTo8AndTheRemarkTo21) {
    auto boxes = Bus(1);
    VMemIniFile file;
    VSection* s = file.GetSection("NODE_1_1");
    s->SetString("Typ", "ABCDEFGHIJKL");
    s->SetString("Remark", "0123456789012345678901234");
    VDOStoreParam param{&file, 0, 1, nullptr};
    boxes[0]->ReadSection(param);
    EXPECT_EQ(ConfigOf(boxes[0]).GetTypeText(), "ABCDEFGH");
    EXPECT_EQ(ConfigOf(boxes[0]).GetRemark().size(), 21u);
    EXPECT_EQ(boxes[0]->GetText1(), "ABCDEFGH");
}

TEST_F(BoxesTest, CountsByIdNameAndDcfSkipTheGivenConfiguration) {
    auto boxes = Bus(3);
    for (auto* b : boxes) {
        ConfigOf(b).GetNetNode().SetNodeId(5);
        ConfigOf(b).GetNetNode().SetName("Same");
    }
    ConfigOf(boxes[2]).GetNetNode().SetDcfFileName("X.DCF");
    EXPECT_EQ(gIS->mRoot->CountNodesWithId(5, nullptr), 3);
    EXPECT_EQ(gIS->mRoot->CountNodesWithId(5, boxes[0]->GetConfiguration()), 2);
    EXPECT_EQ(gIS->mRoot->CountNodesWithName("Same", nullptr), 3);
    EXPECT_EQ(gIS->mRoot->CountNodesWithDcf("x.dcf", nullptr), 1);
}

} // namespace

namespace {

TEST_F(BoxesTest, ReturnOpensTheDialogAndDeleteDeletes) {
    auto boxes = Bus(2);
    bool opened = false;
    NodeConfigurationServices().mEditConfiguration = [&](VNodeConfiguration&) {
        opened = true;
        return false;
    };
    EXPECT_TRUE(boxes[0]->OnKey(kKeyReturn));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(boxes[0]->OnKey('A'));
    EXPECT_TRUE(boxes[0]->OnKey(kKeyDelete)); // answered Yes
    EXPECT_EQ(NodeBoxes().size(), 1u);
    NodeConfigurationServices() = {};
}

TEST_F(BoxesTest, NodeEditionCrossingsDrawNoMarks) {
    auto boxes = Bus(2);
    Number(boxes);
    uint8_t flags[kConnectionMarkEntries] = {};
    flags[1] = 6;
    flags[2] = 2;
    gNodeEdition = true;
    mDc.Clear();
    gIS->mRoot->ShowAllConnectionMarks(flags);
    EXPECT_EQ(mDc.Count(zeltest::DrawCall::Polygon), 0u);
    gNodeEdition = false;
    gIS->mRoot->ShowAllConnectionMarks(flags);
    // Each crossing erases both triangles, then draws its marks: 2 + 2 and 2 + 1.
    EXPECT_EQ(mDc.Count(zeltest::DrawCall::Polygon), 7u);
    flags[1] = 9; // no such flag: reported, nothing drawn
    mDc.Clear();
    mMessages.clear();
    gIS->mRoot->ShowAllConnectionMarks(flags);
    EXPECT_EQ(mDc.Count(zeltest::DrawCall::Polygon), 3u);
    EXPECT_EQ(mMessages.size(), 1u);
}

TEST_F(BoxesTest, UntouchedNetworkIsUnnamedWithAtMostOneBlankNode) {
    auto boxes = Bus(1);
    EXPECT_TRUE(IsNetworkUntouched(false));
    EXPECT_FALSE(IsNetworkUntouched(true));
    ConfigOf(boxes[0]).GetNetNode().SetNodeId(4);
    EXPECT_FALSE(IsNetworkUntouched(false));
    ConfigOf(boxes[0]).GetNetNode().SetNodeId(0);
    gIS->mRoot->AppendNode();
    EXPECT_FALSE(IsNetworkUntouched(false));
}

TEST_F(BoxesTest, NodeIterationWalksTheDiagramsNodeBoxes) {
    auto boxes = Bus(3);
    Number(boxes);
    gIS->mRoot->AppendGroup();
    Groups()[1]->InsertNodeAfter();
    EXPECT_EQ(CountNetNodes(), 4);
    std::vector<uint16_t> ids;
    ForEachNetNode([&](VNetNode* n) { ids.push_back(n->GetNodeId().GetId()); });
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3, 0}));
    ASSERT_TRUE(NodeDiagramServices().mNodeOfBox);
    EXPECT_EQ(DiagramNodeOfBox(boxes[1]), &ConfigOf(boxes[1]).GetNetNode());
    EXPECT_EQ(DiagramNodeOfBox(Groups()[0]), nullptr);
    Groups()[1]->GetGroupConfiguration()->SetAddress(7);
    EXPECT_TRUE(IsDiagramBoxInGroup(NodeBoxes()[3], 7));
    EXPECT_FALSE(IsDiagramBoxInGroup(boxes[0], 7));
}

} // namespace

namespace {

TEST_F(BoxesTest, CombosGetNamesWithNodeAndGroupIds) {
    auto boxes = Bus(2);
    Number(boxes);
    ConfigOf(boxes[0]).GetNetNode().SetName("Drive");
    gIS->mRoot->AppendGroup();
    Groups()[1]->GetGroupConfiguration()->SetName("Second");
    std::vector<VComboItem> nodes;
    std::vector<VComboItem> groups;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
        o.AddToComboBox(nodes);
        return o.AddGroupToComboBox(groups);
    });
    EXPECT_EQ(nodes, (std::vector<VComboItem>{{"Drive", 1}, {"", 2}}));
    EXPECT_EQ(groups, (std::vector<VComboItem>{{"", 0}, {"Second", 1}}));
}

TEST_F(BoxesTest, ConnectionFilterListsEveryNodeButTheSource) {
    auto boxes = Bus(3);
    Number(boxes);
    ConfigOf(boxes[2]).GetNetNode().SetName("Valve");
    std::vector<std::string> ids;
    std::vector<std::string> names;
    VConnectionFilterRecord record{&ConfigOf(boxes[0]).GetNetNode(), &ids, &names, nullptr,
                                   nullptr};
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.FilterForConnection(record); });
    EXPECT_EQ(ids, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(names, (std::vector<std::string>{"", "Valve"}));
}

} // namespace

namespace {

TEST_F(BoxesTest, AppendNodeOnAnActiveEmptyGroupStartsItsBus) {
    Bus(1);
    gIS->mRoot->AppendGroup(); // the new group is active
    VDAOGroupBox* second = Groups()[1];
    ASSERT_EQ(second->GetMemberChain(), nullptr);
    gIS->mRoot->AppendNode();
    ASSERT_NE(second->GetMemberChain(), nullptr);
    EXPECT_NE(dynamic_cast<VDOLine*>(second->GetMemberChain()), nullptr);
    EXPECT_EQ(second->GetMemberChain()->GetPrev(), second);
    EXPECT_EQ(gIS->mRoot->FindHolder(NodeBoxes()[1]), second);
    EXPECT_EQ(gIS->mFocusedObject, NodeBoxes()[1]);
}

TEST_F(BoxesTest, BitmapInTheFileNameTextFormResolvesInTheProject) {
    const std::string dir = ::testing::TempDir() + "/bitmapproject";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir + "/pump.bmp") << "x"; }
    NodeServices().mProjectDirectory = [&] { return dir; };
    std::string loaded;
    BitmapServices().mLoad = [&](const std::string& path) {
        loaded = path;
        return std::make_unique<zeltest::FakeBitmap>(ui::Size{40, 20});
    };
    auto boxes = Bus(1);
    VMemIniFile file;
    file.GetSection("NODE_1_1")
        ->SetString("Bitmap", "<VFileName V3 Q> 1 \"pump.bmp\" \"/gone/pump.bmp\" ");
    VDOStoreParam param{&file, 0, 1, nullptr};
    boxes[0]->ReadSection(param);
    EXPECT_EQ(std::filesystem::path(loaded).filename(), "pump.bmp");
    EXPECT_TRUE(std::filesystem::exists(loaded));
    ASSERT_NE(boxes[0]->GetIcon(), nullptr);
    EXPECT_EQ(boxes[0]->GetHalfWidth(), 20);
    BitmapServices().mLoad = nullptr;
    NodeServices() = {};
}

TEST_F(BoxesTest, BitmapSavedAsAPlainPathReadsBackAsItWasWritten) {
    const std::string dir = ::testing::TempDir() + "/bitmapplain";
    std::filesystem::create_directories(dir);
    const std::string picture = dir + "/pump one.bmp";
    { std::ofstream(picture) << "x"; }
    NodeServices().mProjectDirectory = [&] { return dir; };
    std::vector<std::string> loaded;
    BitmapServices().mLoad = [&](const std::string& path) {
        loaded.push_back(path);
        return std::make_unique<zeltest::FakeBitmap>(ui::Size{40, 20});
    };
    auto boxes = Bus(2);
    boxes[0]->GetNodeConfiguration()->SetText(picture);
    VMemIniFile file;
    VDOStoreParam write{&file, 0, 1, nullptr};
    boxes[0]->WriteNodeSection(write);
    EXPECT_EQ(picture, file.FindSection("NODE_1_1")->GetValueText("Bitmap"));
    VDOStoreParam read{&file, 0, 1, nullptr};
    boxes[1]->ReadSection(read);
    EXPECT_EQ(picture, boxes[1]->GetNodeConfiguration()->GetText());
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(picture, loaded.back());
    EXPECT_NE(boxes[1]->GetIcon(), nullptr);
    BitmapServices().mLoad = nullptr;
    NodeServices() = {};
}

} // namespace
