// Every real device file loads as a node; stored as a DCF and loaded again it
// gives the same object dictionary, a second store changes no byte, and an
// independent reader (Python's configparser) reads the DCF the same way.

#include "node_fixture.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/object_sections.h"
#include "base/memini/memini.h"

#include <gmock/gmock.h>

#include <array>
#include <map>
#include <cstdio>
#include <sstream>

using zeltest::DescribeNode;
using zeltest::NodeTest;

namespace {

/// The lines that the independent reader prints for each file, in one run of python3.
std::map<std::string, std::vector<std::string>>
DumpWithPython(const std::vector<std::string>& files) {
    std::string script = (zeltest::SourceDir() / "tests/model/node/dcf_dump.py").string();
    std::string command = "python3 '" + script + "'";
    for (const std::string& f : files)
        command += " '" + f + "'";
    command += " 2>&1";
    std::map<std::string, std::vector<std::string>> result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run python3";
        return result;
    }
    std::string out;
    std::array<char, 65536> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    if (::pclose(pipe) != 0) {
        ADD_FAILURE() << "dcf_dump.py failed:\n" << out;
        return result;
    }
    std::istringstream in(out);
    std::string current = files.size() == 1 ? files.front() : "";
    for (std::string line; std::getline(in, line);) {
        if (files.size() > 1 && line.rfind("== ", 0) == 0)
            current = line.substr(3);
        else
            result[current].push_back(line);
    }
    return result;
}

void ExpectSameLines(const std::vector<std::string>& a, const std::vector<std::string>& b,
                     const std::string& what) {
    EXPECT_EQ(a.size(), b.size()) << what;
    size_t shown = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()) && shown < 5; ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << what << "\n  " << a[i] << "\n  " << b[i];
            ++shown;
        }
}

} // namespace

