// What the node configuration pages check and convert, without a display.

#include "diagram/nodepages/node_checks.h"

#include "source_texts.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// Other nodes of a network: their ids, names and DCF names.
VNodeNeighbours Others(std::vector<uint16_t> ids, std::vector<std::string> names,
                       std::vector<std::string> dcfs) {
    VNodeNeighbours n;
    n.countWithId = [=](uint16_t id) {
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    };
    n.countWithName = [=](const std::string& name) {
        return static_cast<int>(
            std::count_if(names.begin(), names.end(), [&](const std::string& o) {
                return o.substr(0, kNameCompareChars) == name;
            }));
    };
    n.countWithDcf = [=](const std::string& dcf) {
        return static_cast<int>(std::count_if(dcfs.begin(), dcfs.end(), [&](const std::string& o) {
            return strcasecmp(o.c_str(), dcf.c_str()) == 0;
        }));
    };
    return n;
}

class NodeChecks : public ::testing::Test {
protected:
    zeltest::SourceTexts texts;
    VNodeNeighbours others = Others({4}, {"Pump"}, {"D004.DCF", "Valve.dcf"});
};

TEST_F(NodeChecks, NodeIds) {
    struct Case {
        std::string text;
        uint16_t id;
        std::string message;
    };
    const Case cases[] = {
        {"0x7F", 127, ""},
        {"5", 5, ""},
        {"010", 8, ""},
        {"0", 0, "The node ID may not be 0 - please enter a node ID from 1 to 127."},
        {"", 0, "The node ID may not be 0 - please enter a node ID from 1 to 127."},
        {"abc", 0, "The node ID may not be 0 - please enter a node ID from 1 to 127."},
        {"128", 128, "The node ID may not be above 127 - please enter a smaller node ID."},
        {"4", 4, "The node ID 4 is already used by another node."},
    };
    for (const Case& c : cases) {
        uint16_t id = ReadNodeIdText(c.text);
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_EQ(NodeIdMessage(id, others), c.message) << c.text;
    }
}

TEST_F(NodeChecks, NamesAndDcfNames) {
    EXPECT_EQ(NodeNameMessage("", others), "Please enter a name for the node.");
    EXPECT_EQ(NodeNameMessage("Pump", others),
              "The name \"Pump\" is already used by another node.");
    EXPECT_EQ(NodeNameMessage("pump", others), "") << "names are compared with case";
    EXPECT_EQ(DcfNameMessage("VALVE.DCF", others),
              "This DCF file name is already used by another node.");
    EXPECT_EQ(DcfNameMessage("D005.DCF", others), "");
    EXPECT_EQ(DcfNameFromId(5), "D005.DCF");
    EXPECT_EQ(DcfNameFromId(12), "D012.DCF");
    EXPECT_EQ(DcfNameFromId(123), "D123.DCF");
    EXPECT_TRUE(DcfNameFollowsId(""));
    EXPECT_TRUE(DcfNameFollowsId("d000.dcf"));
    EXPECT_FALSE(DcfNameFollowsId("D005.DCF"));
}

TEST_F(NodeChecks, CommentAsTheEditShowsIt) {
    EXPECT_EQ(CommentToEdit("first\nsecond"), "first\r\nsecond");
    EXPECT_EQ(CommentFromEdit("first\r\nsecond"), "first\nsecond");
    EXPECT_EQ(CommentFromEdit(CommentToEdit("a\n\nc")), "a\n\nc");
}

TEST_F(NodeChecks, EdsNamesRelativeToTheLibrary) {
    struct Case {
        std::string chosen, stored, shown;
    };
    const Case cases[] = {
        {"/lib/eds/Pump.eds", "Pump.eds", "Pump.eds"},
        {"/lib/eds/Pump", "Pump.EDS", "Pump.EDS"},
        {"/lib/eds/sub/Pump.eds", "/lib/eds/sub/Pump.eds", "sub/Pump.eds"},
        {"/elsewhere/Pump.eds", "/elsewhere/Pump.eds", "/elsewhere/Pump.eds"},
    };
    for (const Case& c : cases) {
        std::string stored = EdsStoredName(c.chosen, "/lib/eds");
        EXPECT_EQ(stored, c.stored) << c.chosen;
        EXPECT_EQ(EdsDisplayName(stored, "/lib/eds/", "<none>"), c.shown) << c.chosen;
    }
    EXPECT_EQ(EdsFullPath("Pump.eds", "/lib/eds"), "/lib/eds/Pump.eds");
    EXPECT_EQ(EdsDisplayName("", "/lib/eds", "<none>"), "<none>");
    EXPECT_EQ(NodeIdRangeText(true), "0x1..0x7F");
    EXPECT_EQ(NodeIdRangeText(false), "1..127");
}

} // namespace
