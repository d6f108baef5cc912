// DBT.INI: splitting entries, reading and writing the list, and one rule for
// which entries reserve an identifier in every reader and the writer.

#include "link_fakes.h"
#include "linking/cobid/cobid_table.h"
#include "linking/cobid/dbt_file.h"
#include "base/memini/memini.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteDBT(const zeltest::TempDir& dir, const std::string& body) {
    zeltest::WriteFile(dir / "DBT.INI", "[RESERVED]\n" + body);
}

TEST(DbtSplit, IdentifierTextAndCommentOfAValue) {
    struct Case {
        const char* value;
        const char* id;
        const char* comment;
    } cases[] = {
        {"0x181 first second", "0x181", "first second"},
        {"385 8 bit", "385", "8 bit"}, // the comment's first word occurs inside the number
        {"0x181 1", "0x181", "1"},
        {"  0x200  ", "0x200", ""},
        {"0x200", "0x200", ""},
        {"385\tbit\trate", "385", "bit\trate"},
        {"0x181  two  blanks ", "0x181", "two  blanks "},
        {"385abc", "385", "abc"},
        {"text only", "text only", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        sDBTInfo info = SplitDBTValue(c.value);
        EXPECT_EQ(c.id, info.mId) << "'" << c.value << "'";
        EXPECT_EQ(c.comment, info.mComment) << "'" << c.value << "'";
    }
}

TEST(DbtText, WhichTextsReserveAnIdentifier) {
    struct Case {
        const char* text;
        VReservedIdText::Kind kind;
        uint32_t id;
    } cases[] = {
        {"385", VReservedIdText::kReserved, 385},
        {"0x181 comment", VReservedIdText::kReserved, 0x181},
        {"0601", VReservedIdText::kReserved, 0601},
        {"2031", VReservedIdText::kReserved, 2031},
        {"0x40000181", VReservedIdText::kReserved, 0x181},
        {"0x80000181", VReservedIdText::kReserved, 0x181},
        {"2032", VReservedIdText::kOutOfRange, 2032},
        {"0x800", VReservedIdText::kOutOfRange, 0x800},
        {"0x900", VReservedIdText::kOutOfRange, 0x900},
        {"0x80000000", VReservedIdText::kOutOfRange, 0},
        {"0", VReservedIdText::kNone, 0},
        {"0 comment", VReservedIdText::kNone, 0},
        {"", VReservedIdText::kNone, 0},
        {"abc", VReservedIdText::kNone, 0},
        {"99999999999999999999", VReservedIdText::kNone, 0},
    };
    for (const Case& c : cases) {
        VReservedIdText r = ReadReservedIdText(c.text);
        EXPECT_EQ(c.kind, r.mKind) << c.text;
        if (c.kind != VReservedIdText::kNone) {
            EXPECT_EQ(c.id, r.mId) << c.text;
        }
    }
}

TEST(DbtList, ReadsEntriesDropsZeroAndKeepsOrder) {
    zeltest::TempDir dir;
    WriteDBT(dir, "Count=0x5\n2=0 zero\n1=0x181 two words\n3=385 8 bit\n5=0x7F0 big\n4=\n");
    VDBTGridList list;
    list.ReadDBTIni(dir.path());
    EXPECT_EQ(3, list.CountFilled());
    EXPECT_EQ("0x181", list[0].mId);
    EXPECT_EQ("two words", list[0].mComment);
    EXPECT_EQ("385", list[1].mId);
    EXPECT_EQ("8 bit", list[1].mComment);
    EXPECT_EQ("0x7F0", list[2].mId); // shown on the page, not reserved
    VDBTIter it(&list);
    ASSERT_NE(nullptr, it.Next());
    ASSERT_NE(nullptr, it.Next());
    EXPECT_EQ(nullptr, it.Next());

    WriteDBT(dir, "Count=0\n1=0x181\n");
    list.ReadDBTIni(dir.path());
    EXPECT_EQ(0, list.CountFilled());
    list.ReadDBTIni(dir / "nowhere");
    EXPECT_EQ(0, list.CountFilled());
}

TEST(DbtList, WritesOnlyReservingEntriesAndKeepsOtherSections) {
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "DBT.INI",
                       "[Other]\nKeep=1\n[RESERVED]\nCount=9\n9=0x333 stale\n[Tail]\nX=2\n");
    VDBTGridList list;
    list[0] = {"0x181", "first"};
    list[1] = {"0x900", "above the table"};
    list[2] = {"0x800", "also above"};
    list[3] = {"0x7EF", "last one"};
    list[4] = {"abc", "no number"};
    list[5] = {"385", "8 bit"};
    list[6] = {"0x200", ""};
    ASSERT_TRUE(list.WriteDBTIni(dir.path()));

    VMemIniFile f;
    ASSERT_TRUE(f.Load((dir / "DBT.INI").string(), kMemIniReadOnly));
    EXPECT_EQ("1", MemIniGetText("Other", "Keep", &f));
    EXPECT_EQ("2", MemIniGetText("Tail", "X", &f));
    EXPECT_EQ("0x4", MemIniGetText("RESERVED", "Count", &f));
    EXPECT_EQ("0x181 first", MemIniGetText("RESERVED", "1", &f));
    EXPECT_EQ("0x7EF last one", MemIniGetText("RESERVED", "2", &f));
    EXPECT_EQ("385 8 bit", MemIniGetText("RESERVED", "3", &f));
    EXPECT_EQ("", MemIniGetText("RESERVED", "9", &f));

    // Read back: the same entries, "385 8 bit" still identifier 385.
    VDBTGridList again;
    again.ReadDBTIni(dir.path());
    ASSERT_EQ(4, again.CountFilled());
    EXPECT_EQ("385", again[2].mId);
    EXPECT_EQ("8 bit", again[2].mComment);
    EXPECT_EQ("0x200", again[3].mId);
    EXPECT_EQ("", again[3].mComment);
}

