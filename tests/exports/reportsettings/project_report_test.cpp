// The project report's writer over a source of marked chapters: which chapters
// the content flags give and how they are numbered, the header and network
// settings, the private report file and a file that cannot be written.

#include "exports/reportsettings/project_report.h"
#include "exports/reportsettings/report_printcopy.h"

#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"
#include "source_texts.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A source whose walks write one marker line each.
VReportSource MarkedSource(const std::string& name = "plant") {
    VReportSource s;
    s.projectName = name;
    s.projectDirectory = "/projects/plant";
    s.applicationName = "Zel";
    s.when = 1700000000; // a fixed moment
    s.nodeList = [](std::FILE* f) { std::fputs("<node list>\n", f); };
    s.groups = [](std::FILE* f) { std::fputs("<groups>\n", f); };
    s.nodeDetails = [](std::FILE* f, bool objects) {
        std::fputs(objects ? "<details with objects>\n" : "<details>\n", f);
    };
    s.nodeTools = [](std::FILE* f) { std::fputs("<tools>\n", f); };
    return s;
}

/// The chapter headings ("N Title") and markers of a report, in order.
std::vector<std::string> Outline(const std::string& text) {
    static const std::regex heading(R"(^(\d+(\.\d+)? [A-Z][A-Za-z ]+|<[a-z ]+>)$)");
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (std::regex_match(line, heading))
            out.push_back(line);
        start = end + 1;
    }
    return out;
}

class ProjectReportWrite : public ::testing::Test {
protected:
    void SetUp() override { report.mReportFile = (dir / "report.txt").string(); }
    std::string Written() { return zeltest::ReadFile(dir / "report.txt"); }

    zeltest::SourceTexts texts;
    zeltest::TempDir dir;
    VProjectReport report;
};

TEST_F(ProjectReportWrite, ContentFlagsChooseAndNumberTheChapters) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        long pieceList, topology, objects, consistency, links, reserved, tools;
        Lines outline;
    };
    const Case cases[] = {
        {"all on",
         1,
         1,
         1,
         1,
         1,
         1,
         1,
         {"1.1 General", "1.2 Network settings", "1.3 Nodes", "<node list>", "2 Groups", "<groups>",
          "3 Node details", "<details with objects>", "4 Consistency", "5 Tools of the nodes",
          "<tools>"}},
        {"all off: general data, network, node details",
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         {"1.1 General", "1.2 Network settings", "2 Node details", "<details>"}},
        {"without groups the details are chapter 2",
         1,
         0,
         0,
         1,
         0,
         0,
         1,
         {"1.1 General", "1.2 Network settings", "1.3 Nodes", "<node list>", "2 Node details",
          "<details>", "3 Consistency", "4 Tools of the nodes", "<tools>"}},
        {"no consistency chapter: the tools take its number",
         1,
         1,
         1,
         0,
         0,
         0,
         1,
         {"1.1 General", "1.2 Network settings", "1.3 Nodes", "<node list>", "2 Groups", "<groups>",
          "3 Node details", "<details with objects>", "4 Tools of the nodes", "<tools>"}},
        {"the reserved identifiers alone open the consistency chapter",
         0,
         0,
         1,
         0,
         0,
         1,
         0,
         {"1.1 General", "1.2 Network settings", "2 Node details", "<details with objects>",
          "3 Consistency"}},
    };
    for (const Case& c : cases) {
        report.mPieceList = c.pieceList;
        report.mTopology = c.topology;
        report.mObjectList = c.objects;
        report.mConsistenc = c.consistency;
        report.mCnxnList = c.links;
        report.mDBTList = c.reserved;
        report.mMakeList = c.tools;
        ASSERT_TRUE(report.Write(MarkedSource())) << c.what;
        EXPECT_EQ(Outline(Written()), c.outline) << c.what;
        EXPECT_TRUE(report.mChanged);
    }
}

