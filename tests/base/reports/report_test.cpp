// The report collector: size limit, error count, indentation and the
// formatted entries.

#include "base/reports/report.h"
#include "base/reports/report_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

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
        if (c.full) {
            EXPECT_EQ(r.GetText(), std::string(c.before, 'a') + ReportText(kResReportFull));
        } else
            EXPECT_EQ(r.GetText().size(), c.before + c.piece);
        EXPECT_EQ(r.GetCount(), 2);
    }
}

TEST(Report, SizeLimitCountsIndentation) {
    // A piece that fits as given but not with the tabs of its indentation makes
    // the report full: the stored text never reaches the limit.
    struct Case {
        size_t before;
        int indent;
        bool full;
    };
    // piece "a\nb\nc": 5 characters, plus two tabs per level of indentation.
    const Case cases[] = {{32747, 0, false},
                          {32746, 1, true},
                          {32745, 1, false},
                          {32743, 2, false},
                          {32744, 2, true}};
    for (const Case& c : cases) {
        VReport r;
        r.Add(0, std::string(c.before, 'a'));
        for (int i = 0; i < c.indent; ++i)
            r.IncIndent(); // after a letter: no tab of its own
        r.Add(0, "a\nb\nc");
        EXPECT_EQ(r.IsFull(), c.full) << c.before << " indent " << c.indent;
        EXPECT_LT(r.GetText().size(), c.full ? 32753u + ReportText(kResReportFull).size() : 32753u);
        if (c.full) {
            EXPECT_EQ(r.GetText(), std::string(c.before, 'a') + ReportText(kResReportFull));
        }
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

} // namespace
