// The node, its header, comments, tools and project keys, loads and stores.

#include "node_fixture.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/memini/memini.h"
#include "base/seams/status_text.h"
#include "libs/branding/branding.h"

#include <gmock/gmock.h>

#include <csignal>
#include <sys/resource.h>

using ::testing::HasSubstr;
using zeltest::kSmallEds;
using zeltest::NodeTest;

namespace {

using canopen::DataType;

std::string Key(VMemIniFile* f, const char* section, const char* key) {
    return MemIniGetText(section, key, f);
}

} // namespace

TEST(NetNodeData, DcfNameIdentityAndBlank) {
    struct Case {
        uint16_t id;
        const char* name;
        const char* expected;
    } cases[] = {{5, "", "D005.DCF"},
                 {123, "", "D123.DCF"},
                 {0, "", "D000.DCF"},
                 {5, "Pump.DCF", "Pump.DCF"}};
    for (const Case& c : cases) {
        VNetNode node(c.id);
        node.SetDcfFileName(c.name);
        EXPECT_EQ(node.GetDcfFileName(), c.expected);
    }
    VNetNode a(0), b(0);
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a.IsBlank());
    a.SetComment("x");
    EXPECT_FALSE(a.IsBlank());
    VNetNode c(3);
    EXPECT_FALSE(c.IsBlank());
    EXPECT_EQ(c.AsNetNode(), &c);
    ASSERT_NE(c.GetHeader(), nullptr);
    // A node never loaded supports every listed rate and no other.
    for (uint32_t kbit : {10u, 20u, 50u, 125u, 250u, 500u, 800u, 1000u})
        EXPECT_TRUE(c.SupportsBaudrate(kbit)) << kbit;
    EXPECT_FALSE(c.SupportsBaudrate(100));
}

TEST_F(NodeTest, LoadsHeaderObjectsCommentAndCompactArray) {
    VNetNode node(5);
    ASSERT_EQ(LoadText(node, kSmallEds), 1);
    EXPECT_EQ(node.GetLoadStatus(), VNodeLoadStatus::kLoaded);
    EXPECT_TRUE(node.GetLoadProblems().empty());

    const VEDSHeader& h = *node.GetHeader();
    EXPECT_EQ(h.mFileName, PathOf("dev.eds"));
    EXPECT_EQ(h.mProductName, "Valve 7");
    EXPECT_EQ(h.mOrderCode, "V-7");
    EXPECT_FALSE(node.SupportsBaudrate(10));
    EXPECT_FALSE(node.SupportsBaudrate(20));
    EXPECT_TRUE(node.SupportsBaudrate(125));
    EXPECT_TRUE(node.SupportsBaudrate(500));
    EXPECT_EQ(h.mNrOfRxPdo, 1u);
    EXPECT_EQ(h.mRxPdoParamsFound, 1u);
    EXPECT_EQ(h.mTxPdoParamsFound, 1u);
    EXPECT_EQ(h.mDummyUsage, 0x12u);
    EXPECT_EQ(node.MapFac().GetFac(), 8u);
    node.SetPdoParamLocked(1);
    EXPECT_EQ(node.MapFac().GetFac(), kCONoMap);
    node.SetPdoParamLocked(0);
    EXPECT_EQ(node.GetComment(), "first line\nsecond line");
    EXPECT_EQ(node.GetDeviceProfile(), 0x00010191u);

    EXPECT_EQ(node.GetObjects()->GetCount(), 7);
    VChannel* identity = node.FindObject(0x1018, 0, false);
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->GetPdoMapping(), 0); // an object with sub-objects is never mapped
    VChannel* product = node.FindObject(0x1018, 2, true);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetName(), "Product code");
    EXPECT_EQ(product->GetValue().GetHighLimit(), "99");
    EXPECT_EQ(product->GetAccessType(), kAccessRO);

    // $NODEID in a configured value is evaluated for node 5.
    VChannel* cobId = node.FindObject(0x1400, 1, true);
    ASSERT_NE(cobId, nullptr);
    EXPECT_EQ(cobId->GetValue().GetDefaultValue(), "$NODEID+0x200");
    EXPECT_NE(cobId->GetValue().GetParameterValue(), "$NODEID+0x200");

    VChannel* setPoint = node.FindObject(0x2000, 0, false);
    ASSERT_NE(setPoint, nullptr);
    EXPECT_EQ(setPoint->GetAccessType(), kAccessRWW);
    EXPECT_EQ(setPoint->GetObjectClass(), kObjectClassManufacturer);

    // Compact array: sub 0 "NrOfObjects" holding 4, subs 1..4 named after the object.
    VChannel* errors = node.FindObject(0x1003, 0, false);
    ASSERT_NE(errors, nullptr);
    ASSERT_NE(errors->GetElements(), nullptr);
    EXPECT_EQ(errors->GetElements()->GetCount(), 5);
    VChannel* sub0 = node.FindObject(0x1003, 0, true);
    ASSERT_NE(sub0, nullptr);
    EXPECT_EQ(sub0->GetName(), "NrOfObjects");
    EXPECT_EQ(sub0->GetValue().GetParameterValue(), "4");
    EXPECT_EQ(sub0->GetDataType(), Code(DataType::Unsigned8));
    EXPECT_EQ(sub0->GetAccessType(), kAccessRO);
    for (int k = 1; k <= 4; ++k) {
        VChannel* sub = node.FindObject(0x1003, static_cast<uint8_t>(k), true);
        ASSERT_NE(sub, nullptr) << k;
        EXPECT_EQ(sub->GetName(), "Error field" + std::to_string(k));
        EXPECT_EQ(sub->GetDataType(), 7u);
        EXPECT_EQ(sub->GetValue().GetParameterValue(), k == 2 ? "0x55" : "0");
    }
}