TEST_F(NodeTest, SharedDeviceFilesRoundTrip) {
    ZEL_REQUIRE_SHARED_EDS();
    auto files = zeltest::SharedEdsFiles();
    ASSERT_FALSE(files.empty());
    std::map<std::string, std::vector<std::string>> expected;
    for (bool compact : {true, false}) {
        mAllowCompact = compact;
        for (const auto& eds : files) {
            std::string what = eds.filename().string() + (compact ? " compact" : " full");
            SCOPED_TRACE(what);
            VNetNode node(5);
            ASSERT_EQ(node.LoadFile(eds.string()), 1);
            EXPECT_GT(node.GetObjects()->GetCount(), 0);
            std::vector<std::string> original = DescribeNode(node);

            // The usual way: the EDS copied under the DCF name, loaded, stored.
            std::string dcf = Write("node.dcf", zeltest::ReadFile(eds));
            VNetNode copy(5);
            ASSERT_EQ(copy.LoadFile(dcf), 1);
            ASSERT_EQ(copy.StoreFile(dcf), 1);
            std::string first = Read("node.dcf");
            VNetNode reloaded(5);
            ASSERT_EQ(reloaded.LoadFile(dcf), 1);
            ExpectSameLines(DescribeNode(reloaded), original, what + " reloaded");
            ASSERT_EQ(reloaded.StoreFile(dcf), 1);
            EXPECT_TRUE(Read("node.dcf") == first) << "second store changed the file";

            // A new DCF written from scratch.
            std::string fresh = PathOf("fresh.dcf");
            std::filesystem::remove(fresh);
            ASSERT_EQ(node.StoreFile(fresh), 1);
            VNetNode fromFresh(5);
            ASSERT_EQ(fromFresh.LoadFile(fresh), 1);
            ExpectSameLines(DescribeNode(fromFresh), original, what + " fresh");

            // A store empties the store and restore commands in memory, so the
            // independent reader is compared with nodes loaded afresh.
            std::string stem = eds.stem().string() + (compact ? "-c" : "-f");
            for (const std::string& from : {dcf, fresh}) {
                std::string keep = PathOf(stem + (from == dcf ? ".dcf" : "-fresh.dcf"));
                std::filesystem::copy_file(from, keep);
                VNetNode check(5);
                ASSERT_EQ(check.LoadFile(keep), 1);
                expected[keep] = DescribeNode(check);
            }
        }
    }
    std::vector<std::string> written;
    for (const auto& [file, lines] : expected)
        written.push_back(file);
    auto dumped = DumpWithPython(written);
    for (const auto& [file, lines] : expected)
        ExpectSameLines(dumped[file], lines, file + " python");
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(NodeTest, IndependentReaderAgreesOnTheSmallDevice) {
    VNetNode node(5);
    ASSERT_EQ(LoadText(node, zeltest::kSmallEds, "s.dcf"), 1);
    ASSERT_EQ(node.StoreFile(PathOf("s.dcf")), 1);
    VNetNode again(5);
    ASSERT_EQ(again.LoadFile(PathOf("s.dcf")), 1);
    auto dumped = DumpWithPython({PathOf("s.dcf")});
    ASSERT_EQ(dumped.size(), 1u);
    ExpectSameLines(dumped.begin()->second, DescribeNode(again), "python");
}

// In every real device file an entry without a PDOMapping key reads as not mappable, and
// one with the key as the key says.
TEST_F(NodeTest, SharedDeviceFilesMappableAsTheirKeysSay) {
    ZEL_REQUIRE_SHARED_EDS();
    size_t withoutKey = 0;
    for (const auto& eds : zeltest::SharedEdsFiles()) {
        SCOPED_TRACE(eds.filename().string());
        VNetNode node(5);
        ASSERT_EQ(node.LoadFile(eds.string()), 1);
        VMemIniFile* f = MemIniOpen(eds.string(), kMemIniReadOnly);
        VNetNodeChListIterator it(node, {.recurse = true, .withParents = true});
        while (VChannel* ch = it.Next()) {
            if (ch->GetElements() != nullptr && ch->GetElements()->GetCount() > 0)
                continue; // an object with sub-objects is never mapped itself
            const std::string section =
                ch->HasSubIndex() ? SubObjectSectionName(ch->GetIndex(), ch->GetSubIndex())
                                  : ObjectSectionName(ch->GetIndex());
            const VSection* s = f->FindSection(section);
            if (s == nullptr)
                continue; // an element of the compact form
            SCOPED_TRACE(section);
            if (!s->HasKey("PDOMapping")) {
                ++withoutKey;
                EXPECT_EQ(ch->GetPdoMapping(), 0);
            } else {
                EXPECT_EQ(ch->GetPdoMapping(), s->GetBool("PDOMapping", false) ? 1 : 0);
            }
        }
        MemIniFree(f);
    }
    RecordProperty("entries without the key", static_cast<int>(withoutKey));
}

// A DCF written from scratch for every real device file holds its DummyUsage in decimal
// 0 or 1, the form every reader takes, and gives the same dummy entries back.
TEST_F(NodeTest, SharedDeviceFilesGetDecimalDummyUsage) {
    ZEL_REQUIRE_SHARED_EDS();
    for (const auto& eds : zeltest::SharedEdsFiles()) {
        SCOPED_TRACE(eds.filename().string());
        VNetNode node(5);
        ASSERT_EQ(node.LoadFile(eds.string()), 1);
        const std::string fresh = PathOf("fresh.dcf");
        std::filesystem::remove(fresh);
        ASSERT_EQ(node.StoreFile(fresh), 1);
        VMemIniFile* f = MemIniOpen(fresh, kMemIniReadOnly);
        const VSection* du = f->FindSection("DummyUsage");
        ASSERT_NE(du, nullptr);
        for (const VEntry* e : du->Entries())
            if (e->HasValue()) {
                EXPECT_TRUE(e->GetValueText() == "0" || e->GetValueText() == "1")
                    << e->GetKey() << "=" << e->GetValueText();
            }
        MemIniFree(f);
        VNetNode again(5);
        ASSERT_EQ(again.LoadFile(fresh), 1);
        EXPECT_EQ(again.GetHeader()->mDummyUsage, node.GetHeader()->mDummyUsage);
    }
}