TEST_F(ProjectReportWrite, HeaderGeneralDataAndNetworkSettings) {
    VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    const VGlobalNetConfig kept = net;
    net.SetBaudrate(250);
    net.SetComment("Line 3, hall B");
    net.SetGlobalSync(true);
    net.SetComCycle(10000);
    net.SetSyncWndLen(8000);
    ASSERT_TRUE(report.Write(MarkedSource("")));
    net = kept;
    const std::string text = Written();
    EXPECT_EQ(text.rfind("Project report of Unnamed\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("\tProject directory: /projects/plant\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" by Zel\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Line 3, hall B\n\n1.2 Network settings"), std::string::npos) << text;
    EXPECT_NE(text.find("\tBit rate:\t\t250 kbit/s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("period:\t10000 us\n"), std::string::npos) << text;
    EXPECT_NE(text.find("length:\t8000 us\n"), std::string::npos) << text;

    // Without SYNC timing neither SYNC line is written.
    net.SetGlobalSync(false);
    ASSERT_TRUE(report.Write(MarkedSource()));
    net = kept;
    EXPECT_EQ(Written().find("us\n"), std::string::npos);
}

TEST_F(ProjectReportWrite, NamedFileIsReplacedAndAnUnwritableOneIsTold) {
    zeltest::WriteFile(dir / "saved.RPT", std::string(5000, 'x'));
    ASSERT_TRUE(report.Write(MarkedSource(), dir / "saved.RPT"));
    const std::string saved = zeltest::ReadFile(dir / "saved.RPT");
    EXPECT_EQ(saved.rfind("Project report of plant\n", 0), 0u);
    EXPECT_EQ(saved.find('x' + std::string(10, 'x')), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "report.txt")); // the report file is untouched

    std::vector<std::string> told;
    const std::filesystem::path bad = dir / "missing" / "x.RPT";
    {
        VServicesGuard guard(MessageBoxServices());
        MessageBoxServices().mShow = [&](const VMessage& m) {
            told.push_back(m.text);
            return 1;
        };
        EXPECT_FALSE(report.Write(MarkedSource(), bad));
    }
    EXPECT_EQ(told, (std::vector<std::string>{"The report file " + bad.string() +
                                              " cannot be written."}));
}

TEST_F(ProjectReportWrite, DefaultReportLivesInThePrivateTemporaryDirectory) {
    // The suite's temporary directory stands in for the user's.
    VProjectReport fresh;
    const std::filesystem::path file = fresh.ReportPath();
    EXPECT_EQ(file.filename(), "report.txt");
    EXPECT_EQ(fresh.PrintCopyPath().parent_path(), file.parent_path());
    EXPECT_NE(file.parent_path(), std::filesystem::current_path());
    ASSERT_TRUE(fresh.Write(MarkedSource()));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "report.txt"));
    fresh.RemoveFiles();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST_F(ProjectReportWrite, PrintCopyFollowsEveryWriteAndKeepsLongLines) {
    const auto width = [](std::string_view line) { return static_cast<int32_t>(line.size()); };
    ASSERT_TRUE(report.Write(MarkedSource("first")));
    ASSERT_TRUE(WrapForPrint(report, 60, width));
    EXPECT_FALSE(report.mChanged);
    EXPECT_EQ(zeltest::ReadFile(report.PrintCopyPath()).rfind("Project report of first\n", 0), 0u);
    // A later report with a line far wider than the page: the copy is made again and
    // holds every character of it.
    VReportSource second = MarkedSource("second");
    const std::string wide(500, 'q');
    second.nodeTools = [&](std::FILE* f) { std::fprintf(f, "%s tail\n", wide.c_str()); };
    ASSERT_TRUE(report.Write(second));
    EXPECT_TRUE(report.mChanged);
    ASSERT_TRUE(WrapForPrint(report, 60, width));
    const std::string copy = zeltest::ReadFile(report.PrintCopyPath());
    EXPECT_EQ(copy.rfind("Project report of second\n", 0), 0u);
    std::string joined;
    for (char c : copy)
        if (c == 'q')
            joined += c;
    EXPECT_EQ(joined, wide);
    EXPECT_NE(copy.find("tail\n"), std::string::npos);
    std::istringstream lines(copy);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(width(line), 60) << line;
    EXPECT_EQ(CountPrintLines(report),
              static_cast<int32_t>(std::count(copy.begin(), copy.end(), '\n')));
}

TEST(ProjectReportSettings, DefaultTabTableAndContentCopy) {
    const std::vector<int32_t> stops = VProjectReport::DefaultTabStops();
    ASSERT_EQ(stops.size(), 40u);
    EXPECT_EQ((std::vector<int32_t>(stops.begin(), stops.begin() + 8)),
              (std::vector<int32_t>{4, 16, 44, 48, 52, 56, 60, 63}));
    EXPECT_EQ(stops.back(), 159);

    VProjectReport a, b;
    b.mTopology = 0;
    b.mBorderLeft = 1234;
    b.mFontName = "Courier";
    b.mReportFile = "elsewhere.txt";
    a.CopyContentFrom(b);
    EXPECT_EQ(a.mTopology, 0);
    EXPECT_EQ(a.mBorderLeft, 1234);
    EXPECT_EQ(a.mFontName, "Courier");
    EXPECT_EQ(a.mReportFile, ""); // where the report lives is not content
}

} // namespace