TEST_F(NodeTest, HeaderDefaultsOfAbsentSectionsAndCompactPdo) {
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, "[MandatoryObjects]\nSupportedObjects=0\n"), 1);
    for (uint32_t kbit : {10u, 20u, 50u, 125u, 250u, 500u, 800u, 1000u})
        EXPECT_FALSE(node.SupportsBaudrate(kbit)) << kbit;
    EXPECT_EQ(node.MapFac().GetFac(), 0u);

    struct Case {
        const char* value;
        bool given;
        uint32_t compact;
    } cases[] = {{"0xFFFF", false, 0}, {"0", true, 0}, {"0x5", true, 5}};
    for (const Case& c : cases) {
        LoadText(node, std::string("[DeviceInfo]\nCompactPDO=") + c.value + "\n");
        EXPECT_EQ(node.GetHeader()->mCompactPdoGiven != 0, c.given) << c.value;
        EXPECT_EQ(node.GetHeader()->mCompactPdo, c.compact) << c.value;
        EXPECT_TRUE(node.IsCompactPdoBitSet(0));
    }
    EXPECT_TRUE(node.IsCompactPdoBitSet(1));
    EXPECT_FALSE(node.IsCompactPdoBitSet(2));
    EXPECT_TRUE(node.IsCompactPdoBitSet(3));
}

TEST_F(NodeTest, PdoSubMaskStaysWithinItsWidth) {
    // Sub-indices 1, 2 and 40: only the first 32 have a bit; 40 must not wrap onto bit 7.
    std::string eds = "[OptionalObjects]\nSupportedObjects=1\n1=0x1800\n"
                      "[1800]\nParameterName=TPDO\nObjectType=9\nSubNumber=4\n"
                      "[1800sub0]\nParameterName=n\nDataType=5\nDefaultValue=40\n"
                      "[1800sub1]\nParameterName=a\nDataType=7\n"
                      "[1800sub2]\nParameterName=b\nDataType=5\n"
                      "[1800sub28]\nParameterName=c\nDataType=5\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds), 1);
    EXPECT_EQ(node.GetHeader()->mPdoSubMask, 0x3u);
    EXPECT_TRUE(node.IsCompactPdoBitSet(1));
    EXPECT_TRUE(node.IsCompactPdoBitSet(2));
    EXPECT_FALSE(node.IsCompactPdoBitSet(8));
    EXPECT_FALSE(node.IsCompactPdoBitSet(33));
    EXPECT_FALSE(node.IsCompactPdoBitSet(40));
    EXPECT_FALSE(node.IsCompactPdoBitSet(-1));
}

