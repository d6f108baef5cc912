// The report collector: size limit, error count, indentation and the
// formatted entries.

#include "fake_owner.h"

#include "frame/reports/report.h"
#include "frame/reports/report_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zeltest::FakeOwner;

TEST(Report, SizeLimit) {
    struct Case {
        size_t before, piece;
        bool full;
    };
    const Case cases[] = {{32742, 10, false}, {32743, 10, true}, {0, 32752, false},
                          {0, 32753, true},   {32752, 0, false}, {32752, 1, true}};
    for (const Case& c : cases) {
        VReport r;
        r.Add(0, std::string(c.before, 'a'));
        r.Add(2, std::string(c.piece, 'b'));
        EXPECT_EQ(r.IsFull(), c.full) << c.before << "+" << c.piece;
        if (c.full)
            EXPECT_EQ(r.GetText(), std::string(c.before, 'a') + ReportText(kResReportFull));
        else
            EXPECT_EQ(r.GetText().size(), c.before + c.piece);
        EXPECT_EQ(r.GetCount(), 2);
    }
}

TEST(Report, FullReportStillCounts) {
    VReport r;
    r.Add(0, std::string(32753, 'x'));
    ASSERT_TRUE(r.IsFull());
    const std::string text = r.GetText();
    r.Add(1, "more");
    r.Add(3, "and more");
    EXPECT_EQ(r.GetText(), text); // nothing more, the full text appears once
    EXPECT_EQ(r.GetCount(), 4);
    r.Clear();
    EXPECT_FALSE(r.IsFull());
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.GetText(), "");
    r.Add(0, "ok");
    EXPECT_EQ(r.GetText(), "ok");
}

TEST(Report, Indentation) {
    VReport r;
    r.IncIndent(); // on an empty report: a tab at the very start
    EXPECT_EQ(r.GetText(), "\t");
    r.IncIndent(); // after a tab: one more
    r.Add(0, "a\nb");
    EXPECT_EQ(r.GetText(), "\t\ta\n\t\tb");
    r.DecIndent(); // the last character is no tab: nothing removed
    r.NewLine();
    EXPECT_EQ(r.GetText(), "\t\ta\n\t\tb\n\t");
    r.DecIndent(); // a block ending in a newline leaves the next line at the outer level
    r.Add(0, "c\n\nd");
    EXPECT_EQ(r.GetText(), "\t\ta\n\t\tb\nc\n\nd");

    VReport g;
    g.Add(0, "head\n");
    {
        VReportIndent indent(g);
        g.Add(0, "x\ny\n");
    }
    g.Add(0, "tail");
    EXPECT_EQ(g.GetText(), "head\n\tx\n\ty\ntail");
}

TEST(Report, MaxLineLength) {
    const std::pair<const char*, size_t> cases[] = {
        {"", 0}, {"no newline", 0}, {"ab\n", 2}, {"ab\ncdef\n", 5}, {"abcd\nx\ntrailing text", 4}};
    for (const auto& [text, expected] : cases) {
        VReport r;
        r.Add(0, text);
        EXPECT_EQ(r.GetMaxLineLength(), expected) << text;
    }
}

TEST(Report, SourcePositions) {
    VReport r;
    r.AddSourcePosition("a.eds", 12);
    const std::string first = ReportText(kResReportFileBefore) + "a.eds" +
                              ReportText(kResReportFileAfter) + "12" +
                              ReportText(kResReportLineAfter);
    EXPECT_EQ(r.GetText(), first + "\n");
    EXPECT_EQ(r.GetCount(), 1);
    r.AddSourcePosition("b.eds", 3);
    EXPECT_EQ(r.GetText(), first + "\n" + ReportText(kResReportFileBefore) + "b.eds" +
                               ReportText(kResReportFileAfter) + "3" +
                               ReportText(kResReportLineAfter) + ReportText(kResReportFollowUp) +
                               "\n");
    EXPECT_EQ(r.GetCount(), 2);
}

TEST(Report, NodesChannelsAndConnections) {
    FakeOwner n5(5), n12(12);
    n5.mName = "Pump";
    std::unique_ptr<VChannel> sub(n5.Make(0x1400, 1, kAccessRW, 7, 0, "COB-ID"));
    std::unique_ptr<VChannel> obj(n12.Make(0x6200, -1, kAccessRW, 7, 0, "Out"));
    const std::string node = ReportText(kResReportNode);

    struct Case {
        bool hex;
        std::string expected;
    };
    const Case cases[] = {{false, node + "5 .COB-ID (1400,1)"},
                          {true, node + "0x5 .COB-ID (1400,1)"}};
    for (const Case& c : cases) {
        gShowNodeIdHex = c.hex;
        VReport r;
        r.AddChannel(*sub, true);
        EXPECT_EQ(r.GetText(), c.expected);
    }
    gShowNodeIdHex = false;

    VReport r;
    r.AddChannel(*obj, false);
    r.AddIndexSubIndex(VIndexSubIndex(0x1A0F, 0x1F, true));
    r.AddIndexSubIndex(VIndexSubIndex(0x100, 0, false));
    EXPECT_EQ(r.GetText(), "Out (6200) (1a0f,1f) (100)");

    VReport line;
    line.AddNodeLine(&n5);
    EXPECT_EQ(line.GetText(), node + "5 Pump ");

    VReport cn;
    cn.AddConnection(*sub, *obj);
    EXPECT_EQ(cn.GetText(), ReportText(kResReportConnection) + node + "5 .COB-ID (1400,1)\n -> " +
                                node + "12 .Out (6200)");

    gReport.Clear();
    ReportChannel(*obj, true);
    EXPECT_EQ(gReport.GetText(), node + "12 .Out (6200)");
    EXPECT_EQ(cn.GetCount(), 0);
}

} // namespace
