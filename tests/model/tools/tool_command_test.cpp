// The placeholders of user-tool command lines, as tables of cases.

#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/tools/tool_command.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kProject = "/work/prj/plant";

class ToolCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        NodeServices().mProjectDirectory = [] { return std::string(kProject); };
        NodeServices().mNetworkName = [this] { return network; };
        node.SetNodeId(26);
        node.SetName("Pump");
        node.SetLastEDS("pumps/pump.eds");
        subject = {&node, "left hall", "Pump 3000"};
    }
    void TearDown() override { NodeServices() = {}; }

    VNetNode node;
    VToolSubject subject;
    std::string network;
};

struct ExpandCase {
    const char* command;
    const char* name;
    const char* remark;
    const char* expanded;
};

class ToolExpansion : public ToolCommandTest, public ::testing::WithParamInterface<ExpandCase> {};

TEST_P(ToolExpansion, AsTheTableSays) {
    const ExpandCase& c = GetParam();
    node.SetName(c.name);
    subject.mRemark = c.remark;
    EXPECT_EQ(ExpandToolCommand(c.command, &subject), c.expanded) << c.command;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolExpansion,
    ::testing::Values(ExpandCase{"tool.exe $idh $IDD $Name", "Pump", "", "tool.exe 1a 26 Pump"},
                      ExpandCase{"$IDH-$IDH/$iDh", "Pump", "", "1a-1a/1a"},
                      ExpandCase{"$IDD$IDH", "Pump", "", "261a"},
                      ExpandCase{"t $TYPE|$EDS|$REM", "Pump", "left hall",
                                 "t Pump 3000|pumps/pump.eds|left hall"},
                      ExpandCase{"$DCF", "Pump", "", "/work/prj/plant/D026.DCF"},
                      ExpandCase{"$PRJ", "Pump", "", "/work/prj/plant/"},
                      ExpandCase{"", "Pump", "", ""},
                      ExpandCase{"no placeholders $ID $NAM", "Pump", "",
                                 "no placeholders $ID $NAM"},
                      // A value may bring in other placeholders...
                      ExpandCase{"$REM", "Pump", "for $NAME", "for Pump"},
                      // ...but never its own: the expansion ends.
                      ExpandCase{"$REM!", "Pump", "$REM", "$REM!"},
                      ExpandCase{"$rem", "Pump", "x$REM$rem", "x$REM$rem"},
                      ExpandCase{"$NAME", "$REM", "$NAME", "$NAME"},
                      ExpandCase{"$NAME $REM", "$REM", "$NAME", "$NAME $REM"},
                      ExpandCase{"[$NAME]", "a; rm -rf ~ $(x)", "", "[a; rm -rf ~ $(x)]"}));

TEST_F(ToolCommandTest, DcfNameAndNetworkNameDecideDcfAndProject) {
    struct Case {
        const char* dcf;
        const char* network;
        const char* command;
        const char* expanded;
    };
    for (const Case& c : {Case{"", "", "$DCF", "/work/prj/plant/D026.DCF"},
                          Case{"pump.dcf", "", "$DCF", "/work/prj/plant/pump.dcf"},
                          Case{"sub/pump.dcf", "", "$DCF", "sub/pump.dcf"},
                          Case{"c:\\x\\pump.dcf", "", "$DCF", "c:\\x\\pump.dcf"},
                          Case{"", "Line 4", "$PRJ $DCF", "Line 4 /work/prj/plant/D026.DCF"}}) {
        node.SetDcfFileName(c.dcf);
        network = c.network;
        EXPECT_EQ(ExpandToolCommand(c.command, &subject), c.expanded) << c.dcf << c.network;
    }
    node.SetNodeId(5);
    node.SetDcfFileName("");
    network.clear();
    EXPECT_EQ(ExpandToolCommand("$DCF", &subject), "/work/prj/plant/D005.DCF");
}

TEST_F(ToolCommandTest, WithoutANodeOnlyTheProjectHasAValue) {
    EXPECT_EQ(ExpandToolCommand("<$IDH$IDD$NAME$REM$TYPE$DCF$EDS> $PRJ", nullptr),
              "<> /work/prj/plant/");
    NodeServices().mProjectDirectory = [] { return std::string(); };
    EXPECT_EQ(ToolProjectDirectory().substr(ToolProjectDirectory().size() - 9), "/UNNAMED/");
}

TEST_F(ToolCommandTest, EveryValueStaysInsideItsWord) {
    struct Case {
        const char* name;
        const char* command;
        std::vector<std::string> words;
        bool ok;
    };
    for (const Case& c : {
             Case{"a; rm -rf ~", "tool $NAME", {"tool", "a; rm -rf ~"}, true},
             Case{"$(x) `y`", "tool $NAME --id=$IDD", {"tool", "$(x) `y`", "--id=26"}, true},
             Case{"say \"hi\" there", "t $NAME", {"t", "say \"hi\" there"}, true},
             Case{"a b", "t \"$NAME file\" \"\"", {"t", "a b file", ""}, true},
             Case{"Pump", "t \"$NAME", {"t", "Pump"}, false},
         }) {
        node.SetName(c.name);
        VToolWords w = ExpandToolWords(c.command, &subject);
        EXPECT_EQ(w.mWords, c.words) << c.command;
        EXPECT_EQ(w.mOk, c.ok) << c.command;
    }
}

} // namespace