TEST(DbtList, EveryReaderAndTheWriterAgreeOnTheReservedIdentifiers) {
    const char* texts[] = {"385",       "0x181 dup",     "8 bit",      "0x7EF",        "2031 last",
                           "2032",      "0x800",         "0x40000190", "0x80000191 x", "0",
                           "017 octal", "0x1FF comment", "-1",         "1 one",        "0x5DC",
                           "junk",      "0x20000192 ext"};
    zeltest::TempDir dir;
    std::string body = "Count=" + std::to_string(std::size(texts)) + "\n";
    int n = 1;
    for (const char* t : texts)
        body += std::to_string(n++) + "=" + t + "\n";
    WriteDBT(dir, body);

    // Reader of the page, its iterator, the writer and a second read.
    VDBTGridList list;
    list.ReadDBTIni(dir.path());
    std::set<uint32_t> fromIter;
    VDBTIter it(&list);
    while (const sDBTInfo* e = it.Next())
        fromIter.insert(ReadReservedIdText(e->mId).mId);
    ASSERT_TRUE(list.WriteDBTIni(dir.path()));
    VDBTFileIter fileIter(dir.path());
    std::set<uint32_t> afterWrite;
    while (const sDBTInfo* e = fileIter.Next())
        afterWrite.insert(ReadReservedIdText(e->mId).mId);

    // Reader of the recalculation (the write dropped the entries it would refuse).
    linktest::MessageRecorder messages;
    VCobIdTable table;
    table.LoadReservedIds(dir.path());
    std::set<uint32_t> fromTable;
    for (int i = 0; i < kMaxPDO; ++i)
        if (table.IsReserved(static_cast<uint32_t>(i)))
            fromTable.insert(static_cast<uint32_t>(i));
    EXPECT_TRUE(messages.mMessages.empty()) << messages.mMessages.front();

    const std::set<uint32_t> expected = {385,   0x181, 8,     0x7EF, 2031,  0x190,
                                         0x191, 017,   0x1FF, 1,     0x5DC, 0x192};
    EXPECT_EQ(expected, fromIter);
    EXPECT_EQ(expected, afterWrite);
    EXPECT_EQ(expected, fromTable);
}