TEST_F(NodeTest, StoreKeepsForeignSectionsAndWritesHeader) {
    std::string dcf =
        Write("node.dcf",
              std::string(kSmallEds) + "[DeviceComissioning]\nNodeID=5\nLSS_SerialNumber=77\n");
    VNetNode node(5);
    ASSERT_EQ(node.LoadFile(dcf), 1);
    node.SetName("Valve left");
    node.SetLastEDS("small.eds");
    node.SetComment("one\n\nthree\n");
    ASSERT_EQ(node.StoreFile(dcf), 1);
    EXPECT_TRUE(mMessages.empty());

    VMemIniFile* f = MemIniOpen(dcf, kMemIniReadOnly);
    // Keys and sections the node does not own stay as they were.
    EXPECT_EQ(Key(f, "FileInfo", "FileVersion"), "1");
    EXPECT_EQ(Key(f, "FileInfo", "Description"), "Small test device");
    EXPECT_EQ(Key(f, "FileInfo", "CreationTime"), "09:00AM");
    EXPECT_EQ(Key(f, "DeviceInfo", "VendorName"), "Acme");
    EXPECT_EQ(Key(f, "DeviceInfo", "NrOfRxPdo"), "1");
    EXPECT_EQ(Key(f, "M1Vendor", "Secret"), "kept");
    EXPECT_EQ(Key(f, "DeviceComissioning", "LSS_SerialNumber"), "77");
    // What the node writes.
    EXPECT_EQ(Key(f, "FileInfo", "ModificationTime"), "03:07PM");
    EXPECT_EQ(Key(f, "FileInfo", "ModificationDate"), "12-09-2026");
    EXPECT_EQ(Key(f, "FileInfo", "ModifiedBy"), "zel 3.1");
    EXPECT_EQ(Key(f, "FileInfo", "LastEDS"), "small.eds");
    EXPECT_EQ(Key(f, "DeviceInfo", "BaudRate_125"), "1");
    EXPECT_EQ(Key(f, "DeviceInfo", "BaudRate_20"), "0x0");
    EXPECT_EQ(Key(f, "DeviceInfo", "Granularity"), "8");
    EXPECT_EQ(Key(f, "DeviceComissioning", "NodeID"), "5");
    EXPECT_EQ(Key(f, "DeviceComissioning", "NodeName"), "Valve left");
    EXPECT_EQ(Key(f, "DeviceComissioning", "NetworkName"), "Line A");
    EXPECT_EQ(Key(f, "DeviceComissioning", "NetNumber"), "1");
    EXPECT_EQ(Key(f, "DeviceComissioning", "Baudrate"), "500");
    EXPECT_EQ(Key(f, "DummyUsage", "Dummy0002"), "1");
    EXPECT_EQ(Key(f, "DummyUsage", "Dummy0003"), "0");
    // Comment of three lines with an empty middle one.
    EXPECT_EQ(Key(f, "Comments", "Lines"), "0x3");
    EXPECT_EQ(Key(f, "Comments", "Line1"), "\"one\"");
    EXPECT_EQ(Key(f, "Comments", "Line2"), "\"\"");
    EXPECT_EQ(Key(f, "Comments", "Line3"), "\"three\"");
    EXPECT_EQ(Key(f, "Tools", "Items"), "0");
    MemIniFree(f);

    VNetNode again(5);
    ASSERT_EQ(again.LoadFile(dcf), 1);
    EXPECT_EQ(again.GetComment(), "one\n\nthree");
    EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node));

    // A second store changes nothing.
    std::string first = Read("node.dcf");
    again.SetName("Valve left");
    again.SetLastEDS("small.eds");
    ASSERT_EQ(again.StoreFile(dcf), 1);
    EXPECT_EQ(Read("node.dcf"), first);
}

