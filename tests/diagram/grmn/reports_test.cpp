// The report walks and the report lines of groups and node boxes.

#include "diagram_fixture.h"

#include "diagram/grmn/report_text.h"
#include "model/node/netnode.h"
#include "node_builder.h"

#include <cstdio>

using zeltest::DiagramTest;

namespace {

class ReportsTest : public DiagramTest {
protected:
    /// What `write` puts into a file.
    template <typename Write> static std::string Written(Write write) {
        std::FILE* f = std::tmpfile();
        write(f);
        std::fflush(f);
        std::rewind(f);
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
        return text;
    }
    std::vector<VDAOGBFunctionBlock*> Network() {
        DefaultNetwork();
        gIS->mRoot->AppendNode();
        auto boxes = NodeBoxes();
        ConfigOf(boxes[0]).GetNetNode().SetNodeId(3);
        ConfigOf(boxes[0]).GetNetNode().SetName("Drive");
        ConfigOf(boxes[1]).GetNetNode().SetNodeId(12);
        ConfigOf(boxes[1]).GetNetNode().SetName("Valve");
        Groups()[0]->GetGroupConfiguration()->SetName("Main");
        return boxes;
    }
};

struct FormatCase {
    const char* format;
    std::vector<std::string> texts;
    const char* result;
};

TEST_F(ReportsTest, FormatsFillOnlyTheirTextPlaces) {
    const FormatCase cases[] = {
        {"Node %s: %s\n", {"3", "Drive"}, "Node 3: Drive\n"},
        {"%s %s %s", {"a"}, "a  "},                 // missing texts stay empty
        {"%d %n %x 100%%", {"a"}, "%d %n %x 100%"}, // no other conversion is read
        {"trailing %", {}, "trailing %"},
    };
    for (const FormatCase& c : cases) {
        std::string text;
        if (c.texts.empty())
            text = FillFormat(c.format, {});
        else if (c.texts.size() == 1)
            text = FillFormat(c.format, {c.texts[0]});
        else
            text = FillFormat(c.format, {c.texts[0], c.texts[1]});
        EXPECT_EQ(text, c.result) << c.format;
    }
}

TEST_F(ReportsTest, GroupLinesListTheirNodeIdsAndComment) {
    Network();
    gIS->mRoot->AppendGroup();
    Groups()[1]->GetGroupConfiguration()->SetName("Empty");
    Groups()[1]->GetGroupConfiguration()->SetComment("nothing yet");
    EXPECT_EQ(Written([](std::FILE* f) { gIS->mRoot->WriteReportGroups(f); }),
              "Group Main, nodes: 3 12\nGroup Empty, nodes:\nnothing yet\n\n\n");
}

TEST_F(ReportsTest, NodeListHasOneLinePerNode) {
    Network();
    EXPECT_EQ(Written([](std::FILE* f) { gIS->mRoot->WriteReportNodeList(f); }),
              "3       \tDrive           \t\n12      \tValve           \t\n");
}

TEST_F(ReportsTest, NodeDetailsWithCommentObjectsAndTools) {
    auto boxes = Network();
    VNetNode& node = ConfigOf(boxes[0]).GetNetNode();
    node.SetComment("first\nsecond");
    node.SetLastEDS("drive.eds");
    node.SetDcfFileName("D003.DCF");
    zeltest::AddVar(node, 0x1000, -1, "0x191", 7, kAccessRO, "Device type");
    node.GetTools().emplace_back("Flash", "flash.exe", true, false);
    const std::string text =
        Written([](std::FILE* f) { gIS->mRoot->WriteReportNodeDetails(f, true); });
    EXPECT_EQ(text,
              "\nNode 3: Drive\n\tNode\n\tEDS: drive.eds\n\tDCF: D003.DCF\n"
              "\tComment:\n\tfirst\n\tsecond\n"
              "\tObjects:\n\t1000      \tDevice type               \t VAR\t UInt32\t RO\t 0x191\n\n"
              "\tTools:\n\tFlash\tflash.exe\twait: Yes\tmake: No\n\n"
              "\nNode 12: Valve\n\tNode\n\tEDS: \n\tDCF: D012.DCF\n\tObjects:\n\n");
}

TEST_F(ReportsTest, ToolLinesOnlyForNodesWithMakeTools) {
    auto boxes = Network();
    ConfigOf(boxes[0]).GetNetNode().GetTools().emplace_back("Build", "make.bat", false, true);
    ConfigOf(boxes[1]).GetNetNode().GetTools().emplace_back("View", "view.exe", false, false);
    EXPECT_EQ(Written([](std::FILE* f) { gIS->mRoot->WriteReportNodeTools(f); }),
              "Tools of node 3: Drive\n\tmake.bat\n");
}

} // namespace