TEST(DbtList, WriteFailureIsShownAndReported) {
    zeltest::TempDir dir;
    linktest::MessageRecorder messages;
    VDBTGridList list;
    list[0] = {"0x181", "x"};
    EXPECT_FALSE(list.WriteDBTIni(dir / "no" / "such" / "dir"));
    ASSERT_EQ(1u, messages.mMessages.size());
    EXPECT_EQ("Error writing DBT.INI", messages.mMessages[0]);
}

TEST(DbtList, FileIteratorReadsTheProjectDirectory) {
    zeltest::TempDir dir;
    WriteDBT(dir, "Count=2\n1=0x181 a\n2=0x182 b\n");
    LinkServices().mProjectDirectory = [&] { return dir.path(); };
    VDBTFileIter it;
    LinkServices().mProjectDirectory = nullptr;
    const sDBTInfo* a = it.Next();
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("a", a->mComment);
    ASSERT_NE(nullptr, it.Next());
    EXPECT_EQ(nullptr, it.Next());
}

TEST(DbtList, ReportListFillsInTheNumbersWithoutUsingTheTextAsFormat) {
    zeltest::TempDir dir;
    WriteDBT(dir, "Count=2\n1= 0x181   first  \n2=0x182\n");
    int counter = 3;
    std::string text = FormatReservedIds(dir.path(), 7, &counter);
    EXPECT_EQ(4, counter);
    // The heading comes from the language resources (empty without them).
    EXPECT_NE(std::string::npos, text.find("0x181\tfirst\n0x182\t\n\n"));
}

} // namespace

namespace {

/// Every section's name and lines as read, but for the reserved-identifier section.
std::vector<std::string> OtherSections(const std::string& text) {
    VMemIniFile f;
    EXPECT_TRUE(f.LoadFromText(text));
    std::vector<std::string> out;
    for (VSection* s : f.Sections()) {
        if (s->MatchesName(kDBTSection))
            continue;
        out.push_back("[" + std::string(s->GetName()) + "]");
        for (VEntry* e : s->Entries())
            if (!e->GetKey().empty())
                out.push_back(std::string(e->GetKey()) + "=" + e->GetValueText());
    }
    return out;
}

/// The text without the reserved-identifier section: the bytes before its header and
/// those from the next header on.
std::string WithoutReservedSection(const std::string& text) {
    const size_t at = text.find("[RESERVED]");
    if (at == std::string::npos)
        return text;
    size_t next = text.find("\n[", at);
    return text.substr(0, at) + (next == std::string::npos ? "" : text.substr(next + 1));
}

} // namespace

TEST(DbtList, WritingChangesOnlyTheReservedSection) {
    const std::string cases[] = {
        "[Other]\r\nKeep=1\r\n[RESERVED]\r\nCount=1\r\n1=0x181\r\n[Tail]\r\nX=2\r\n",
        "[Other]\r\nKeep=1\r\n[RESERVED]\r",
        "[Other]\r\nKeep=1\r\n[RESERVED]\r\nCount=1\r\n1=0x181\r",
        "[RESERVED]\r\nCount=1\r\n1=0x181\r\n[Tail\r",
        "[Other]\r\nKeep=1\r\n[Tail]\r",
        "[Other]\nKeep=1\n[Tail\r",
        "[Other]\rKeep=1\r[Tail]\r",
        "; comment\n[Other]\nKeep = 1 \n\n[RESERVED]\nCount=0x2\n1=0x200 a\n2=0x201 b\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        zeltest::TempDir dir;
        zeltest::WriteFile(dir / "DBT.INI", text);
        VDBTGridList list;
        list.ReadDBTIni(dir.path());
        list[0] = {"0x185", "added"};
        ASSERT_TRUE(list.WriteDBTIni(dir.path()));
        const std::string written = zeltest::ReadFile(dir / "DBT.INI");
        SCOPED_TRACE(testing::PrintToString(written));
        if (text.find("[RESERVED]") == std::string::npos)
            EXPECT_EQ(written.substr(0, text.size()), text) << "bytes in front kept";
        else
            EXPECT_EQ(WithoutReservedSection(written), WithoutReservedSection(text));
        EXPECT_EQ(OtherSections(written), OtherSections(text));
        VDBTGridList again;
        again.ReadDBTIni(dir.path());
        EXPECT_EQ(again[0].mId, "0x185");
    }
}