TEST_F(NodeTest, NewDcfStartsWithTheFileHeader) {
    VNetNode node(7);
    ASSERT_EQ(LoadText(node, kSmallEds), 1);
    std::string dcf = PathOf("D007.DCF");
    ASSERT_EQ(node.StoreFile(dcf), 1);
    std::string text = Read("D007.DCF");
    EXPECT_LE(text.find("[FileInfo]\r\n"), 2u) << text.substr(0, 80);
    EXPECT_LT(text.find("[DeviceInfo]"), text.find("[MandatoryObjects]"));
    EXPECT_EQ(text.find("\n\n"), std::string::npos); // DOS line ends throughout
    VNetNode again(7);
    ASSERT_EQ(again.LoadFile(dcf), 1);
    EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node));
}

TEST_F(NodeTest, StoreAndRestoreCommandsAreNotKept) {
    std::string eds = "[OptionalObjects]\nSupportedObjects=1\n1=0x1010\n"
                      "[1010]\nParameterName=Store\nObjectType=8\nSubNumber=3\n"
                      "[1010sub0]\nParameterName=n\nDataType=5\nDefaultValue=2\n"
                      "[1010sub1]\nParameterName=all\nDataType=7\nAccessType=rw\n"
                      "DefaultValue=1\nParameterValue=0x65766173\n"
                      "[1010sub2]\nParameterName=comm\nDataType=7\nAccessType=ro\n"
                      "DefaultValue=1\nObjFlags=0\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds, "s.dcf"), 1);
    EXPECT_EQ(node.FindObject(0x1010, 1, true)->GetObjFlags(), 1u); // default for commands
    EXPECT_EQ(node.FindObject(0x1010, 2, true)->GetObjFlags(), 0u);
    ASSERT_EQ(node.StoreFile(PathOf("s.dcf")), 1);
    VMemIniFile* f = MemIniOpen(PathOf("s.dcf"), kMemIniReadOnly);
    EXPECT_FALSE(MemIniHasKey("1010sub1", "ParameterValue", f));
    EXPECT_FALSE(MemIniHasKey("1010", "CompactSubObj", f)); // never compact
    EXPECT_TRUE(MemIniHasKey("1010sub2", "ParameterName", f));
    MemIniFree(f);
}

