// Damaged device files load with a report or are refused; none crashes or stalls.

#include "node_fixture.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <random>

using ::testing::HasSubstr;
using zeltest::kSmallEds;
using zeltest::NodeTest;

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string AllProblems(const VNetNode& node) {
    std::string all;
    for (const std::string& p : node.GetLoadProblems())
        all += p + "\n";
    return all;
}

std::string ManySubObjects(int n) {
    std::string text = "[ManufacturerObjects]\nSupportedObjects=1\n1=0x2000\n"
                       "[2000]\nParameterName=Big\nObjectType=8\nSubNumber=" +
                       std::to_string(n) + "\n";
    char name[32];
    for (int k = 0; k < n; ++k) {
        std::snprintf(name, sizeof name, "[2000sub%x]", static_cast<unsigned>(k));
        text += std::string(name) + "\nParameterName=e" + std::to_string(k) +
                "\nDataType=5\nAccessType=rw\n";
    }
    return text;
}

} // namespace

TEST_F(NodeTest, DamagedFilesLoadWithAReport) {
    struct Case {
        const char* what;
        std::string text;
        const char* problem; // part of the report
        int objects;         // objects that load
    } cases[] = {
        {"listed object without section", Replace(kSmallEds, "[1001]", "[1001x]"), "[1001]", 6},
        {"no mandatory list", Replace(kSmallEds, "[MandatoryObjects]", "[Other]"),
         "MandatoryObjects", 4},
        {"sub-object count too large",
         Replace(kSmallEds, "SubNumber=3\n\n[1018sub0]", "SubNumber=9\n\n[1018sub0]"),
         "SubNumber 9 but 3", 7},
        {"count not a number",
         Replace(kSmallEds, "SupportedObjects=1\n1=0x2000", "SupportedObjects=one\n1=0x2000"),
         "SupportedObjects", 6},
        {"index not a number", Replace(kSmallEds, "1=0x2000", "1=0xZZ"), "0xZZ", 6},
        {"index out of range", Replace(kSmallEds, "1=0x2000", "1=0x12000"), "0x12000", 6},
        {"huge object count",
         Replace(kSmallEds, "SupportedObjects=1\n1=0x2000",
                 "SupportedObjects=2147483647\n1=0x2000"),
         "out of range", 7},
        {"negative sub count", Replace(kSmallEds, "SubNumber=2", "SubNumber=-5"), "SubNumber", 7},
        {"huge compact count", Replace(kSmallEds, "CompactSubObj=4", "CompactSubObj=10000"),
         "CompactSubObj", 7},
        {"10,000 sub-objects", ManySubObjects(10000), "SubNumber", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VNetNode node(4);
        EXPECT_EQ(LoadText(node, c.text), 1);
        EXPECT_EQ(node.GetObjects()->GetCount(), c.objects);
        EXPECT_THAT(AllProblems(node), HasSubstr(c.problem));
        // Whatever loaded can be stored and loaded again.
        ASSERT_EQ(node.StoreFile(PathOf("out.dcf")), 1);
        VNetNode again(4);
        EXPECT_EQ(again.LoadFile(PathOf("out.dcf")), 1);
        EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node));
    }
    VNetNode big(1);
    LoadText(big, ManySubObjects(10000));
    EXPECT_EQ(big.FindObject(0x2000, 0, false)->GetElements()->GetCount(), 256);
    VNetNode compact(1);
    LoadText(compact, Replace(kSmallEds, "CompactSubObj=4", "CompactSubObj=10000"));
    EXPECT_EQ(compact.FindObject(0x1003, 0, false)->GetElements()->GetCount(), 255);
}

TEST_F(NodeTest, HugeCommentLineCountDoesNotStall) {
    VNetNode node(1);
    ASSERT_EQ(LoadText(node, "[Comments]\nLines=2147483647\nLine1=\"a\"\nLine3=c\n"), 1);
    EXPECT_EQ(node.GetComment(), "a\n\nc");
    ASSERT_EQ(LoadText(node, "[Comments]\nLines=0x7FFFFFFF\n"), 1);
    EXPECT_EQ(node.GetComment(), "");
    ASSERT_EQ(LoadText(node,
                       "[ManufacturerSections]\nSectionNumber=2147483647\n[Tools]\n"
                       "Items=1\n[Tool1]\nName=t\n",
                       "t.dcf"),
              1);
    ASSERT_EQ(node.StoreFile(PathOf("t.dcf")), 1);
}

TEST_F(NodeTest, TruncatedAndBinaryFiles) {
    std::string text = kSmallEds;
    for (size_t cut : {size_t(1), text.size() / 3, text.size() / 2, text.size() - 7}) {
        VNetNode node(3);
        EXPECT_EQ(LoadText(node, text.substr(0, cut)), 1) << cut;
        EXPECT_LE(node.GetObjects()->GetCount(), 7);
    }
    std::string junk;
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i)
        junk.push_back(static_cast<char>(rng() & 0xFF));
    junk[100] = '\0';
    VNetNode node(3);
    EXPECT_EQ(LoadText(node, junk, "junk.dcf"), 0);
    EXPECT_EQ(node.GetLoadStatus(), VNodeLoadStatus::kNotText);
    EXPECT_EQ(node.GetObjects()->GetCount(), 0);
    ASSERT_FALSE(node.GetLoadProblems().empty());
    // A file that could not be read is never overwritten.
    EXPECT_EQ(node.StoreFile(PathOf("junk.dcf")), 0);
    EXPECT_EQ(Read("junk.dcf"), junk);
    EXPECT_EQ(mMessages.size(), 1u);
}

TEST_F(NodeTest, RandomlyDamagedFilesNeverCrash) {
    std::mt19937 rng(12345);
    const std::string base = kSmallEds;
    const char pieces[] = "[]=\n\r\"$0x-9sub ";
    for (int round = 0; round < 300; ++round) {
        std::string text = base;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0:
                text.erase(at, 1 + rng() % 20);
                break;
            case 1:
                text.insert(at, 1, pieces[rng() % (sizeof pieces - 1)]);
                break;
            case 2:
                text[at] = static_cast<char>(1 + rng() % 255);
                break;
            default:
                text.insert(at, std::to_string(static_cast<int32_t>(rng())));
                break;
            }
            if (text.empty())
                text = "x";
        }
        VNetNode node(static_cast<uint16_t>(1 + round % 127));
        LoadText(node, text, "r.dcf");
        ASSERT_EQ(node.StoreFile(PathOf("r.dcf")), 1) << round;
        VNetNode again(node.GetNodeId().GetId());
        again.LoadFile(PathOf("r.dcf"));
        EXPECT_EQ(zeltest::DescribeNode(again), zeltest::DescribeNode(node)) << round;
    }
}
