// The concise data files of small nodes built in code: the bytes of every data
// type, the text rendering, the all-nodes blocks, the per-node files, the C
// source compiled by the system's compiler against the binary file, and the
// failures that must leave the previous file.

#include "exports/concise/concise_files.h"

#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"
#include "base/seams/node_diagram.h"
#include "exports/concise/concise_list.h"
#include "model/channel/value_bytes.h"
#include "node_builder.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

using zeltest::AddRecord;
using zeltest::AddVar;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using Bytes = std::vector<uint8_t>;

std::string Hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", c);
        out += b;
    }
    return out;
}

std::string Raw(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::string LittleEndian(uint32_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

/// One object of every data type the concise data carries or leaves out, with the bytes
/// its value must give (empty: not written).
struct TypeCase {
    uint16_t index;
    uint32_t type;
    const char* value;
    Bytes data;
};

const std::vector<TypeCase>& TypeCases() {
    static const std::vector<TypeCase> cases = {
        {0x2001, 0x01, "1", {0x01}},
        {0x2002, 0x02, "-2", {0xFE}},
        {0x2003, 0x03, "-2", {0xFE, 0xFF}},
        {0x2004, 0x04, "0x12345678", {0x78, 0x56, 0x34, 0x12}},
        {0x2005, 0x05, "200", {0xC8}},
        {0x2006, 0x06, "0x1234", {0x34, 0x12}},
        {0x2007, 0x07, "4000000000", {0x00, 0x28, 0x6B, 0xEE}},
        {0x2008, 0x08, "1.5", {0x00, 0x00, 0xC0, 0x3F}},
        // A REAL32 given in hexadecimal is its IEEE bit pattern: pi, not 1.08e9.
        {0x2009, 0x08, "0x40490FDB", {0xDB, 0x0F, 0x49, 0x40}},
        {0x200A, 0x09, "abc", {'a', 'b', 'c'}},
        {0x200B, 0x0A, "01 02 FF", {0x01, 0x02, 0xFF}},
        {0x200C, 0x0C, "0", {}},
        {0x200D, 0x0F, "", {}},
        {0x200E, 0x0B, "x", {}},
        {0x2010, 0x10, "-1", {0xFF, 0xFF, 0xFF}},
        // Code 0x11 is REAL64: 8 bytes, a hex text being the double's bit pattern (pi).
        {0x2011, 0x11, "-3", {0, 0, 0, 0, 0, 0, 0x08, 0xC0}},
        {0x2012, 0x12, "-2", {0xFE, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x2013, 0x13, "0x010203040506", {0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {0x2014, 0x14, "1", {0x01, 0, 0, 0, 0, 0, 0}},
        {0x2015, 0x15, "-1", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x2016, 0x16, "0x123456", {0x56, 0x34, 0x12}},
        {0x2017, 0x17, "7", {0x07, 0, 0, 0}},
        {0x2018, 0x18, "0x0102030405", {0x05, 0x04, 0x03, 0x02, 0x01}},
        {0x2019, 0x19, "1", {0x01, 0, 0, 0, 0, 0}},
        {0x201A, 0x1A, "0x01020304050607", {0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {0x201B, 0x1B, "0x8000000000000000", {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {0x2020, 0x11, "0x400921FB54442D18", {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40}},
        {0x2021, 0x11, "0.1", {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
        // An unreadable REAL64 text is left out, never sent as some other number.
        {0x2022, 0x11, "0x1p3", {}},
        {0x2024, 0x11, "1e400", {}},
        {0x2025, 0x11, "abc", {}},
        {0x201C, 0x1C, "1", {}},
        {0x2023, 0x23, "1", {}},
        // Without a value there is nothing to write.
        {0x2030, 0x08, "", {}},
        {0x2031, 0x09, "", {}},
        {0x2032, 0x0A, "0", {}},
    };
    return cases;
}

/// The list's messages, answered with OK.
class Messages {
public:
    std::vector<std::string> texts;
    Messages() {
        MessageBoxServices().mShow = [this](const VMessage& m) {
            texts.push_back(m.text);
            return msgbox::kIdOk;
        };
    }

private:
    VServicesGuard<VMessageBoxServices> mGuard{MessageBoxServices()};
};

/// The nodes of a test, installed as the network's nodes while it lives.
class Network {
public:
    std::vector<std::unique_ptr<VNetNode>> nodes;
    Network() {
        NodeDiagramServices().mVisitNodes = [this](const std::function<void(VChannelOwner*)>& f) {
            for (auto& n : nodes)
                f(n.get());
        };
        gGlobalConfiguration->GetConciseOptions().SetDefaults();
        gGlobalConfiguration->GetNetConfig().SetMasterNodeId(VNodeId(0));
        gGlobalConfiguration->GetNetConfig().SetConfigManager(false);
    }
    ~Network() {
        gGlobalConfiguration->GetNetConfig().SetMasterNodeId(VNodeId(0));
        gGlobalConfiguration->GetNetConfig().SetConfigManager(false);
    }
    VNetNode& Add(uint16_t id) {
        nodes.push_back(std::make_unique<VNetNode>(id));
        nodes.back()->SetNodeId(id);
        return *nodes.back();
    }
    /// A node with one U32 object 0x2000 = value: 4 + 7 + 4 bytes.
    VNetNode& AddSmall(uint16_t id, const std::string& value = "0x11223344") {
        VNetNode& n = Add(id);
        AddVar(n, 0x2000, -1, value);
        return n;
    }

private:
    VServicesGuard<VNodeDiagramServices> mGuard{NodeDiagramServices()};
};

std::string NodeBinary(const VNetNode& node) {
    std::string out;
    AppendConciseBinary(node, VConciseOptions(), out);
    return out;
}

TEST(ConciseFiles, EveryDataTypeGivesItsBytesLittleEndian) {
    VNetNode node(3);
    node.SetNodeId(3);
    for (const TypeCase& c : TypeCases())
        AddVar(node, c.index, -1, c.value, c.type);
    std::string expected;
    uint32_t count = 0;
    for (const TypeCase& c : TypeCases()) {
        if (c.data.empty())
            continue;
        ++count;
        expected += LittleEndian(c.index, 2) + LittleEndian(0, 1) +
                    LittleEndian(static_cast<uint32_t>(c.data.size()), 4) + Raw(c.data);
    }
    expected = LittleEndian(count, 4) + expected;
    const std::string binary = NodeBinary(node);
    EXPECT_EQ(Hex(expected), Hex(binary));
    EXPECT_EQ(GetConciseSize(node, VConciseOptions()), binary.size());
}

TEST(ConciseFiles, APdoIsWrittenInItsListOrder) {
    VNetNode node(5);
    node.SetNodeId(5);
    AddRecord(node, 0x1400);
    AddVar(node, 0x1400, 1, "0x205");
    AddVar(node, 0x1400, 2, "255", 5);
    AddRecord(node, 0x1600);
    AddVar(node, 0x1600, 0, "1", 5);
    AddVar(node, 0x1600, 1, "0x20050008");
    const std::string golden = "\x06\x00\x00\x00"                               // 6 entries
                               "\x00\x14\x01\x04\x00\x00\x00\x05\x02\x00\x80"   // disable
                               "\x00\x16\x00\x01\x00\x00\x00\x00"               // count 0
                               "\x00\x16\x01\x04\x00\x00\x00\x08\x00\x05\x20"   // entry 1
                               "\x00\x16\x00\x01\x00\x00\x00\x01"               // count 1
                               "\x00\x14\x02\x01\x00\x00\x00\xff"               // type
                               "\x00\x14\x01\x04\x00\x00\x00\x05\x02\x00\x00"s; // enable
    EXPECT_EQ(Hex(golden), Hex(NodeBinary(node)));
}

TEST(ConciseFiles, TheTextNamesTypeSizeAndValueOfEveryWrittenEntry) {
    Network net;
    VNetNode& n = net.Add(2);
    AddRecord(n, 0x1800);
    AddVar(n, 0x1800, 1, "0x182");
    AddVar(n, 0x2000, -1, "abc", 9);
    AddVar(n, 0x2001, -1, "0x40490FDB", 8);
    AddVar(n, 0x2002, -1, "0", 12); // TIME_OF_DAY: no concise data
    net.Add(4);                     // a node without entries is still named
    EXPECT_EQ(";Generation options:\n"
              "; Include Mappable     = 0\n"
              "; Only Diff To Default = 0\n"
              "NodeCount=2\n"
              "Node=2\n"
              " ObjCount=4\n"
              " 0x1800 0x01  7/4    0x80000182\n"
              " 0x1800 0x01  7/4    0x182\n"
              " 0x2000 0x00  9/3    abc\n"
              " 0x2001 0x00  8/4    0x40490FDB\n"
              "\n"
              "Node=4\n"
              " ObjCount=0\n"
              "\n",
              ConciseTextFile(VConciseOptions()));
}

TEST(ConciseFiles, AllNodesBlocksCarryTheirSizeAndLeaveOutEmptyNodesAndTheMaster) {
    Network net;
    net.AddSmall(9);
    net.Add(3); // no entries
    net.AddSmall(1, "5");
    net.AddSmall(7);
    gGlobalConfiguration->GetNetConfig().SetMasterNodeId(VNodeId(7));
    gGlobalConfiguration->GetNetConfig().SetConfigManager(true);
    const std::string node1 = "\x01\x00\x00\x00\x00\x20\x00\x04\x00\x00\x00\x05\x00\x00\x00"s;
    const std::string node9 = "\x01\x00\x00\x00\x00\x20\x00\x04\x00\x00\x00\x44\x33\x22\x11"s;
    const std::string block = "MA\x0f\x00\x00\x00"s;
    VConciseOptions options;
    EXPECT_EQ(Hex(block + "\x01\xff"s + node1 + block + "\x09\xff"s + node9),
              Hex(ConciseAllNodesBinary(options)));
    options.SetIncludeMaster(true);
    EXPECT_EQ(3u, ConciseNodes(options, true).size());
    EXPECT_EQ(4u, ConciseNodes(options, false).size());
    options.SetIncludeMaster(false);
    Network empty;
    EXPECT_EQ("", ConciseAllNodesBinary(options));
}

TEST(ConciseFiles, NodeFilesReplaceThoseOfAnEarlierRun) {
    Network net;
    Messages messages;
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "N12.BIN", "old");
    zeltest::WriteFile(dir / "N2.BIN", "old");
    zeltest::WriteFile(dir / "other.BIN", "keep");
    net.AddSmall(2);
    net.AddSmall(5);
    net.Add(12); // no entries any more
    ASSERT_TRUE(CreateConciseNodeFiles(dir.path()));
    EXPECT_EQ(NodeBinary(*net.nodes[0]), zeltest::ReadFile(dir / "N2.BIN"));
    EXPECT_EQ(NodeBinary(*net.nodes[1]), zeltest::ReadFile(dir / "N5.BIN"));
    EXPECT_FALSE(fs::exists(dir / "N12.BIN"));
    EXPECT_EQ("keep", zeltest::ReadFile(dir / "other.BIN"));
    EXPECT_TRUE(messages.texts.empty());
}

TEST(ConciseFiles, AFailedWriteIsToldAndLeavesThePreviousFile) {
    Network net;
    net.AddSmall(2);
    zeltest::TempDir dir;
    struct Export {
        const char* name;
        bool (*run)(const fs::path&);
    };
    for (const Export& e : {Export{"text", ExportConciseText}, Export{"C", ExportConciseCSource},
                            Export{"binary", ExportConciseBinary}}) {
        Messages messages;
        const fs::path file = dir / (std::string("locked.") + e.name);
        zeltest::WriteFile(file, "previous");
        ::chmod(file.c_str(), 0444);
        EXPECT_FALSE(e.run(file)) << e.name;
        ASSERT_EQ(1u, messages.texts.size()) << e.name;
        EXPECT_EQ(0u, messages.texts[0].find("Error writing file " + file.string()))
            << messages.texts[0];
        EXPECT_EQ("previous", zeltest::ReadFile(file)) << e.name;
        ::chmod(file.c_str(), 0644);
        EXPECT_TRUE(e.run(file)) << e.name;
        EXPECT_NE("previous", zeltest::ReadFile(file)) << e.name;
    }
    // The node files stop at the first that cannot be written; the earlier files stay.
    Messages messages;
    net.AddSmall(3);
    zeltest::WriteFile(dir / "N3.BIN", "previous");
    zeltest::WriteFile(dir / "N4.BIN", "stale");
    ::chmod((dir / "N3.BIN").c_str(), 0444);
    EXPECT_FALSE(CreateConciseNodeFiles(dir.path()));
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_EQ(0u, messages.texts[0].find("Error writing file N3.BIN. Stopped project creation."))
        << messages.texts[0];
    EXPECT_EQ("previous", zeltest::ReadFile(dir / "N3.BIN"));
    EXPECT_EQ(NodeBinary(*net.nodes[0]), zeltest::ReadFile(dir / "N2.BIN"));
    EXPECT_TRUE(fs::exists(dir / "N4.BIN"));
    ::chmod((dir / "N3.BIN").c_str(), 0644);
}

TEST(ConciseFiles, ACSourceBlockTooBigFor16BitsIsRefusedAndNothingWritten) {
    Network net;
    Messages messages;
    VNetNode& n = net.Add(6);
    const std::string octets(2 * 255, 'a');
    for (uint16_t i = 0; i < 260; ++i) // 260 * (7 + 255) bytes > 65535
        AddVar(n, static_cast<uint16_t>(0x3000 + i), -1, octets, 0x0A);
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "big.C", "previous");
    EXPECT_FALSE(ExportConciseCSource(dir / "big.C"));
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_NE(std::string::npos, messages.texts[0].find("node 6 (68124 bytes)"))
        << messages.texts[0];
    EXPECT_EQ("previous", zeltest::ReadFile(dir / "big.C"));
    // The binary file has a 4-byte size and takes it.
    EXPECT_TRUE(ExportConciseBinary(dir / "big.BIN"));
    EXPECT_EQ(68124u + 8, fs::file_size(dir / "big.BIN"));
}

TEST(ConciseFiles, ACSourceOfNodesWithoutEntriesHoldsOnlyTheEndMarker) {
    Network net;
    net.Add(4);
    std::string text, error;
    ASSERT_TRUE(ConciseCSource("/x/conc.C", VConciseOptions(), text, error));
    EXPECT_NE(std::string::npos, text.find("  /x/conc.C\n"));
    EXPECT_NE(std::string::npos, text.find("    Include Mappable     = 0\n"));
    EXPECT_NE(std::string::npos, text.find("    With master itself   = 0\n"));
    EXPECT_NE(std::string::npos, text.find("const unsigned char mFlashConcised1[] = {\n"
                                           "  EMPTY_FLASH             /* end marker         */\n"));
    EXPECT_NE(std::string::npos, text.find("#define CONCISED_1_LEN 0\n"));
    EXPECT_EQ(std::string::npos, text.find("SELFID 0xFE"));
}

TEST(ConciseFiles, AStringOfThreeCharactersIsPaddedToFourColumns) {
    Network net;
    AddVar(net.Add(4), 0x2000, -1, "abc", 9);
    std::string text, error;
    ASSERT_TRUE(ConciseCSource("c.C", VConciseOptions(), text, error));
    EXPECT_NE(std::string::npos, text.find("  0x61, 0x62, 0x63,       /* data item          */\n"))
        << text;
}

#ifdef ZEL_SYSTEM_CC
/// The C source's array, compiled by the system's compiler and printed by a small
/// program; empty when that fails (`failure` says why).
std::string CompiledArray(const zeltest::TempDir& dir, const std::string& source,
                          std::string& failure) {
    // The include names of the source hold a backslash, which is a plain character of a
    // file name here.
    zeltest::WriteFile(dir / "ml_adp\\sysadapt.h", "");
    zeltest::WriteFile(dir / "ml_adp\\canflash.h", "#define EMPTY_FLASH 0xEE\n");
    zeltest::WriteFile(dir / "conc.c", source);
    zeltest::WriteFile(dir / "main.c", "#include <stdio.h>\n"
                                       "#include \"conc.c\"\n"
                                       "int main(void) {\n"
                                       "  if (sizeof mFlashConcised1 != CONCISED_1_LEN + 1 ||\n"
                                       "      mFlashConcised1[CONCISED_1_LEN] != 0xEE)\n"
                                       "    return 3;\n"
                                       "  fwrite(mFlashConcised1, 1, CONCISED_1_LEN, stdout);\n"
                                       "  return 0;\n"
                                       "}\n");
    const std::string d = dir.path().string();
    const std::string build = std::string(ZEL_SYSTEM_CC) + " -std=c99 -Wall -Werror -I '" + d +
                              "' -o '" + d + "/prog' '" + d + "/main.c' 2>&1; echo rc=$?";
    const std::string out = zeltest::RunCommand(build);
    if (out.find("rc=0") == std::string::npos) {
        failure = out;
        return {};
    }
    zeltest::RunCommand("'" + d + "/prog' > '" + d + "/array.bin'; echo rc=$?");
    return zeltest::ReadFile(dir / "array.bin");
}

/// The all-nodes binary as the C source holds it: each block's size in 2 bytes and the
/// master's id SELFID. The block sizes lead from one block to the next.
std::string AsSourceBlocks(const std::string& binary, uint8_t master) {
    std::string out;
    size_t at = 0;
    while (at + 8 <= binary.size()) {
        EXPECT_EQ("MA", binary.substr(at, 2));
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= static_cast<uint32_t>(static_cast<uint8_t>(binary[at + 2 + i])) << (8 * i);
        const auto id = static_cast<uint8_t>(binary[at + 6]);
        out += "MA" + binary.substr(at + 2, 2);
        out.push_back(static_cast<char>(id == master ? 0xFE : id));
        out += binary.substr(at + 7, 1 + size);
        at += 8 + size;
    }
    EXPECT_EQ(binary.size(), at);
    return out;
}

TEST(ConciseFiles, TheCompiledCSourceHoldsTheBytesOfTheBinaryFile) {
    Network net;
    VNetNode& a = net.Add(2);
    for (const TypeCase& c : TypeCases())
        AddVar(a, c.index, -1, c.value, c.type);
    AddRecord(a, 0x1400);
    AddVar(a, 0x1400, 1, "0x202");
    AddRecord(a, 0x1600);
    AddVar(a, 0x1600, 0, "1", 5);
    AddVar(a, 0x1600, 1, "0x20050008");
    net.AddSmall(9);
    net.AddSmall(1, "12");
    gGlobalConfiguration->GetNetConfig().SetMasterNodeId(VNodeId(9));
    gGlobalConfiguration->GetNetConfig().SetConfigManager(true);
    for (bool withMaster : {false, true}) {
        VConciseOptions options;
        options.SetIncludeMaster(withMaster);
        std::string source, error, failure;
        ASSERT_TRUE(ConciseCSource("conc.C", options, source, error)) << error;
        zeltest::TempDir dir;
        const std::string array = CompiledArray(dir, source, failure);
        ASSERT_TRUE(failure.empty()) << failure;
        EXPECT_EQ(Hex(AsSourceBlocks(ConciseAllNodesBinary(options), 9)), Hex(array)) << withMaster;
        EXPECT_EQ(withMaster, source.find("Node=9  (Master=SELFID)") != std::string::npos);
    }
}
#endif

} // namespace