TEST_F(NodeTest, ToolsAreLimitedAndListedAsManufacturerSections) {
    std::string eds = "[Tools]\nItems=7\nReportFile=r.txt\n"
                      "[Tool1]\nName=123456789012345678901234567890\nCommand=run.sh\nWait=1\n"
                      "[Tool2]\nName=Two\nCommand=two\nMake=1\n[Tool3]\nName=3\n[Tool4]\nName=4\n"
                      "[Tool5]\nName=5\n[Tool6]\nName=6\n"
                      "[ManufacturerSections]\nSectionNumber=2\n1=Other\n0x2=tool1\n";
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, eds, "t.dcf"), 1);
    ASSERT_EQ(node.GetTools().size(), 5u);
    EXPECT_EQ(node.GetTools()[0].GetName(), "123456789012345678");
    EXPECT_TRUE(node.GetTools()[0].GetWait());
    EXPECT_FALSE(node.GetTools()[0].GetMake());
    EXPECT_TRUE(node.GetTools()[1].GetMake());
    node.GetTools().resize(2);
    ASSERT_EQ(node.StoreFile(PathOf("t.dcf")), 1);
    VMemIniFile* f = MemIniOpen(PathOf("t.dcf"), kMemIniReadOnly);
    EXPECT_EQ(Key(f, "Tools", "Items"), "2");
    EXPECT_FALSE(MemIniHasKey("Tools", "ReportFile", f));
    EXPECT_EQ(Key(f, "Tool2", "Make"), "1");
    EXPECT_EQ(Key(f, "Tool2", "Wait"), "0");
    // Tool1 was listed (as "tool1", key 0x2); Tools and Tool2 are added.
    EXPECT_EQ(Key(f, "ManufacturerSections", "SectionNumber"), "0x4");
    EXPECT_EQ(Key(f, "ManufacturerSections", "3"), "Tools");
    EXPECT_EQ(Key(f, "ManufacturerSections", "4"), "Tool2");
    // The tools the list lost leave no section behind; Tool6 was never a tool of the node.
    for (const char* stale : {"Tool3", "Tool4", "Tool5"})
        EXPECT_EQ(f->FindSection(stale), nullptr) << stale;
    EXPECT_EQ(Key(f, "Tool6", "Name"), "6");
    MemIniFree(f);

    // Reloaded, and with Items raised by hand, the lost tools do not come back.
    node.GetTools().resize(1);
    ASSERT_EQ(node.StoreFile(PathOf("t.dcf")), 1);
    VNetNode again(1);
    ASSERT_EQ(again.LoadFile(PathOf("t.dcf")), 1);
    EXPECT_EQ(again.GetTools(), node.GetTools());
    f = MemIniOpen(PathOf("t.dcf"), kMemIniWritable);
    EXPECT_EQ(f->FindSection("Tool2"), nullptr);
    f->GetSection("Tools")->SetString("Items", "3");
    ASSERT_TRUE(f->Flush());
    MemIniFree(f);
    ASSERT_EQ(again.LoadFile(PathOf("t.dcf")), 1);
    ASSERT_EQ(again.GetTools().size(), 3u);
    EXPECT_EQ(again.GetTools()[1], VMenuCommand());
    EXPECT_EQ(again.GetTools()[2], VMenuCommand());
}

TEST_F(NodeTest, FailedStoreIsReportedAndLeavesThePreviousFile) {
    VNetNode node(5);
    ASSERT_EQ(LoadText(node, kSmallEds, "keep.dcf"), 1);
    std::string before = Read("keep.dcf");

    // A directory that does not exist.
    EXPECT_EQ(node.StoreFile(PathOf("missing/dir/x.dcf")), 0);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_THAT(mMessages[0], HasSubstr("Error writing " + PathOf("missing/dir/x.dcf")));

    // A full disk (the file size limit of this process): the write fails midway.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    node.SetComment("a changed node");
    int result = node.StoreFile(PathOf("keep.dcf"));
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(mMessages.size(), 2u);
    EXPECT_EQ(Read("keep.dcf"), before);

    // Project save reports the failed store too.
    VMemIniFile project;
    std::string bad = PathOf("missing/y.dcf");
    EXPECT_EQ(node.SaveToProject("NODE_1_1", &project, &bad), 0);
}

TEST_F(NodeTest, ProjectKeysAndTheNodesDcf) {
    VNetNode node(5);
    ASSERT_EQ(LoadText(node, kSmallEds, "D005.DCF"), 1);
    node.SetName("Valve");
    node.SetLastEDS("small.eds");
    VMemIniFile project;
    std::string dcf = PathOf("D005.DCF");
    ASSERT_EQ(node.SaveToProject("NODE_1_1", &project, &dcf), 1);
    EXPECT_EQ(MemIniGetText("NODE_1_1", "NodeName", &project), "Valve");
    EXPECT_EQ(MemIniGetText("NODE_1_1", "NodeId", &project), "0x5");
    EXPECT_EQ(MemIniGetText("NODE_1_1", "DCF", &project), "D005.DCF");
    EXPECT_EQ(MemIniGetText("NODE_1_1", "LastEDS", &project), "small.eds");
    EXPECT_EQ(node.SaveToProject("", &project, &dcf), 0);
    EXPECT_EQ(node.SaveToProject("X", nullptr, &dcf), 0);

    // An existing value that reads as the same number stays as it is.
    VMemIniFile other;
    other.GetSection("N")->SetString("NodeId", "5");
    ASSERT_EQ(node.SaveToProject("N", &other, &dcf), 1);
    EXPECT_EQ(MemIniGetText("N", "NodeId", &other), "5");

    VNetNode loaded(0);
    ASSERT_EQ(loaded.LoadFromProject("NODE_1_1", &project, &dcf), 1);
    EXPECT_EQ(loaded.GetNodeId().GetId(), 5);
    EXPECT_EQ(loaded.GetName(), "Valve");
    EXPECT_EQ(loaded.GetLastEDS(), "small.eds");
    EXPECT_EQ(zeltest::DescribeNode(loaded), zeltest::DescribeNode(node));
    EXPECT_TRUE(mMessages.empty());

    // Node id 0 writes the keys and stores no DCF.
    VNetNode blank(0);
    std::string none = PathOf("none.dcf");
    ASSERT_EQ(blank.SaveToProject("NODE_1_2", &project, &none), 1);
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(MemIniGetText("NODE_1_2", "NodeId", &project), "0x0");
}

