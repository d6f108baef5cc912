// The tool-variable report of a node: the report file read defensively, the
// three lists loaded with their findings and object marks, the corrections of
// the data types and the creation of network variables.

#include "exports/toolreport/tool_report.h"

#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/netvars/netvar_description.h"
#include "model/node/netnode.h"
#include "node_builder.h"
#include "source_texts.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zeltest::AddVar;

/// A node with network variables: "Speed" (UINT32), "Level" (INT16) twice, "Spare".
struct ReportNode {
    ReportNode() : node(5) {
        node.GetHeader()->mDynamicChannelsSupported = 1;
        AddVar(node, 0x1000, -1, "0x195");
        node.GetNetVarDescription().InstallDefault(true);
        speed = AddVar(node, 0x2000, -1, "0", 7, kAccessRW, "Speed", 1);
        level = AddVar(node, 0x2001, -1, "0", 3, kAccessRW, "Level", 1);
        level2 = AddVar(node, 0x2002, -1, "0", 3, kAccessRW, "level", 1);
        spare = AddVar(node, 0x2003, -1, "0", 5, kAccessRW, "Spare", 1);
    }
    VNetNode node;
    VChannel *speed, *level, *level2, *spare;
};

class ToolReportTest : public ::testing::Test {
protected:
    VToolReportFile Read(const std::string& text) {
        zeltest::WriteFile(dir / "tool.rep", text);
        VToolReportFile file;
        std::string problem;
        EXPECT_TRUE(ReadToolReportFile(dir / "tool.rep", file, problem)) << problem;
        return file;
    }
    zeltest::SourceTexts texts;
    zeltest::TempDir dir;
    ReportNode n;
    VReport findings;
};

TEST_F(ToolReportTest, DamagedBinaryOversizedAndMissingFilesAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"binary", std::string("[UNRESOLVED]\nItems=1\nVar1=a\0b\n", 28), "binary data"},
        {"control characters", "[UNUSED]\nItems=1\nVar1=\x01\x02\n", "binary data"},
        {"oversized", std::string(kMaxToolReportBytes + 1, 'x'), "too large"},
        {"impossible count", "[UNRESOLVED]\nItems=99999999\n", "more items"},
        {"negative count", "[UNUSED]\nItems=-3\n", "more items"},
    };
    for (const Case& c : cases) {
        zeltest::WriteFile(dir / "bad.rep", c.bytes);
        VToolReportFile file;
        std::string problem;
        EXPECT_FALSE(ReadToolReportFile(dir / "bad.rep", file, problem)) << c.what;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(file.Items(), 0) << c.what; // nothing to act on
    }
    VToolReportFile file;
    std::string problem;
    EXPECT_FALSE(ReadToolReportFile(dir / "missing.rep", file, problem));
    EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;
    EXPECT_FALSE(ReadToolReportFile(dir.path(), file, problem)); // a folder
}

TEST_F(ToolReportTest, LoadListsMarksAndFindings) {
    const VToolReportFile file = Read("[UNRESOLVED]\nItems=4\nVar1=Torque\nType1=4\nDir1=RWW\n"
                                      "Var2=speed\nType2=7\nVar3=\nVar4=Big\nType4=162\nDir4=up\n"
                                      "[TYPEMISMATCH]\nItems=3\nVar1=Speed\nType1=3\n"
                                      "Var2=Level\nType2=4\nVar3=Ghost\nType3=0\n"
                                      "[UNUSED]\nItems=2\nVar1=Spare\nType1=166\nVar2=Gone\n");
    ASSERT_EQ(file.Items(), 9);
    VToolReport report(n.node, "Zel");
    report.Load(file, findings);
    const std::string text = findings.GetText();
    // An unresolved name the node has is reported and shown in parentheses.
    EXPECT_NE(text.find("speed already exists in the node."), std::string::npos) << text;
    EXPECT_NE(text.find("This type has no CANopen data type: LINT"), std::string::npos) << text;
    EXPECT_NE(text.find("Unknown direction"), std::string::npos) << text;
    EXPECT_NE(text.find("more than once in the node: Level"), std::string::npos) << text;
    EXPECT_NE(text.find("no type for Ghost(0)"), std::string::npos) << text;
    EXPECT_NE(text.find("Gone is not an object"), std::string::npos) << text;
    EXPECT_EQ(report.UnresolvedLines(),
              (std::vector<std::string>{"Torque: DINT", "(speed: UDINT)", "Big: LINT"}));
    EXPECT_EQ(report.Unresolved().At(0)->access, canopen::AccessType::ReadWriteWrite);
    EXPECT_EQ(
        report.TypeMismatchLines(),
        (std::vector<std::string>{"Speed: Program = INT, Zel = UInt32",
                                  "Level: Program = DINT, Zel = Int16", "Ghost: Program = ?"}));
    EXPECT_EQ(report.UnusedLines(), (std::vector<std::string>{"Spare: BYTE", "(Gone)"}));
    EXPECT_EQ(n.speed->GetCategoryBits(), kToolMarkUnresolved | kToolMarkTypeMismatch);
    EXPECT_EQ(n.level->GetCategoryBits(), kToolMarkTypeMismatch);
    EXPECT_EQ(n.level2->GetCategoryBits(), kToolMarkTypeMismatch);
    EXPECT_EQ(n.spare->GetCategoryBits(), kToolMarkUnused);
}

