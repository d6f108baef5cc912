// Layer-2 device descriptions: the layout and identifier checks, the file written
// with its generated objects, read back, rewritten after deletions, and damaged files.

#include "model/l2eds/l2eds.h"

#include "base/memini/memini.h"
#include "source_texts.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

Vl2var Var(const char* name, int bit, int type) {
    return Vl2var{name, bit, type, 0};
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Value(VMemIniFile& ini, const char* section, const char* key) {
    VSection* s = ini.FindSection(section);
    return s ? s->GetValueText(key) : std::string("<no section>");
}

class L2EdsTest : public ::testing::Test {
protected:
    zeltest::SourceTexts texts;
    zeltest::TempDir dir;
};

TEST_F(L2EdsTest, LayoutChecks) {
    struct Case {
        const char* what;
        std::vector<Vl2var> vars;
        const char* expected; // "" passes, else a part of the message
    };
    const Case cases[] = {
        {"no variables", {}, ""},
        {"two bytes in a row", {Var("a", 0, 5), Var("b", 8, 5)}, ""},
        {"a gap", {Var("a", 0, 5), Var("b", 16, 5)}, "without gaps"},
        {"beyond 64 bits", {Var("a", 0, 7), Var("big", 40, 7)}, "big lies beyond"},
        {"overlap", {Var("a", 0, 6), Var("b", 8, 5)}, "b, a use the same bits"},
        {"negative start bit", {Var("neg", -8, 5)}, "neg: the start bit must not be negative"},
        {"a full frame", {Var("a", 0, 7), Var("b", 32, 7)}, ""},
    };
    for (const auto& c : cases) {
        VL2Problem p = CheckVarLayout(c.vars);
        if (!*c.expected)
            EXPECT_FALSE(p) << c.what << ": " << p.text;
        else
            EXPECT_NE(p.text.find(c.expected), std::string::npos) << c.what << ": " << p.text;
    }
}

TEST_F(L2EdsTest, PdoChecksAreTakenInOrder) {
    struct Case {
        const char* name;
        const char* id;
        VL2Problem::Field field;
        const char* expected;
    };
    const Case cases[] = {
        {"", "100", VL2Problem::kName, "needs a name"},
        {"P", "  ", VL2Problem::kIdentifier, "needs an identifier"},
        {"P", "7f0", VL2Problem::kIdentifier, "below 7F0"},
        {"P", "-1", VL2Problem::kIdentifier, "below 7F0"},
        {"P", "xyz", VL2Problem::kIdentifier, "below 7F0"},
        {"P", "7e5", VL2Problem::kIdentifier, "Id 7e5 is reserved"},
        {"P", "7ef", VL2Problem::kNone, ""},
    };
    for (const auto& c : cases) {
        int id = -1;
        VL2Problem p = CheckPdo(c.name, c.id, {}, id);
        EXPECT_EQ(p.field, c.field) << c.id;
        if (*c.expected)
            EXPECT_NE(p.text.find(c.expected), std::string::npos) << c.id << ": " << p.text;
        else
            EXPECT_EQ(id, 0x7ef);
    }
}

TEST_F(L2EdsTest, PdoListChecks) {
    auto pdo = [](const char* name, int id) {
        Vl2pdo p;
        p.name = name;
        p.identifier = id;
        return p;
    };
    EXPECT_FALSE(CheckPdoList({pdo("a", 0x100), pdo("b", 0x101)}));
    EXPECT_NE(CheckPdoList({pdo("a", 0x100), pdo("far", 2032)}).text.find("far:"),
              std::string::npos);
    EXPECT_NE(CheckPdoList({pdo("a", 0x100), pdo("b", 0x100)}).text.find("Id 100 is used"),
              std::string::npos);
    EXPECT_NE(CheckPdoList({pdo("a", 0x80)}).text.find("Id 80 is reserved"), std::string::npos);
}

TEST_F(L2EdsTest, SortedInsertion) {
    VL2EDS d;
    Vl2pdo a, b, c;
    a.identifier = 0x200;
    a.name = "a";
    b.identifier = 0x100;
    b.name = "b";
    c.identifier = 0x200;
    c.name = "c";
    d.InsertPdo(a);
    d.InsertPdo(b);
    d.InsertPdo(c);
    ASSERT_EQ(d.pdos.size(), 3u);
    EXPECT_EQ(d.pdos[0].name, "b");
    EXPECT_EQ(d.pdos[1].name, "c"); // a new PDO goes before those with the same identifier
    EXPECT_EQ(d.pdos[2].name, "a");
    EXPECT_EQ(d.pdos[0].ListLine(), "0100 b");

    Vl2pdo p;
    p.InsertVar(Var("z", 8, 5));
    p.InsertVar(Var("y", 0, 5));
    p.InsertVar(Var("x", 8, 5));
    EXPECT_EQ(p.vars[0].name, "y");
    EXPECT_EQ(p.vars[1].name, "x");
    EXPECT_EQ(p.vars[2].name, "z");
}

/// One receive PDO with two variables and one transmit PDO with one.
VL2EDS TwoPdos(const std::string& file) {
    VL2EDS d;
    d.fileName = file;
    d.productName = "Valve block";
    d.fileRevision = "3";
    d.comments = "first line\nsecond line";
    Vl2pdo rx;
    rx.identifier = 0x201;
    rx.receive = 1;
    rx.name = "Commands";
    rx.InsertVar(Var("Open", 0, 5));
    rx.InsertVar(Var("Close", 8, 5));
    Vl2pdo tx;
    tx.identifier = 0x181;
    tx.receive = 0;
    tx.InsertVar(Var("State", 0, 6));
    d.InsertPdo(rx);
    d.InsertPdo(tx);
    return d;
}

TEST_F(L2EdsTest, WritesTheGeneratedObjects) {
    std::string file = (dir / "valve.eds").string();
    VL2EDS d = TwoPdos(file);
    std::string message;
    ASSERT_TRUE(d.Write(message)) << message;
    EXPECT_FALSE(d.modified);

    VMemIniFile ini;
    ASSERT_TRUE(ini.Load(file, kMemIniReadOnly));
    EXPECT_EQ(Value(ini, "FileInfo", "L2EDS"), "1");
    EXPECT_EQ(Value(ini, "FileInfo", "FileName"), "valve.eds");
    EXPECT_EQ(Value(ini, "FileInfo", "CreatedBy"), "Trelvandor Layer 2 Generator");
    EXPECT_EQ(Value(ini, "1004sub0", "DefaultValue"), "0x10001");
    EXPECT_EQ(Value(ini, "1400", "ParameterName"), "Commands");
    EXPECT_EQ(Value(ini, "1400sub1", "DefaultValue"), "0x201");
    EXPECT_EQ(Value(ini, "1800", "ParameterName"), "PDO CommPar");
    EXPECT_EQ(Value(ini, "1800sub1", "DefaultValue"), "0x181");
    EXPECT_EQ(Value(ini, "1600", "SubNumber"), "3");
    EXPECT_EQ(Value(ini, "1600sub1", "DefaultValue"), "0x5ffe0008");
    EXPECT_EQ(Value(ini, "1600sub2", "DefaultValue"), "0x5ffd0008");
    EXPECT_EQ(Value(ini, "1a00sub1", "DefaultValue"), "0x5ffc0010");
    EXPECT_EQ(Value(ini, "5ffe", "ParameterName"), "Open");
    EXPECT_EQ(Value(ini, "5ffe", "AccessType"), "WO");
    EXPECT_EQ(Value(ini, "5ffc", "ParameterName"), "State");
    EXPECT_EQ(Value(ini, "5ffc", "AccessType"), "RO");
    EXPECT_EQ(Value(ini, "OptionalObjects", "SupportedObjects"), "5");
    EXPECT_EQ(Value(ini, "ManufacturerObjects", "SupportedObjects"), "3");

    VL2EDS back;
    back.fileName = file;
    ASSERT_EQ(back.Read(message), VL2ReadResult::kOk) << message;
    EXPECT_TRUE(message.empty()) << message;
    EXPECT_EQ(back.productName, "Valve block");
    EXPECT_EQ(back.fileRevision, "3");
    EXPECT_EQ(back.comments, "first line\nsecond line");
    ASSERT_EQ(back.pdos.size(), 2u);
    EXPECT_EQ(back.pdos[0].identifier, 0x181);
    EXPECT_EQ(back.pdos[0].receive, 0);
    EXPECT_EQ(back.pdos[0].vars[0].dataType, 6);
    ASSERT_EQ(back.pdos[1].vars.size(), 2u);
    EXPECT_EQ(back.pdos[1].vars[1].name, "Close");
    EXPECT_EQ(back.pdos[1].vars[1].startBit, 8);
}

TEST_F(L2EdsTest, RewritingRemovesDeletedPdosAndVariables) {
    std::string file = (dir / "valve.eds").string();
    {
        std::ofstream out(file);
        out << "[Own]\nKeep=yes\n";
    }
    VL2EDS d = TwoPdos(file);
    std::string message;
    ASSERT_TRUE(d.Write(message)) << message;

    d.pdos[1].vars.pop_back();    // the receive PDO loses "Close"
    d.pdos.erase(d.pdos.begin()); // the transmit PDO goes
    ASSERT_TRUE(d.Write(message)) << message;

    VMemIniFile ini;
    ASSERT_TRUE(ini.Load(file, kMemIniReadOnly));
    EXPECT_EQ(Value(ini, "Own", "Keep"), "yes");
    EXPECT_EQ(Value(ini, "L2PDO", "Count"), "1");
    EXPECT_EQ(ini.FindSection("L2PDO2"), nullptr);
    EXPECT_EQ(Value(ini, "L2PDO1", "VarCount"), "1");
    EXPECT_EQ(Value(ini, "L2PDO1", "Var2"), "");
    EXPECT_EQ(ini.FindSection("1800"), nullptr);
    EXPECT_EQ(ini.FindSection("1a00sub1"), nullptr);
    EXPECT_EQ(ini.FindSection("1600sub2"), nullptr);
    EXPECT_EQ(ini.FindSection("5ffd"), nullptr);
    EXPECT_EQ(ini.FindSection("5ffc"), nullptr);
    EXPECT_EQ(Value(ini, "5ffe", "ParameterName"), "Open");
    EXPECT_EQ(Value(ini, "OptionalObjects", "4"), "");
    EXPECT_EQ(Value(ini, "ManufacturerObjects", "2"), "");
    EXPECT_EQ(Value(ini, "ManufacturerObjects", "SupportedObjects"), "1");
}

TEST_F(L2EdsTest, DamagedFilesLoseNothing) {
    std::string binary = (dir / "binary.eds").string();
    std::string content("[FileInfo]\nL2EDS=1\n\0\0\0junk", 26);
    {
        std::ofstream out(binary, std::ios::binary);
        out << content;
    }
    VL2EDS d = TwoPdos(binary);
    std::string message;
    EXPECT_EQ(d.Read(message), VL2ReadResult::kDamaged);
    EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
    EXPECT_EQ(d.pdos.size(), 2u);
    EXPECT_EQ(d.productName, "Valve block");

    EXPECT_FALSE(d.Write(message));
    EXPECT_NE(message.find("Error writing " + binary), std::string::npos) << message;
    EXPECT_TRUE(d.modified);
    EXPECT_EQ(Slurp(binary), content);

    d.fileName = (dir / "missing.eds").string();
    EXPECT_EQ(d.Read(message), VL2ReadResult::kDamaged);
    EXPECT_EQ(d.pdos.size(), 2u);
}

TEST_F(L2EdsTest, BadVariablesAndTheLayer2Mark) {
    std::string file = (dir / "odd.eds").string();
    {
        std::ofstream out(file);
        out << "[FileInfo]\nL2EDS=0\n[L2PDO]\nCount=1\n[L2PDO1]\nPDOName=P\nVarCount=3\n"
               "Var1=0,0\nVar1Name=zero\nVar2=-4,5\nVar2Name=neg\nVar3=8\nVar3Name=kept\n";
    }
    VL2EDS d;
    d.fileName = file;
    std::string message;
    EXPECT_EQ(d.Read(message), VL2ReadResult::kNotL2);
    EXPECT_TRUE(d.fileName.empty());

    d.fileName = file;
    int asked = 0;
    ASSERT_EQ(d.Read(message, [&] { return ++asked > 0; }), VL2ReadResult::kOk);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(d.pdos.size(), 1u);
    EXPECT_EQ(d.pdos[0].identifier, kL2DefaultId);
    for (const auto& v : d.pdos[0].vars) {
        EXPECT_NE(v.dataType, 0) << v.name;
        EXPECT_GE(v.startBit, 0) << v.name;
    }
    EXPECT_NE(message.find("P/zero"), std::string::npos) << message;
    EXPECT_NE(message.find("P/neg"), std::string::npos) << message;
    EXPECT_EQ(message.find("kept"), std::string::npos) << message;
}

} // namespace