TEST_F(NodeTest, MissingDcfOfTheProjectIsReported) {
    VMemIniFile project;
    project.GetSection("NODE_1_1")->SetString("NodeId", "0x9");
    project.GetSection("NODE_1_1")->SetString("DCF", "gone.dcf");
    std::string path = PathOf("gone.dcf");
    VNetNode node(0);
    EXPECT_EQ(node.LoadFromProject("NODE_1_1", &project, &path), 0);
    EXPECT_EQ(node.GetLoadStatus(), VNodeLoadStatus::kMissing);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_THAT(mMessages[0], HasSubstr("gone.dcf"));
    EXPECT_EQ(node.GetNodeId().GetId(), 9);
    // A plain load of a missing file is empty and says so.
    EXPECT_EQ(node.LoadFile(path), 0);
    EXPECT_EQ(node.GetObjects()->GetCount(), 0);
    EXPECT_EQ(node.LoadFile(""), 0);
    EXPECT_EQ(node.GetLoadStatus(), VNodeLoadStatus::kEmptyName);
}

TEST_F(NodeTest, ProjectDcfOutsideTheProjectIsCopiedIn) {
    std::filesystem::create_directories(mDir.path() / "Old");
    Write("Old/Pump.dcf", kSmallEds);
    VMemIniFile project;
    project.GetSection("N")->SetString("NodeId", "0x3");
    project.GetSection("N")->SetString("DCF", "Old\\Pump.dcf");
    VNetNode node(0);
    ASSERT_EQ(node.LoadFromProject("N", &project, nullptr), 1);
    EXPECT_EQ(node.GetDcfFileName(), "Pump.DCF");
    EXPECT_TRUE(std::filesystem::exists(mDir.path() / "Pump.DCF"));
    ASSERT_EQ(mStatus.size(), 1u);
    EXPECT_EQ(mStatus[0], "Renaming Old\\Pump.dcf -> Pump.DCF");
    EXPECT_NE(node.FindObject(0x1018, 1, true), nullptr);
}

// A DCF named by a path is copied in under a name no other file of the project has: the
// DCF of another node of that name stays as it is.
TEST_F(NodeTest, ProjectDcfCopiedInNeverReplacesAnotherFileOfTheProject) {
    std::filesystem::create_directories(mDir.path() / "Old");
    Write("Old/Pump.dcf", kSmallEds);
    const std::string other = "[FileInfo]\nFileName=other\n";
    Write("Pump.DCF", other);
    Write("Pump_2.DCF", other);
    VMemIniFile project;
    project.GetSection("N")->SetString("NodeId", "0x3");
    project.GetSection("N")->SetString("DCF", "Old\\Pump.dcf");
    VNetNode node(0);
    ASSERT_EQ(node.LoadFromProject("N", &project, nullptr), 1);
    EXPECT_EQ(node.GetDcfFileName(), "Pump_3.DCF");
    EXPECT_EQ(Read("Pump.DCF"), other);
    EXPECT_EQ(Read("Pump_2.DCF"), other);
    EXPECT_EQ(Read("Pump_3.DCF"), kSmallEds);
    EXPECT_NE(node.FindObject(0x1018, 1, true), nullptr);
    ASSERT_EQ(mStatus.size(), 1u);
    EXPECT_EQ(mStatus[0], "Renaming Old\\Pump.dcf -> Pump_3.DCF");

    // Opened again before a save: the copy made before holds the same bytes and is taken.
    VNetNode again(0);
    ASSERT_EQ(again.LoadFromProject("N", &project, nullptr), 1);
    EXPECT_EQ(again.GetDcfFileName(), "Pump_3.DCF");
    EXPECT_FALSE(std::filesystem::exists(mDir.path() / "Pump_4.DCF"));
    // Nor is a DCF that names itself by a path copied over itself.
    project.GetSection("N")->SetString("DCF", "./Pump_2.DCF");
    VNetNode self(0);
    self.LoadFromProject("N", &project, nullptr);
    EXPECT_EQ(self.GetDcfFileName(), "Pump_2.DCF");
    EXPECT_EQ(Read("Pump_2.DCF"), other);
    EXPECT_TRUE(mMessages.empty()) << mMessages.front();
}