TEST_F(ToolReportTest, CorrectingTypesNeverSetsTypeZeroAndTakesTheFirstOfTwo) {
    const VToolReportFile file = Read("[TYPEMISMATCH]\nItems=4\nVar1=Speed\nType1=168\n"
                                      "Var2=Level\nType2=4\nVar3=Spare\nType3=162\n"
                                      "Var4=Nobody\nType4=2\n");
    VToolReport report(n.node, "Zel");
    report.Load(file, findings);
    findings.Clear();
    report.CorrectTypes({0, 1, 2, 3}, findings);
    const std::string text = findings.GetText();
    EXPECT_EQ(n.speed->GetDataType(), 7u); // DWORD is Unsigned32: it already agreed
    EXPECT_EQ(n.level->GetDataType(), 4u);
    EXPECT_EQ(n.level2->GetDataType(), 3u); // the second of that name is left alone
    EXPECT_NE(text.find("the first was corrected: Level"), std::string::npos) << text;
    EXPECT_EQ(n.spare->GetDataType(), 5u); // LINT has no CANopen type: unchanged, told
    EXPECT_NE(text.find("no CANopen data type: LINT (Spare)"), std::string::npos) << text;
    EXPECT_NE(text.find("No object to correct has the name Nobody"), std::string::npos) << text;
    report.Compact();
    EXPECT_EQ(report.TypeMismatch().Count(), 2u); // the refused ones stay
    EXPECT_EQ(report.VarListMode(), 2);
}

TEST_F(ToolReportTest, CreatingVariablesMakesMarkedNetworkVariables) {
    const VToolReportFile file = Read("[UNRESOLVED]\nItems=3\nVar1=Torque\nType1=4\nDir1=rww\n"
                                      "Var2=Huge\nType2=162\nVar3=Speed\nType3=7\n");
    VToolReport report(n.node, "Zel");
    report.Load(file, findings);
    findings.Clear();
    report.CreateVariables({0, 1, 2}, findings);
    const std::string text = findings.GetText();
    VChannel* torque = nullptr;
    ForEachEntry(n.node.GetObjects(), [&](VChannel* c) {
        if (c->GetName() == "Torque")
            torque = c;
    });
    ASSERT_NE(torque, nullptr) << text;
    EXPECT_EQ(torque->GetDataType(), 4u);
    EXPECT_EQ(torque->GetAccessType(), canopen::Code(canopen::AccessType::ReadWriteWrite));
    EXPECT_EQ(torque->GetCategoryBits(), kToolMarkUnresolved);
    EXPECT_NE(text.find("Torque: created."), std::string::npos) << text;
    EXPECT_NE(text.find("Huge: The network variable could not be created."), std::string::npos)
        << text;
    EXPECT_NE(text.find("Speed already exists"), std::string::npos) << text;
    EXPECT_EQ(findings.GetCount(), 2);
    report.Compact();
    EXPECT_EQ(report.Unresolved().Count(), 0u);
    EXPECT_EQ(report.VarListMode(), 7);

    // A node without network variables creates none.
    VNetNode plain(6);
    VToolReport other(plain, "Zel");
    other.Load(file, findings);
    findings.Clear();
    other.CreateVariables({0}, findings);
    EXPECT_NE(findings.GetText().find("cannot create network variables"), std::string::npos);
}

TEST(IecTypes, NamesCanopenTypesAndAgreement) {
    EXPECT_STREQ(IecTypeName(160), "BIT");
    EXPECT_STREQ(IecTypeName(99), "?");
    EXPECT_EQ(IecCanopenType(167), 6u);
    EXPECT_EQ(IecCanopenType(171), 0u);
    EXPECT_TRUE(IecTypeAgrees(3, 3));
    EXPECT_TRUE(IecTypeAgrees(168, 7));
    EXPECT_FALSE(IecTypeAgrees(168, 6));
    EXPECT_FALSE(IecTypeAgrees(162, 0));
}

} // namespace