// A DCF key naming a file of the project itself is neither read as the node's DCF nor
// kept: saving the node would write over the project's own file.
TEST_F(NodeTest, ProjectDcfNamingAFileOfTheProjectItselfIsRefused) {
    const std::string own = "[Own]\nKey=1\n";
    for (const char* name :
         {"zel.ini", "ZEL.INI", "LOCK.ZEL", "nodelist.zel", "DBT.INI", ".", ".."}) {
        SCOPED_TRACE(name);
        Write("zel.ini", own);
        Write("D003.DCF", "[FileInfo]\nFileName=another node\n");
        mMessages.clear();
        VMemIniFile project;
        project.GetSection("N")->SetString("NodeId", "3");
        project.GetSection("N")->SetString("DCF", name);
        VNetNode node(0);
        EXPECT_EQ(node.LoadFromProject("N", &project, nullptr), 0);
        EXPECT_EQ(node.GetDcfFileName(), "D003_2.DCF") << "neither its name nor a taken one";
        ASSERT_EQ(mMessages.size(), 1u);
        EXPECT_THAT(mMessages[0], HasSubstr("is a file of the project itself"));
        EXPECT_THAT(mMessages[0], HasSubstr("D003_2.DCF"));
        ASSERT_EQ(node.StoreFile(PathOf(node.GetDcfFileName())), 1);
        EXPECT_EQ(Read("zel.ini"), own);
        EXPECT_EQ(Read("D003.DCF"), "[FileInfo]\nFileName=another node\n");
        // Saved again, the new DCF reads the same.
        const std::string first = Read(node.GetDcfFileName());
        ASSERT_EQ(node.StoreFile(PathOf(node.GetDcfFileName())), 1);
        EXPECT_EQ(first, Read(node.GetDcfFileName()));
        std::filesystem::remove(PathOf(node.GetDcfFileName()));
    }
}

/// A status bar that keeps what it was shown.
struct RecordingStatusBar {
    std::vector<std::string> mTexts;
};

// Without the fixture's replacements the node reaches the program's status bar and names
// the edition the branding gives.
TEST_F(NodeTest, DefaultServicesReachTheStatusBarAndTheBranding) {
    NodeServices() = {};
    NodeServices().mProjectDirectory = [this] { return mDir.path().string(); };
    Write("branding.ini", "[Branding]\nAppNamePro=Acme Project\nAppNameNode=Acme Node\n");
    UsrSetBrandingFileForTesting(mDir.path() / "branding.ini");
    RecordingStatusBar bar;
    VServicesGuard statusBar(StatusBarServices());
    StatusBarServices().mShowText = [&](const std::string& text) { bar.mTexts.push_back(text); };

    std::filesystem::create_directories(mDir.path() / "Old");
    Write("Old/Pump.dcf", kSmallEds);
    VMemIniFile project;
    project.GetSection("N")->SetString("NodeId", "0x3");
    project.GetSection("N")->SetString("DCF", "Old\\Pump.dcf");
    VNetNode node(0);
    EXPECT_EQ(node.LoadFromProject("N", &project, nullptr), 1);
    EXPECT_EQ(bar.mTexts, std::vector<std::string>{"Renaming Old\\Pump.dcf -> Pump.DCF"});

    const std::string dcf = PathOf("out.dcf");
    ASSERT_EQ(node.StoreFile(dcf), 1);
    VMemIniFile* f = MemIniOpen(dcf, kMemIniReadOnly);
    EXPECT_EQ(Key(f, "FileInfo", "ModifiedBy"), "Acme Project 3.1");
    MemIniFree(f);

    UsrSetBrandingFileForTesting({});
}

TEST_F(NodeTest, CopyEdsMakesAWritableDcf) {
    std::filesystem::create_directories(mDir.path() / "eds");
    Write("eds/Small.EDS", kSmallEds);
    std::filesystem::permissions(mDir.path() / "eds/Small.EDS", std::filesystem::perms::owner_read);
    EXPECT_EQ(VNetNode::CopyEdsFile("small.eds", "D002.DCF"), 1);
    auto perms = std::filesystem::status(mDir.path() / "D002.DCF").permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    EXPECT_EQ(Read("D002.DCF"), kSmallEds);
    EXPECT_EQ(VNetNode::CopyEdsFile("absent.eds", "D003.DCF"), 0);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_THAT(mMessages[0], HasSubstr("absent.eds"));
}

TEST_F(NodeTest, DynamicChannelsNeedTheValueWithoutBit2) {
    struct Case {
        const char* value;
        bool supported;
    } cases[] = {{"0", false}, {"1", true},  {"2", true},    {"3", true},
                 {"4", false}, {"5", false}, {"0xC", false}, {"8", true}};
    for (const Case& c : cases) {
        VNetNode node(1);
        LoadText(node, std::string("[DeviceInfo]\nDynamicChannelsSupported=") + c.value + "\n");
        EXPECT_EQ(node.SupportsDynamicChannels(), c.supported) << c.value;
        EXPECT_EQ(node.HasNetVars(), c.supported) << c.value;
        EXPECT_EQ(node.CanCreateNetVar(nullptr), c.supported) << c.value;
    }
}

// Device information the node only reads must survive a DCF written from scratch (a node
// stored to a new path), and an existing file keeps its own text for it.
TEST_F(NodeTest, NewDcfKeepsTheDeviceInformationItReads) {
    std::string eds = std::string("[DeviceInfo]\nNrOfRxPdo=0x03\nNrOfTxPdo=2\n"
                                  "DynamicChannelsSupported=1\n"
                                  "OnMasterAlwaysIncludeConciseForItself=1\n") +
                      "[MandatoryObjects]\nSupportedObjects=0\n";
    VNetNode node(3);
    ASSERT_EQ(LoadText(node, eds, "dev.dcf"), 1);
    ASSERT_EQ(node.StoreFile(PathOf("dev.dcf")), 1);
    ASSERT_EQ(node.StoreFile(PathOf("new.dcf")), 1);
    for (const char* name : {"dev.dcf", "new.dcf"}) {
        VNetNode again(3);
        ASSERT_EQ(again.LoadFile(PathOf(name)), 1);
        const VEDSHeader& h = *again.GetHeader();
        EXPECT_EQ(h.mNrOfRxPdo, 3u) << name;
        EXPECT_EQ(h.mNrOfTxPdo, 2u) << name;
        EXPECT_EQ(h.mDynamicChannelsSupported, 1u) << name;
        EXPECT_EQ(h.mOnMasterAlwaysIncludeConciseForItself, 1) << name;
        EXPECT_TRUE(again.SupportsDynamicChannels()) << name;
    }
    VMemIniFile* f = MemIniOpen(PathOf("dev.dcf"), kMemIniReadOnly);
    EXPECT_EQ(Key(f, "DeviceInfo", "NrOfRxPdo"), "0x03");
    MemIniFree(f);
}
